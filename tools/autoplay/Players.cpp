// One player per screen class: how the autoplay plays that screen, read from the screen's own
// state. Each makes at most one gesture per call and returns whether it made one.

#include <string>

#include "Autoplay.h"
#include "app/Globals.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"
#include "minigames/Bigger_smaller.h"
#include "minigames/Board_view.h"
#include "minigames/Count_toys.h"
#include "minigames/Make_Pair.h"
#include "play_games2.h"
#include "train/Train_view.h"

#include "scene/Sprite.h"

namespace {

bw::Vec2 centreOf(bw::Node* node) {
    bw::Rect box = node->getBoundingBox();
    return bw::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}

// --- Home and road ----------------------------------------------------------------------------

// Taps the spinning play button.
bool playMain_Screen(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Main_Screen*>(layer);
    if (!screen->play_button) return false;
    play.tap(screen->play_button->getPosition());
    return true;
}

// Taps one of the three engines; the third only once its lock is open.
bool playLevel_Screen(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Level_Screen*>(layer);
    int engine = play.pick(1, get_rateus_item == 2 ? 3 : 2);
    if (!screen->hit_area[engine]) return false;
    play.tap(centreOf(screen->hit_area[engine]));
    return true;
}

// Drags a random colour onto the first white wagon.
bool playTrain_view(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Train_view*>(layer);
    if (is_trainview_complete) return false;
    for (int wagon = 1; wagon <= 4; ++wagon) {
        if (!screen->wagon_free[wagon] || !screen->wagon_target[wagon]) continue;
        bw::Sprite* colour = screen->small_wagon[play.pick(1, 12)];
        if (!colour) return false;
        play.drag(colour->getPosition(), centreOf(screen->wagon_target[wagon]));
        return true;
    }
    return false;
}

// --- Mini-games -------------------------------------------------------------------------------

// Touches a toy not counted yet.
bool playCount_toys(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Count_toys*>(layer);
    int fresh[10], n = 0;
    for (int i = 1; i <= screen->no_of_toys && n < 10; ++i)
        if (screen->toy_image[i]->getOpacity() == 255) fresh[n++] = i;
    if (n == 0) return false;
    play.tap(screen->toy_image[fresh[play.pick(0, n - 1)]]->getPosition());
    return true;
}

// Touches the toy of the other size, while it is answerable.
bool playBigger_smaller(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Bigger_smaller*>(layer);
    bw::Sprite* target = screen->toy_image[screen->target_toy];
    if (!target || target->getOpacity() != 255) return false;
    play.tap(target->getPosition());
    return true;
}

// Drags a coloured piece that is still there onto its own blank.
bool playMake_Pair(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Make_Pair*>(layer);
    int open[4], n = 0;
    for (int i = 1; i <= screen->no_of_pairs && n < 4; ++i)
        if (screen->color_piece[i]->getScale() > 0) open[n++] = i;
    if (n == 0) return false;
    int piece = open[play.pick(0, n - 1)];
    play.drag(screen->color_piece[piece]->getPosition(), screen->blank_piece[piece]->getPosition());
    return true;
}

// Drags an offered toy to a random point on the board, well inside its edges.
bool playBoard_view(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Board_view*>(layer);
    bw::Rect board = screen->board->getBoundingBox();
    const float margin = 40;
    bw::Vec2 to(
        board.origin.x + margin + play.pick(0, 1000) / 1000.0f * (board.size.width - 2 * margin),
        board.origin.y + margin + play.pick(0, 1000) / 1000.0f * (board.size.height - 2 * margin));
    if (to.y <= Board_view::kLowestDropY) return false;
    play.drag(screen->new_toy[play.pick(1, screen->no_of_toys)]->getPosition(), to, 0.3);
    return true;
}

// Screens that are only waited for (the loading screen, the level progression)
// have no entry.
struct Entry {
    const char* screenClass;
    Autoplay::Player player;
};
const Entry kPlayers[] = {
    {"Main_Screen", playMain_Screen},       {"Level_Screen", playLevel_Screen},
    {"Train_view", playTrain_view},         {"Count_toys", playCount_toys},
    {"Bigger_smaller", playBigger_smaller}, {"Make_Pair", playMake_Pair},
    {"Board_view", playBoard_view},
};

}  // namespace

Autoplay::Player Autoplay::playerFor(const std::string& screenClass) {
    if (Player player = games2PlayerFor(screenClass)) return player;
    for (const Entry& entry : kPlayers)
        if (screenClass == entry.screenClass) return entry.player;
    return nullptr;
}

// How the autoplay plays the colour, shape and letter games and the jigsaw, read from each
// screen's own state. Each makes at most one gesture per call and returns whether it made one.

#include "play_games2.h"

#include <vector>

#include "minigames/Jigsaw_puzzle.h"
#include "minigames/TouchItemGame.h"

#include "scene/Sprite.h"

namespace {

// Now and then a wrong item first (it only wobbles), then the one the prompt names, while it
// is answerable.
bool playTouchItem(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<TouchItemGame*>(layer);
    bw::Sprite* target = screen->item_sprite[screen->target_no];
    if (!target || target->getOpacity() != TouchItemGame::kAnswerable) return false;
    if (play.pick(1, 4) == 1) {
        std::vector<bw::Sprite*> wrong;
        for (int i = 1; i <= screen->item_count; ++i)
            if (i != screen->target_no &&
                screen->item_sprite[i]->getOpacity() == TouchItemGame::kAnswerable)
                wrong.push_back(screen->item_sprite[i]);
        if (!wrong.empty()) {
            bw::Sprite* item = wrong[play.pick(0, static_cast<int>(wrong.size()) - 1)];
            // Its slot: a wobbling item hops about it.
            if (!item->getBoundingBox().intersectsRect(target->getBoundingBox())) {
                play.tap(item->getPosition());
                return true;
            }
        }
    }
    play.tap(target->getPosition());
    return true;
}

// Watches the opening, then drags the lowest-numbered part still loose (every lower one is
// placed, so any point of it picks it) onto its place; now and then onto another part's place
// first, which misses.
bool playJigsaw_puzzle(Autoplay& play, bw::Layer* layer) {
    auto* screen = static_cast<Jigsaw_puzzle*>(layer);
    if (screen->dragging) return false;
    for (int i = 1; i <= screen->part_count; ++i)
        if (screen->part_movable[i] && screen->part_sprite[i]->getNumberOfRunningActions() > 0)
            return false;  // still flying out
    for (int i = 1; i <= screen->part_count; ++i) {
        if (!screen->part_movable[i]) continue;
        bw::Vec2 to = screen->marker_sprite[i]->getPosition();
        if (play.pick(1, 4) == 1) {
            int other = i % screen->part_count + 1;
            to = screen->marker_sprite[other]->getPosition();
        }
        play.drag(screen->part_sprite[i]->getPosition(), to, 0.3);
        return true;
    }
    return false;
}

struct Entry {
    const char* screenClass;
    Autoplay::Player player;
};
const Entry kPlayers[] = {
    {"Correct_Color", playTouchItem},
    {"Correct_shape", playTouchItem},
    {"StartWith_Latter", playTouchItem},
    {"Jigsaw_puzzle", playJigsaw_puzzle},
};

}  // namespace

Autoplay::Player games2PlayerFor(const std::string& screenClass) {
    for (const Entry& entry : kPlayers)
        if (screenClass == entry.screenClass) return entry.player;
    return nullptr;
}

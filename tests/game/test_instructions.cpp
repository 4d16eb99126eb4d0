// What a child who cannot read hears and is shown, through the headless harness: every play
// screen speaks its instruction once it is in place and again on a tap of its prompt; no touch
// for 8 s brings the instruction again and 8 s later the way, for at most three rounds; every
// touch resets the clock; a hint leaves the game as it was; what was found is named after the
// praise. And the table of spoken words in the game is the one the sounds are made from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/Instructions.h"
#include "frame/ScreenRegistry.h"
#include "frame/SpokenText.h"
#include "menus/Level_Screen.h"
#include "minigames/Bigger_smaller.h"
#include "minigames/Board_view.h"
#include "minigames/Count_toys.h"
#include "minigames/Jigsaw_puzzle.h"
#include "minigames/Make_Pair.h"
#include "minigames/TouchItemGame.h"
#include "train/Train_view.h"

#include "base/Format.h"
#include "scene/Sprite.h"

namespace {

// The times the game promises, written as a parent is told them, not taken from the game's own
// constants (a changed delay fails here): the instruction 1.5 s after the screen is in place,
// again after 8 s without a touch, the way shown 8 s after that for at most 20 s, three rounds.
constexpr float kFirstSaySeconds = 1.5f;
constexpr float kIdleSeconds = 8;
constexpr float kShowWaySeconds = 8;
constexpr float kWayForSeconds = 20;
constexpr int kRounds = 3;

struct ScreenCase {
    const char* screen;
    /// The instruction the screen says, as its state stands.
    std::function<std::string(GameHarness&)> line;
    bool hasPrompt;  ///< a title box at (512, 700) whose tap repeats the line
    bool drag;       ///< the hint carries a piece to its place
    /// Where the hint's piece goes (drag games) or what it shows.
    std::function<bw::Vec2(GameHarness&)> target;
    bool animated;  ///< the screen's own pictures move by themselves (no still snapshot)
};

template <class T>
T* screenOf(GameHarness& game) {
    T* screen = game.screen<T>();
    EXPECT_NE(screen, nullptr);
    return screen;
}

std::string touchItemLine(GameHarness& game, const char* pattern) {
    return bw::format(pattern, screenOf<TouchItemGame>(game)->target_no);
}

bw::Vec2 touchItemTarget(GameHarness& game) {
    auto* screen = screenOf<TouchItemGame>(game);
    return screen->item_sprite[screen->target_no]->getPosition();
}

const ScreenCase kScreens[] = {
    {"Level_Screen", [](GameHarness&) { return std::string("say_wagon.mp3"); }, false, false,
     [](GameHarness& game) { return screenOf<Level_Screen>(game)->hit_area[1]->getPosition(); },
     true},
    {"Train_view", [](GameHarness&) { return std::string("say_train.mp3"); }, false, true,
     [](GameHarness& game) {
         auto* train = screenOf<Train_view>(game);
         const bw::Node* target = train->wagon_target[1];
         return train->convertToNodeSpace(
             target->getParent()->convertToWorldSpace(target->getPosition()));
     },
     true},
    {"Count_toys", [](GameHarness&) { return std::string("say_count.mp3"); }, true, false,
     [](GameHarness& game) {
         // The first toy of the top row.
         auto* screen = screenOf<Count_toys>(game);
         bw::Vec2 first(1e9f, -1e9f);
         for (int i = 1; i <= screen->no_of_toys; ++i) {
             const bw::Vec2 p = screen->toy_image[i]->getPosition();
             if (p.y > first.y || (p.y == first.y && p.x < first.x)) first = p;
         }
         return first;
     },
     false},
    {"Bigger_smaller",
     [](GameHarness& game) {
         return std::string(screenOf<Bigger_smaller>(game)->toy_mode == 1 ? "say_smaller.mp3"
                                                                          : "say_bigger.mp3");
     },
     true, false,
     [](GameHarness& game) {
         auto* screen = screenOf<Bigger_smaller>(game);
         return screen->toy_image[screen->target_toy]->getPosition();
     },
     false},
    {"Make_Pair", [](GameHarness&) { return std::string("say_pairs.mp3"); }, true, true,
     [](GameHarness& game) { return screenOf<Make_Pair>(game)->blank_piece[1]->getPosition(); },
     false},
    {"Board_view", [](GameHarness&) { return std::string("say_board.mp3"); }, false, true,
     [](GameHarness& game) { return screenOf<Board_view>(game)->board->getPosition(); }, false},
    {"Correct_Color", [](GameHarness& game) { return touchItemLine(game, "say_colour_%d.mp3"); },
     true, false, touchItemTarget, false},
    {"Correct_shape", [](GameHarness& game) { return touchItemLine(game, "say_shape_%d.mp3"); },
     true, false, touchItemTarget, false},
    {"Jigsaw_puzzle", [](GameHarness&) { return std::string("say_jigsaw.mp3"); }, true, true,
     [](GameHarness& game) {
         return screenOf<Jigsaw_puzzle>(game)->marker_sprite[1]->getPosition();
     },
     false},
    {"StartWith_Latter", [](GameHarness& game) { return touchItemLine(game, "say_letter_%d.mp3"); },
     true, false, touchItemTarget, false},
};

// A tap no item of any play screen answers: the bottom right corner, beside the train.
constexpr float kQuietX = 1000, kQuietY = 40;

int timesSaid(GameHarness& game, const std::string& file) {
    const std::vector<std::string> files = game.audio().effectFiles();
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

Instructions* instructionsOf(GameHarness& game) {
    return Instructions::of(game.screen<bw::Node>());
}

// The id of the last sound of `file` (0: never played), and whether a sound was stopped.
unsigned idOf(GameHarness& game, const std::string& file) {
    unsigned id = 0;
    for (const bw::AudioCall& call : game.audio().callsOf("playEffect"))
        if (call.file == file) id = call.id;
    return id;
}
bool stopped(GameHarness& game, unsigned id) {
    for (const bw::AudioCall& call : game.audio().callsOf("stopEffect"))
        if (call.id == id) return true;
    return false;
}

// Place, scale, rotation, opacity, tag, visibility and picture of every node of the screen
// except the instructions and the trains (whose drivers blink by themselves).
using NodeState = std::tuple<float, float, float, float, float, int, int, bool, std::string>;
void snapshot(const bw::Node* node, std::vector<NodeState>& out) {
    for (const bw::Node* child : node->getChildren()) {
        if (dynamic_cast<const Instructions*>(child) || dynamic_cast<const Train_view*>(child))
            continue;
        out.emplace_back(child->getPositionX(), child->getPositionY(), child->getScaleX(),
                         child->getScaleY(), child->getRotation(), child->getOpacity(),
                         child->getTag(), child->isVisible(), child->getImageName());
        snapshot(child, out);
    }
}
std::vector<NodeState> snapshot(GameHarness& game) {
    std::vector<NodeState> out;
    snapshot(game.screen<bw::Node>(), out);
    return out;
}

class InstructionsOnEveryScreen : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

TEST(SpokenText, TheGameSaysWhatTheSoundsWereMadeFrom) {
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/tools/assets/speech.tsv");
    ASSERT_TRUE(in.good());
    std::map<std::string, std::string> made;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        made[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::map<std::string, std::string> said;
    for (const spoken::Line& l : spoken::english()) said[l.file] = l.words;
    EXPECT_EQ(said, made);
    EXPECT_EQ(said.size(), spoken::english().size()) << "a file twice in the table";
    // The praise words are seven different words.
    EXPECT_NE(spoken::wordsOf("nice.mp3"), spoken::wordsOf("nice1.mp3"));
    EXPECT_EQ(spoken::wordsOf("no such file.mp3"), "");
}

TEST_P(InstructionsOnEveryScreen, SaidOnceInPlaceAndAgainOnAPromptTap) {
    const ScreenCase& c = GetParam();
    GameHarness game(11);
    ASSERT_TRUE(game.startScreen(c.screen));
    const std::string line = c.line(game);
    ASSERT_FALSE(spoken::wordsOf(line).empty()) << line << " is not in the spoken table";

    game.advance(kFirstSaySeconds - 0.2);
    EXPECT_EQ(timesSaid(game, line), 0);
    game.advance(0.4);
    EXPECT_EQ(timesSaid(game, line), 1);

    game.advance(3);
    game.tap(512, 700);
    EXPECT_EQ(timesSaid(game, line), c.hasPrompt ? 2 : 1);
    // A second tap while it is still being said does not start it over.
    game.advance(0.5);
    game.tap(512, 700);
    EXPECT_EQ(timesSaid(game, line), c.hasPrompt ? 2 : 1);
    EXPECT_EQ(game.screenClass(), c.screen);
}

// The instruction stops (fading out) as soon as the child leaves the screen: it never runs on
// under the next one. Said again, it stops the time before rather than talk over it.
TEST_P(InstructionsOnEveryScreen, TheLineStopsWhenTheScreenIsLeft) {
    const ScreenCase& c = GetParam();
    GameHarness game(21);
    ASSERT_TRUE(game.startScreen(c.screen));
    const std::string line = c.line(game);
    game.advance(kFirstSaySeconds + 0.1);
    const unsigned first = idOf(game, line);
    ASSERT_GT(first, 0u);
    game.advance(kIdleSeconds);  // said again as a hint
    const unsigned again = idOf(game, line);
    ASSERT_GT(again, first);
    EXPECT_TRUE(stopped(game, first));
    EXPECT_FALSE(stopped(game, again));
    game.back();
    game.frames(2);
    EXPECT_TRUE(stopped(game, again));
}

TEST_P(InstructionsOnEveryScreen, HintRoundsAfterEightSecondsAtMostThree) {
    const ScreenCase& c = GetParam();
    GameHarness game(12);
    ASSERT_TRUE(game.startScreen(c.screen));
    const std::string line = c.line(game);
    Instructions* help = instructionsOf(game);
    ASSERT_NE(help, nullptr);

    int said = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            game.advance(kFirstSaySeconds + 0.1);
            EXPECT_EQ(timesSaid(game, line), ++said);
            game.advance(kIdleSeconds - kFirstSaySeconds - 0.3);
        } else {
            game.advance(kIdleSeconds - 0.2);
        }
        EXPECT_EQ(timesSaid(game, line), said) << "too early";
        game.advance(0.4);
        EXPECT_EQ(timesSaid(game, line), ++said);
        EXPECT_EQ(help->rounds(), round);

        game.advance(kShowWaySeconds - 0.4);
        EXPECT_FALSE(help->showingWay());
        game.advance(0.4);
        ASSERT_TRUE(help->showingWay());
        // The way shows until the child touches the screen, and is not said over.
        game.advance(10);
        EXPECT_TRUE(help->showingWay());
        EXPECT_EQ(timesSaid(game, line), said);
        game.tap(kQuietX, kQuietY);
        EXPECT_FALSE(help->showingWay());
    }
    // Then quiet.
    game.advance(60);
    EXPECT_EQ(timesSaid(game, line), said);
    EXPECT_FALSE(help->showingWay());
    EXPECT_EQ(game.screenClass(), c.screen);
}

// A child who walks away: each round's way shows for a while and the next round follows
// without a touch; after the third the screen is quiet and nothing of a hint is left moving.
TEST_P(InstructionsOnEveryScreen, AScreenLeftAloneGoesQuietAfterThreeRounds) {
    const ScreenCase& c = GetParam();
    GameHarness game(15);
    ASSERT_TRUE(game.startScreen(c.screen));
    const std::string line = c.line(game);
    Instructions* help = instructionsOf(game);
    ASSERT_NE(help, nullptr);
    const float round = kIdleSeconds + kShowWaySeconds + kWayForSeconds;
    game.advance(kIdleSeconds + kShowWaySeconds + 0.5);
    ASSERT_TRUE(help->showingWay());
    game.advance(kWayForSeconds);
    EXPECT_FALSE(help->showingWay()) << "the way shows for a while, not for ever";
    game.advance(2 * round);
    EXPECT_EQ(help->rounds(), kRounds);
    EXPECT_FALSE(help->showingWay());
    EXPECT_EQ(timesSaid(game, line), 1 + kRounds);
    game.advance(round);
    EXPECT_FALSE(help->showingWay());
    EXPECT_EQ(timesSaid(game, line), 1 + kRounds);
    EXPECT_EQ(help->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(game.screenClass(), c.screen);
}

TEST_P(InstructionsOnEveryScreen, EveryTouchResetsTheClock) {
    const ScreenCase& c = GetParam();
    GameHarness game(13);
    ASSERT_TRUE(game.startScreen(c.screen));
    const std::string line = c.line(game);
    game.advance(kIdleSeconds - 1);
    ASSERT_EQ(timesSaid(game, line), 1);
    game.tap(kQuietX, kQuietY);
    game.advance(kIdleSeconds - 1);
    EXPECT_EQ(timesSaid(game, line), 1);
    // A finger held on the screen is no stuck child either.
    game.down(kQuietX, kQuietY);
    game.advance(kIdleSeconds + 2);
    game.up(kQuietX, kQuietY);
    EXPECT_EQ(timesSaid(game, line), 1);
    game.advance(kIdleSeconds - 0.5);
    EXPECT_EQ(timesSaid(game, line), 1);
    game.advance(1);
    EXPECT_EQ(timesSaid(game, line), 2);
}

TEST_P(InstructionsOnEveryScreen, AHintShowsTheWayAndLeavesTheGameAsItWas) {
    const ScreenCase& c = GetParam();
    GameHarness game(14);
    ASSERT_TRUE(game.startScreen(c.screen));
    Instructions* help = instructionsOf(game);
    ASSERT_NE(help, nullptr);
    game.advance(kIdleSeconds + kShowWaySeconds - 0.3);
    const std::vector<NodeState> before = snapshot(game);
    const bw::Vec2 target = c.target(game);
    auto* train = game.screen<Train_view>();
    const int coloured = train ? train->coloured_count : 0;

    game.advance(0.5);
    ASSERT_TRUE(help->showingWay());
    ASSERT_NE(help->hand(), nullptr);
    // The hand (and in the drag games the copy of the piece) reaches the place it shows.
    float nearest = 1e9f;
    for (int frame = 0; frame < 240; ++frame) {
        // The copy of the item where there is one, else the hand alone.
        const bw::Node* shown =
            help->ghost() ? static_cast<bw::Node*>(help->ghost()) : help->hand();
        ASSERT_NE(shown, nullptr);
        if (c.drag) {
            EXPECT_NE(help->ghost(), nullptr);
        }
        const bw::Vec2 at = shown->getPosition();
        nearest = std::min(nearest, std::hypot(at.x - target.x, at.y - target.y));
        game.frames(1);
    }
    EXPECT_LT(nearest, 50.0f);
    if (!c.animated) {
        EXPECT_EQ(snapshot(game), before) << "a hint moved the game's own pictures";
    }
    game.tap(kQuietX, kQuietY);
    EXPECT_FALSE(help->showingWay());
    if (!c.animated) {
        EXPECT_EQ(snapshot(game), before);
    }
    if (train) {
        EXPECT_EQ(train->coloured_count, coloured);
    }
    EXPECT_EQ(game.screenClass(), c.screen);
}

INSTANTIATE_TEST_SUITE_P(PlayScreens, InstructionsOnEveryScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST(Instructions, EveryScreenThatSpeaksHasARowInTheTableAbove) {
    for (const std::string& name : registeredScreens()) {
        GameHarness game(16);
        ASSERT_TRUE(game.startScreen(name));
        if (!Instructions::of(game.screen<bw::Node>())) continue;
        const bool listed = std::any_of(std::begin(kScreens), std::end(kScreens),
                                        [&name](const ScreenCase& c) { return name == c.screen; });
        EXPECT_TRUE(listed) << name << " speaks an instruction but has no row in kScreens";
    }
}

TEST(Instructions, ATouchGameHintBreathesOverTheRightItemOnly) {
    GameHarness game(15);
    ASSERT_TRUE(game.startScreen("Correct_Color"));
    auto* screen = game.screen<TouchItemGame>();
    game.advance(kIdleSeconds + kShowWaySeconds + 0.5);
    Instructions* help = instructionsOf(game);
    ASSERT_TRUE(help->showingWay());
    bw::Sprite* right = screen->item_sprite[screen->target_no];
    EXPECT_EQ(help->ghost()->getImageName(), right->getImageName());
    EXPECT_EQ(help->ghost()->getPosition(), right->getPosition());
    // A tap on the right item through the hint answers it as it always does.
    game.tap(right->getPositionX(), right->getPositionY());
    EXPECT_FALSE(help->showingWay());
    EXPECT_EQ(right->getOpacity(), TouchItemGame::kRightOne);
}

TEST(Instructions, WhatWasFoundIsNamedAfterThePraise) {
    GameHarness game(16);
    ASSERT_TRUE(game.startScreen("StartWith_Latter"));
    auto* screen = game.screen<TouchItemGame>();
    const int target = screen->target_no;
    game.advance(0.5);
    bw::Sprite* right = screen->item_sprite[target];
    game.audio().clear();
    game.tap(right->getPositionX(), right->getPositionY());
    const std::string found = bw::format("found_letter_%d.mp3", target);
    EXPECT_EQ(timesSaid(game, found), 0);
    game.advance(Instructions::kAfterPraiseSeconds + 0.05);
    EXPECT_EQ(timesSaid(game, found), 1);
    // The praise came first: the sparkle, one praise word, then the name of what was found.
    const std::vector<std::string> files = game.audio().effectFiles();
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(files.back(), found);
    EXPECT_EQ(files.front(), "spa_glitter.mp3");
    // A child who began before the screen spoke is not told what to do over the praise.
    EXPECT_EQ(timesSaid(game, bw::format("say_letter_%d.mp3", target)), 0);
    // It names what the child just did: said to its end, when the screen leaves too.
    ASSERT_TRUE(game.waitForScreen("Level"));
    EXPECT_FALSE(stopped(game, idOf(game, found)));
}

TEST(Instructions, TheLastCountNamesHowManyToys) {
    GameHarness game(17);
    ASSERT_TRUE(game.startScreen("Count_toys"));
    auto* screen = game.screen<Count_toys>();
    const int toys = screen->no_of_toys;
    std::vector<bw::Vec2> places;
    for (int i = 1; i <= toys; ++i) places.push_back(screen->toy_image[i]->getPosition());
    for (int i = 1; i <= toys; ++i) {
        game.tap(places[i - 1].x, places[i - 1].y);
        game.advance(Instructions::kAfterPraiseSeconds + 0.1);  // the last toy: still here
        const std::string found = bw::format("found_count_%d.mp3", i);
        EXPECT_EQ(timesSaid(game, found), i == toys ? 1 : 0) << found;
        if (i < toys) game.advance(0.1);
    }
}

TEST(Instructions, TheTrainGameBehindTheBoardKeepsQuiet) {
    GameHarness game(18);
    ASSERT_TRUE(game.startScreen("Board_view"));
    game.advance(40);
    EXPECT_EQ(timesSaid(game, "say_train.mp3"), 0);
    EXPECT_GE(timesSaid(game, "say_board.mp3"), 2);
}

TEST(Instructions, TheFinishedTrainInFrontOfAMiniGameHasNoneOfItsOwn) {
    GameHarness game(18);
    is_trainview_complete = true;  // as after a won train game
    ASSERT_TRUE(game.startScreen("Count_toys"));
    ASSERT_NE(train_count_toys, nullptr);
    EXPECT_EQ(Instructions::of(train_count_toys), nullptr);
    EXPECT_NE(instructionsOf(game), nullptr);
}

TEST(Instructions, NothingIsSaidWhileInputIsOff) {
    GameHarness game(19);
    ASSERT_TRUE(game.startScreen("Correct_shape"));
    auto* screen = game.screen<TouchItemGame>();
    const std::string line = bw::format("say_shape_%d.mp3", screen->target_no);
    bw::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    game.advance(30);
    EXPECT_EQ(timesSaid(game, line), 0);
    EXPECT_FALSE(instructionsOf(game)->showingWay());
    bw::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    game.advance(kFirstSaySeconds + 0.1);
    EXPECT_EQ(timesSaid(game, line), 1);
}

TEST(Instructions, AScreenReachedThroughAWipeSpeaksOnceTheWipeIsOver) {
    GameHarness game(20);
    ASSERT_TRUE(game.startScreen("Count_toys"));
    game.advance(0.5);
    game.tap(80.303284f, 687.69812f);  // the level button: a wipe of 1 s to the level screen
    ASSERT_TRUE(game.inTransition());
    game.advance(0.9);
    ASSERT_TRUE(game.inTransition());
    const double wipeStart = game.gameTime() - 0.9;
    ASSERT_TRUE(game.waitForScreen("Level_Screen"));
    const double inPlace = game.gameTime();
    EXPECT_GE(inPlace - wipeStart, 1.0 - GameHarness::kFrame);
    game.advance(kFirstSaySeconds - 0.2);
    EXPECT_EQ(timesSaid(game, "say_wagon.mp3"), 0);
    game.advance(0.4);
    EXPECT_EQ(timesSaid(game, "say_wagon.mp3"), 1);
}

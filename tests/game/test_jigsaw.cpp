// The jigsaw through the headless harness: the opening, the scattered places, picking by part
// number, drops on the own marker only, placed parts, and the hand-over with the complete toy.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Jigsaw_puzzle.h"
#include "train/Train_view.h"

#include "core/Director.h"
#include "scene/Label.h"

namespace {

constexpr double kOpening = 1.0;  // shown 0.5 s, then 0.5 s of flight
constexpr double kSettle = 1.8;   // a placed part's snap and long bounce

std::unique_ptr<GameHarness> startPuzzle(uint64_t seed, int trainToy = 0) {
    auto game = std::make_unique<GameHarness>(seed);
    game->launch();
    is_trainview_complete = true;
    train_toy = trainToy;
    game->runScene(&Jigsaw_puzzle::createScene);
    return game;
}

Jigsaw_puzzle* puzzleOf(GameHarness& game) {
    return game.screen<Jigsaw_puzzle>();
}

// A point inside part i's box and outside the boxes of the movable parts in `others`.
std::optional<bw::Vec2> pointOn(Jigsaw_puzzle* screen, int i, const std::vector<int>& others) {
    const bw::Rect box = screen->part_sprite[i]->getBoundingBox();
    for (float y = box.getMinY() + 4; y < box.getMaxY() - 4; y += 6) {
        for (float x = box.getMinX() + 4; x < box.getMaxX() - 4; x += 6) {
            const bw::Vec2 p(x, y);
            bool covered = false;
            for (int j : others)
                if (screen->part_movable[j] &&
                    screen->part_sprite[j]->getBoundingBox().containsPoint(p))
                    covered = true;
            if (!covered) return p;
        }
    }
    return std::nullopt;
}

// Where a touch picks part i: lower-numbered movable parts take precedence.
std::optional<bw::Vec2> pickPoint(Jigsaw_puzzle* screen, int i) {
    std::vector<int> lower;
    for (int j = 1; j < i; ++j) lower.push_back(j);
    return pointOn(screen, i, lower);
}

// Picks part i and drags it so that its centre comes to `to`.
bool dragPart(GameHarness& game, Jigsaw_puzzle* screen, int i, bw::Vec2 to) {
    std::optional<bw::Vec2> from = pickPoint(screen, i);
    if (!from) return false;
    game.drag(from->x, from->y, to.x, to.y, 0.2);
    return true;
}

// The first seed whose parts can be picked in `order`, each after the ones before are placed.
uint64_t seedForOrder(const std::vector<int>& order) {
    for (uint64_t seed = 1; seed < 300; ++seed) {
        auto game = startPuzzle(seed);
        game->advance(kOpening);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        bool ok = true;
        for (int i : order) {
            if (!pickPoint(screen, i)) ok = false;
            screen->part_movable[i] = false;  // as if placed
        }
        if (ok) return seed;
    }
    return 0;
}

}  // namespace

TEST(Jigsaw, ScatteredPlacesStayLeftOfTheBoardOverManySeeds) {
    std::set<int> toys;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        auto game = startPuzzle(seed);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        ASSERT_TRUE(screen->pattern_no == 1 || screen->pattern_no == 2);
        toys.insert(screen->pattern_no);
        ASSERT_EQ(screen->part_count, 3);
        for (int i = 1; i <= 3; ++i) {
            const bw::Vec2 at = screen->start_pos[i];
            EXPECT_GE(at.x, 100);
            EXPECT_LE(at.x, 379);
            EXPECT_GE(at.y, 300);
            EXPECT_LE(at.y, 600);
            EXPECT_EQ(at.x, static_cast<float>(static_cast<int>(at.x)));
            EXPECT_EQ(at.y, static_cast<float>(static_cast<int>(at.y)));
        }
    }
    EXPECT_EQ(toys, (std::set<int>{1, 2}));
}

TEST(Jigsaw, TheToyIsShownAssembledThenItsPartsFlyOut) {
    auto game = startPuzzle(4);
    Jigsaw_puzzle* screen = puzzleOf(*game);
    const int toy = screen->pattern_no;
    EXPECT_EQ(screen->prompt_label->getString(), "Complete The Toy");
    EXPECT_EQ(screen->board_sprite->getImageName(),
              "Complete_Toy_pattern_" + std::to_string(toy) + "_bg.png");
    EXPECT_EQ(screen->board_sprite->getPosition(), bw::Vec2(512, 480));
    EXPECT_EQ(screen->board_sprite->getLocalZOrder(), 0);
    EXPECT_EQ(screen->bg_sprite->getImageName(), "Makepair_pattern_1_bg.png");
    EXPECT_EQ(train_jigsaw_puzzle->getParent(), screen);
    EXPECT_EQ(train_jigsaw_puzzle->getLocalZOrder(), 50000);
    EXPECT_FLOAT_EQ(screen->rate_sprite->getScale(), 0.3f);
    EXPECT_FALSE(screen->rate_sprite->isVisible());
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            screen->part_sprite[i]->getImageName(),
            "Complete_Toy_pattern_" + std::to_string(toy) + "_part_" + std::to_string(i) + ".png");
        EXPECT_EQ(screen->part_sprite[i]->getTag(), i);
        EXPECT_EQ(screen->part_sprite[i]->getLocalZOrder(), 500);
        EXPECT_EQ(screen->marker_sprite[i]->getTag(), i);
        EXPECT_EQ(screen->part_sprite[i]->getPosition(), Jigsaw_puzzle::targetOf(toy, i));
        EXPECT_EQ(screen->marker_sprite[i]->getPosition(), Jigsaw_puzzle::targetOf(toy, i));
        EXPECT_EQ(screen->marker_sprite[i]->getImageName(), "Pimpal.png");
        EXPECT_FALSE(screen->marker_sprite[i]->isVisible());
        EXPECT_TRUE(screen->part_movable[i]);
    }
    game->advance(0.45);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(screen->part_sprite[i]->getPosition(), Jigsaw_puzzle::targetOf(toy, i));
    game->advance(0.6);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(screen->part_sprite[i]->getPositionX(), screen->start_pos[i].x, 1e-3);
        EXPECT_NEAR(screen->part_sprite[i]->getPositionY(), screen->start_pos[i].y, 1e-3);
    }
}

TEST(Jigsaw, WhereMovablePartsOverlapTheLowestNumberIsPicked) {
    for (uint64_t seed = 1; seed < 50; ++seed) {
        auto game = startPuzzle(seed);
        game->advance(kOpening);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        const bw::Rect a = screen->part_sprite[2]->getBoundingBox();
        const bw::Rect b = screen->part_sprite[3]->getBoundingBox();
        if (!a.intersectsRect(b)) continue;
        // A point in both part 2 and part 3 but not in part 1.
        std::optional<bw::Vec2> p = pointOn(screen, 2, {1});
        for (float y = a.getMinY(); !p && y < a.getMaxY(); y += 5)
            for (float x = a.getMinX(); !p && x < a.getMaxX(); x += 5)
                if (b.containsPoint({x, y}) &&
                    !screen->part_sprite[1]->getBoundingBox().containsPoint({x, y}))
                    p = bw::Vec2(x, y);
        if (!p || !b.containsPoint(*p)) continue;
        game->audio().clear();
        game->down(p->x, p->y);
        EXPECT_TRUE(screen->dragging);
        EXPECT_EQ(screen->dragged_part, 2);
        EXPECT_EQ(screen->part_sprite[2]->getPosition(), *p);
        EXPECT_EQ(screen->rate_sprite->getPosition(), *p);
        EXPECT_EQ(game->audio().effectFiles(), std::vector<std::string>{"Tap.mp3"});
        return;
    }
    FAIL() << "no seed with parts 2 and 3 overlapping outside part 1";
}

TEST(Jigsaw, APartDroppedOnAnotherPartsPlaceJumpsBack) {
    auto game = startPuzzle(8);
    game->advance(kOpening);
    Jigsaw_puzzle* screen = puzzleOf(*game);
    const int toy = screen->pattern_no;
    for (int other : {2, 3}) {
        SCOPED_TRACE(other);
        game->audio().clear();
        ASSERT_TRUE(dragPart(*game, screen, 1, Jigsaw_puzzle::targetOf(toy, other)));
        EXPECT_FALSE(screen->dragging);
        EXPECT_EQ(screen->part_sprite[1]->getPosition(), screen->start_pos[1]);
        EXPECT_EQ(screen->placed_count, 0);
        EXPECT_TRUE(screen->part_movable[1]);
        EXPECT_TRUE(game->inputEnabled());
        game->frames(2);
        // The pick's tap and nothing for the miss.
        EXPECT_EQ(game->audio().effectFiles(), std::vector<std::string>{"Tap.mp3"});
        EXPECT_EQ(screen->part_sprite[1]->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(train_toy, 0);
    EXPECT_EQ(temp, 1);  // the jigsaw keeps no position log
}

TEST(Jigsaw, ThreeHitsInAnyOrderCompleteTheToy) {
    const std::vector<std::vector<int>> kOrders = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}};
    for (const std::vector<int>& order : kOrders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        uint64_t seed = seedForOrder(order);
        ASSERT_NE(seed, 0u);
        auto game = startPuzzle(seed);
        game->advance(kOpening);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        const int toy = screen->pattern_no;
        for (size_t n = 0; n < order.size(); ++n) {
            const int i = order[n];
            SCOPED_TRACE(i);
            // Off centre, still well inside the marker's reach.
            const bw::Vec2 target = Jigsaw_puzzle::targetOf(toy, i);
            ASSERT_TRUE(dragPart(*game, screen, i, target + bw::Vec2(30, -20)));
            EXPECT_EQ(screen->placed_count, static_cast<int>(n + 1));
            EXPECT_FALSE(screen->part_movable[i]);
            EXPECT_FALSE(screen->dragging);
            EXPECT_FALSE(game->inputEnabled());
            EXPECT_EQ(screen->celebration_x, 512);
            EXPECT_EQ(screen->celebration_y, 480);
            EXPECT_EQ(train_toy, n + 1 == order.size() ? 1 : 0);
            game->advance(kSettle);
            EXPECT_NEAR(screen->part_sprite[i]->getPositionX(), target.x, 1e-3);
            EXPECT_NEAR(screen->part_sprite[i]->getPositionY(), target.y, 1e-3);
            EXPECT_FLOAT_EQ(screen->part_sprite[i]->getScale(), 1.0f);
        }
        EXPECT_EQ(storedToy(1), "Complete_Toy_pattern_" + std::to_string(toy) + "_complete.png");
        EXPECT_EQ(train_jigsaw_puzzle->wagon_toy[1]->getTexture(),
                  screen->board_sprite->getTexture());
        EXPECT_TRUE(train_jigsaw_puzzle->wagon_toy[1]->isVisible());
    }
}

TEST(Jigsaw, APlacedPartCannotBePickedAgain) {
    uint64_t seed = seedForOrder({1});
    auto game = startPuzzle(seed);
    game->advance(kOpening);
    Jigsaw_puzzle* screen = puzzleOf(*game);
    const bw::Vec2 target = Jigsaw_puzzle::targetOf(screen->pattern_no, 1);
    ASSERT_TRUE(dragPart(*game, screen, 1, target));
    game->advance(kSettle);
    ASSERT_TRUE(game->inputEnabled());

    std::optional<bw::Vec2> p = pointOn(screen, 1, {2, 3});
    ASSERT_TRUE(p);
    game->audio().clear();
    game->drag(p->x, p->y, 150, 350, 0.2);
    EXPECT_FALSE(screen->dragging);
    EXPECT_EQ(screen->part_sprite[1]->getPosition(), target);
    EXPECT_EQ(screen->placed_count, 1);
    EXPECT_TRUE(game->audio().effectFiles().empty());
}

TEST(Jigsaw, APartPickedInFlightStaysWithTheFingerAndSnapsOntoItsPlace) {
    auto game = startPuzzle(12);
    Jigsaw_puzzle* screen = puzzleOf(*game);
    game->advance(0.7);  // the parts are on their way out
    const bw::Vec2 target = Jigsaw_puzzle::targetOf(screen->pattern_no, 1);
    const bw::Vec2 at = screen->part_sprite[1]->getPosition();
    game->down(at.x, at.y);
    ASSERT_EQ(screen->dragged_part, 1);
    game->move(at.x + 20, at.y);
    game->advance(0.5);  // the flight would have ended by now
    EXPECT_EQ(screen->part_sprite[1]->getPosition(), bw::Vec2(at.x + 20, at.y));
    game->move(target.x, target.y);
    game->up(target.x, target.y);
    EXPECT_EQ(screen->placed_count, 1);
    game->advance(kSettle);
    EXPECT_NEAR(screen->part_sprite[1]->getPositionX(), target.x, 1e-3);
    EXPECT_NEAR(screen->part_sprite[1]->getPositionY(), target.y, 1e-3);
}

TEST(Jigsaw, ADragTakenAwayByTheSystemSendsThePartBack) {
    // The host cancels the touch, or a new touch begins while the old one never ended.
    const std::vector<const char*> kWays = {"cancel", "new touch"};
    for (const char* way : kWays) {
        SCOPED_TRACE(way);
        uint64_t seed = seedForOrder({1});
        auto game = startPuzzle(seed);
        game->advance(kOpening);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        std::optional<bw::Vec2> from = pickPoint(screen, 1);
        ASSERT_TRUE(from);
        game->down(from->x, from->y);
        game->move(600, 300);
        ASSERT_TRUE(screen->dragging);
        if (std::string(way) == "cancel") {
            bw::Director::getInstance()->postTouch(bw::Director::TouchPhase::Cancelled, {0, 0});
            game->frames(1);
        } else {
            game->down(950, 650);  // on no part
        }
        EXPECT_FALSE(screen->dragging);
        EXPECT_EQ(screen->part_sprite[1]->getPosition(), screen->start_pos[1]);
        // Later moves anywhere leave it there.
        game->move(700, 200);
        game->up(700, 200);
        EXPECT_EQ(screen->part_sprite[1]->getPosition(), screen->start_pos[1]);
        EXPECT_TRUE(screen->part_movable[1]);
        EXPECT_EQ(screen->placed_count, 0);
    }
}

TEST(Jigsaw, ATouchWithoutADraggedPartDoesNothing) {
    auto game = startPuzzle(3);
    game->advance(kOpening);
    Jigsaw_puzzle* screen = puzzleOf(*game);
    game->audio().clear();
    game->tap(950, 650);
    game->drag(950, 650, 400, 450, 0.2);
    EXPECT_FALSE(screen->dragging);
    EXPECT_EQ(screen->placed_count, 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(screen->part_sprite[i]->getPosition(), screen->start_pos[i]);
    EXPECT_TRUE(game->audio().effectFiles().empty());
}

TEST(Jigsaw, InputReturnsAtOnePointEightAndTheSceneLeavesAtTwoOrSix) {
    struct HandOver {
        int trainToyBefore;
        int wagon;
        double leavesAt;
    };
    for (const HandOver& h : {HandOver{0, 1, 2.0}, HandOver{3, 4, 6.0}}) {
        SCOPED_TRACE(h.wagon);
        uint64_t seed = seedForOrder({1, 2, 3});
        auto game = startPuzzle(seed, h.trainToyBefore);
        game->advance(kOpening);
        Jigsaw_puzzle* screen = puzzleOf(*game);
        const int toy = screen->pattern_no;
        for (int i : {1, 2}) {
            ASSERT_TRUE(dragPart(*game, screen, i, Jigsaw_puzzle::targetOf(toy, i)));
            game->advance(kSettle);
        }
        // The last drop: the finger lifts in the frame after the last move.
        std::optional<bw::Vec2> from = pickPoint(screen, 3);
        ASSERT_TRUE(from);
        const bw::Vec2 to = Jigsaw_puzzle::targetOf(toy, 3);
        game->down(from->x, from->y);
        game->move(to.x, to.y);
        const double dropped = game->gameTime();
        game->up(to.x, to.y);
        ASSERT_EQ(screen->placed_count, 3);
        EXPECT_EQ(train_toy, h.wagon);

        game->advance(1.75 - (game->gameTime() - dropped));
        EXPECT_FALSE(game->inputEnabled());
        game->advance(0.1);
        EXPECT_TRUE(game->inputEnabled());
        game->advance(h.leavesAt - 0.1 - (game->gameTime() - dropped));
        EXPECT_EQ(game->screenClass(), "Jigsaw_puzzle");
        ASSERT_TRUE(game->waitForScreen("Level", 0.2));
    }
}

// The prepared pattern screen through the headless harness: what its build lays out, the three
// toy numbers, and touches that change nothing but the position log's counter.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "menus/Level.h"
#include "minigames/Complete_Pattern.h"

#include "scene/Sprite.h"

TEST(CompletePattern, FiveCloudsAndPiecesOnOnePointAndThreeDifferentToys) {
    int redraws = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        GameHarness game(seed);
        game.launch();
        game.clearLog();
        ASSERT_TRUE(game.runScene(&Complete_Pattern::createScene));
        auto* screen = game.screen<Complete_Pattern>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->pattern_kind, 2);
        ASSERT_EQ(screen->piece_count, 5);
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(screen->cloud_sprite[i]->getImageName(), "Complete_toy_Pattern_Cloud.png");
            EXPECT_EQ(screen->piece_sprite[i]->getImageName(), "Complete_toy_Pattern_1.png");
            EXPECT_EQ(screen->cloud_sprite[i]->getPosition(), bw::Vec2(512, 384));
            EXPECT_EQ(screen->piece_sprite[i]->getPosition(), bw::Vec2(512, 384));
            EXPECT_EQ(screen->piece_sprite[i]->getLocalZOrder(), 500);
        }
        EXPECT_EQ(screen->cloud_sprite[6], nullptr);
        EXPECT_EQ(screen->bg_sprite->getImageName(), "Complete_toy_Pattern_Bg.png");
        EXPECT_FALSE(screen->rate_sprite->isVisible());
        EXPECT_FALSE(screen->pattern_sprite->isVisible());

        std::set<int> toys;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_GE(screen->pattern_toy[i], 1);
            EXPECT_LE(screen->pattern_toy[i], 5);
            toys.insert(screen->pattern_toy[i]);
        }
        EXPECT_EQ(toys.size(), 3u);
        // One line per comparison: the third number is compared with the first and the
        // second last, and a redraw starts the comparisons over.
        std::vector<std::string> lines;
        for (const std::string& text : game.logTexts())
            if (text.rfind("Diff_Toy=", 0) == 0 || text.rfind("Same Value =", 0) == 0)
                lines.push_back(text);
        const std::string third = "Diff_Toy=" + std::to_string(screen->pattern_toy[3]);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 1], third);
        EXPECT_EQ(lines[lines.size() - 2], third);
        EXPECT_TRUE(game.hasLog("Diff_Toy=" + std::to_string(screen->pattern_toy[2])));
        redraws += game.countLogContaining("Same Value =");
    }
    EXPECT_GT(redraws, 0) << "no seed drew a number twice";
}

TEST(CompletePattern, KindsThreeAndFourWouldHaveSixPieces) {
    EXPECT_EQ(Complete_Pattern::piecesForKind(1), 5);
    EXPECT_EQ(Complete_Pattern::piecesForKind(2), 5);
    EXPECT_EQ(Complete_Pattern::piecesForKind(3), 6);
    EXPECT_EQ(Complete_Pattern::piecesForKind(4), 6);
}

TEST(CompletePattern, TouchesChangeNothingButTheLogCounter) {
    GameHarness game(5);
    game.launch();
    ASSERT_TRUE(game.runScene(&Complete_Pattern::createScene));
    auto* screen = game.screen<Complete_Pattern>();
    game.frames(2);
    EXPECT_EQ(temp, 1);
    game.audio().clear();
    const size_t children = screen->getChildren().size();
    const int toy1 = screen->pattern_toy[1];
    for (int n = 1; n <= 4; ++n) {
        game.tap(512, 384);  // on the pieces
        game.drag(300, 300, 600, 500, 0.2);
        EXPECT_EQ(temp, 1 + 2 * n);
    }
    game.advance(30);
    EXPECT_EQ(game.screenClass(), "Complete_Pattern");
    EXPECT_EQ(game.scenes().back().screenClass, "Complete_Pattern");
    EXPECT_EQ(screen->getChildren().size(), children);
    EXPECT_EQ(screen->pattern_toy[1], toy1);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(screen->piece_sprite[i]->getPosition(), bw::Vec2(512, 384));
        EXPECT_EQ(screen->piece_sprite[i]->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(game.audio().effectFiles().empty());
    EXPECT_EQ(train_toy, 0);
}

TEST(CompletePattern, NoRouteOfTheLevelProgressionLeadsHere) {
    int count = 0;
    const LevelRoute* routes = Level::routes(&count);
    for (int i = 0; i < count; ++i) EXPECT_STRNE(routes[i].next, "Complete_Pattern");
}

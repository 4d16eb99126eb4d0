// The counting game through the headless harness: slots, the counting rule, the spoken number,
// dimmed toys, and loading the train over several wins.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Count_toys.h"
#include "train/Train_view.h"

#include "scene/Label.h"

namespace {

// A counting game as the level progression shows it: the finished train in front.
std::unique_ptr<GameHarness> startCounting(uint64_t seed, int trainToy = 0) {
    auto game = std::make_unique<GameHarness>(seed);
    game->launch();
    is_trainview_complete = true;
    train_toy = trainToy;
    game->runScene(&Count_toys::createScene);
    return game;
}

// The first seed whose game has `toys` toys (the count is a random draw of the build).
uint64_t seedWithToys(int toys) {
    for (uint64_t seed = 1; seed < 400; ++seed)
        if (startCounting(seed)->screen<Count_toys>()->no_of_toys == toys) return seed;
    return 0;
}

void tapToy(GameHarness& game, Count_toys* screen, int i) {
    bw::Vec2 at = screen->toy_image[i]->getPosition();
    game.tap(at.x, at.y);
}

}  // namespace

TEST(CountToys, CountsEveryToyOnceWithTheRunningNumber) {
    for (int toys : {3, 10}) {
        SCOPED_TRACE(toys);
        uint64_t seed = seedWithToys(toys);
        ASSERT_NE(seed, 0u) << "no seed gives " << toys << " toys";
        auto game = startCounting(seed);
        Count_toys* screen = game->screen<Count_toys>();
        ASSERT_NE(screen, nullptr);

        // Exactly the pictures 1..N, each on its own box, in the slots from the top row.
        std::set<std::pair<int, int>> slots, expected;
        for (int j = 0; j < toys; ++j) expected.insert({100 + 200 * (j % 5), j < 5 ? 558 : 408});
        for (int i = 1; i <= toys; ++i) {
            bw::Sprite* toy = screen->toy_image[i];
            EXPECT_EQ(toy->getImageName(), "Toy_Count_" + std::to_string(i) + ".png");
            EXPECT_EQ(toy->getPosition(), screen->toy_box[i]->getPosition());
            slots.insert(
                {static_cast<int>(toy->getPositionX()), static_cast<int>(toy->getPositionY())});
        }
        EXPECT_EQ(screen->toy_image[toys + 1], nullptr);
        EXPECT_EQ(slots, expected);
        EXPECT_FALSE(screen->num_box->isVisible());
        EXPECT_EQ(screen->num_label->getString(), "");

        // Toy 2 first: the spoken number is the count, not the toy's index.
        int count = 0;
        for (int i : {2, 3}) {
            game->audio().clear();
            tapToy(*game, screen, i);
            ++count;
            EXPECT_EQ(screen->count_no, count);
            EXPECT_EQ(screen->num_label->getString(), std::to_string(count));
            EXPECT_TRUE(screen->num_box->isVisible());
            EXPECT_EQ(screen->toy_image[i]->getOpacity(), 150);
            std::vector<std::string> effects = game->audio().effectFiles();
            ASSERT_FALSE(effects.empty());
            EXPECT_EQ(effects.back(), "Count_" + std::to_string(count) + ".mp3");
            // Other effects are stopped just before the number is spoken.
            auto calls = game->audio().calls;
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[calls.size() - 2].op, "stopAllEffects");

            // Input is off while the toy bounces: a touch on a fresh toy is ignored.
            EXPECT_FALSE(game->inputEnabled());
            if (toys > 3 && i == 2) {
                tapToy(*game, screen, 4);
                EXPECT_EQ(screen->count_no, count);
                EXPECT_EQ(screen->toy_image[4]->getOpacity(), 255);
            }
            game->advance(1.0);
            EXPECT_TRUE(game->inputEnabled());
        }

        // A dimmed toy touched again does nothing.
        game->audio().clear();
        tapToy(*game, screen, 2);
        EXPECT_EQ(screen->count_no, 2);
        EXPECT_TRUE(game->audio().effectFiles().empty());
        EXPECT_TRUE(game->inputEnabled());

        // The rest, toy 1 last: toy 1 is what the train carries, in wagon 1.
        for (int i = 4; i <= toys; ++i) {
            tapToy(*game, screen, i);
            game->advance(1.0);
        }
        tapToy(*game, screen, 1);
        EXPECT_EQ(screen->count_no, toys);
        EXPECT_EQ(train_toy, 1);
        EXPECT_EQ(storedToy(1), "Toy_Count_1.png");
        bw::Sprite* seat = train_count_toys->wagon_toy[1];
        ASSERT_NE(seat, nullptr);
        EXPECT_TRUE(seat->isVisible());
        EXPECT_EQ(seat->getTexture(), screen->toy_image[1]->getTexture());

        // The level progression takes over 1 s later.
        game->advance(0.9);
        EXPECT_EQ(game->screenClass(), "Count_toys");
        EXPECT_TRUE(game->waitForScreen("Level", 0.3));
    }
}

TEST(CountToys, FourWinsFillTheTrainAndTheFourthDrivesItAway) {
    auto game = startCounting(5);
    for (int win = 1; win <= 5; ++win) {
        SCOPED_TRACE(win);
        if (win > 1) game->runScene(&Count_toys::createScene);
        Count_toys* screen = game->screen<Count_toys>();
        ASSERT_NE(screen, nullptr);
        for (int i = 1; i < screen->no_of_toys; ++i) {
            tapToy(*game, screen, i);
            game->advance(1.0);
        }
        tapToy(*game, screen, screen->no_of_toys);
        int wagon = win == 5 ? 1 : win;
        EXPECT_EQ(train_toy, wagon);
        EXPECT_EQ(storedToy(wagon), "Toy_Count_" + std::to_string(screen->no_of_toys) + ".png");

        if (win == 4) {
            // The full train leaves: 1 s wait, 5 s drive, then the hand-over.
            bw::LayerColor* layer = train_count_toys->train_layer;
            game->advance(5.8);
            EXPECT_EQ(game->screenClass(), "Count_toys");
            EXPECT_LT(layer->getPositionX(), -1000);
            EXPECT_TRUE(game->waitForScreen("Level", 0.4));
        } else {
            game->advance(0.9);
            EXPECT_EQ(game->screenClass(), "Count_toys");
            EXPECT_TRUE(game->waitForScreen("Level", 0.3));
        }
    }
}

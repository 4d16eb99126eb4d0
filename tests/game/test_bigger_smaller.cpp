// The size game through the headless harness: both modes, the odd toy, wrong toys wobbling,
// and the frozen state after the right answer.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Bigger_smaller.h"
#include "train/Train_view.h"

#include "scene/Label.h"

namespace {

std::unique_ptr<GameHarness> startSizes(uint64_t seed, int trainToy = 0) {
    auto game = std::make_unique<GameHarness>(seed);
    game->launch();
    train_toy = trainToy;
    game->runScene(&Bigger_smaller::createScene);
    return game;
}

uint64_t seedWithMode(int mode) {
    for (uint64_t seed = 1; seed < 200; ++seed)
        if (startSizes(seed)->screen<Bigger_smaller>()->toy_mode == mode) return seed;
    return 0;
}

void tapToy(GameHarness& game, Bigger_smaller* screen, int i) {
    bw::Vec2 at = screen->toy_image[i]->getPosition();
    game.tap(at.x, at.y);
}

int wrongToy(Bigger_smaller* screen) {
    return screen->target_toy == 1 ? 2 : 1;
}

struct ModeCase {
    int mode;
    const char* prompt;
    const char* picture;
    float oddScale;
};
const ModeCase kModeCases[] = {
    {Bigger_smaller::kSmallerMode, "Touch The Smaller Toy", "Smaller_Toy_", 0.5f},
    {Bigger_smaller::kBiggerMode, "Touch The Bigger Toy", "Bigger_Toy_", 1.5f},
};

}  // namespace

TEST(BiggerSmaller, TitlePicturesAndTheOddToyFollowTheMode) {
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.prompt);
        uint64_t seed = seedWithMode(c.mode);
        ASSERT_NE(seed, 0u);
        auto game = startSizes(seed);
        Bigger_smaller* screen = game->screen<Bigger_smaller>();
        EXPECT_TRUE(is_trainview_complete);
        EXPECT_EQ(screen->prompt_label->getString(), c.prompt);
        std::set<int> xs;
        for (int i = 1; i <= 4; ++i) {
            bw::Sprite* toy = screen->toy_image[i];
            EXPECT_EQ(toy->getImageName(), c.picture + std::to_string(i) + ".png");
            EXPECT_EQ(toy->getTag(), i);
            EXPECT_FLOAT_EQ(toy->getScale(), i == screen->target_toy ? c.oddScale : 1.0f);
            EXPECT_FLOAT_EQ(toy->getPositionY(), 550);
            xs.insert(static_cast<int>(toy->getPositionX()));
        }
        EXPECT_EQ(xs, (std::set<int>{200, 400, 600, 800}));
    }
}

TEST(BiggerSmaller, AWrongToyWobblesSilentlyAndEndsAtTheAverageScale) {
    auto game = startSizes(3);
    Bigger_smaller* screen = game->screen<Bigger_smaller>();
    int wrong = wrongToy(screen);
    bw::Vec2 home = screen->toy_image[wrong]->getPosition();
    game->audio().clear();
    tapToy(*game, screen, wrong);
    game->advance(0.3);
    tapToy(*game, screen, wrong);  // again while the first wobble still runs
    EXPECT_TRUE(game->inputEnabled());
    game->advance(0.7);
    EXPECT_LT(screen->toy_image[wrong]->getScale(), 1.0f);
    game->advance(1.5);
    EXPECT_FLOAT_EQ(screen->toy_image[wrong]->getScale(), 1.0f);
    EXPECT_NEAR(screen->toy_image[wrong]->getPositionY(), home.y, 1e-3);
    EXPECT_TRUE(game->audio().effectFiles().empty());
    EXPECT_EQ(train_toy, 0);
    EXPECT_EQ(game->screenClass(), "Bigger_smaller");
}

TEST(BiggerSmaller, AfterTheRightToyNothingReactsAnyMore) {
    // Wagon 4 is next, so the scene stays 6 s and input comes back on in between.
    auto game = startSizes(4, 3);
    Bigger_smaller* screen = game->screen<Bigger_smaller>();
    int target = screen->target_toy;
    game->audio().clear();
    tapToy(*game, screen, target);
    EXPECT_FALSE(game->inputEnabled());
    EXPECT_EQ(game->audio().effectFiles().back(), "Tap.mp3");
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(screen->toy_image[i]->getOpacity(), i == target ? 254 : 150);
    EXPECT_EQ(train_toy, 4);
    const char* picture =
        screen->toy_mode == Bigger_smaller::kSmallerMode ? "Smaller_Toy_" : "Bigger_Toy_";
    EXPECT_EQ(storedToy(4), picture + std::to_string(target) + ".png");
    EXPECT_EQ(train_biggerSmaller->wagon_toy[4]->getTexture(),
              screen->toy_image[target]->getTexture());

    game->advance(1.2);
    EXPECT_TRUE(game->inputEnabled());
    game->audio().clear();
    for (int i = 1; i <= 4; ++i) {
        tapToy(*game, screen, i);
        EXPECT_EQ(screen->toy_image[i]->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(game->audio().effectFiles().empty());
    EXPECT_EQ(train_toy, 4);
    EXPECT_TRUE(game->waitForScreen("Level", 5.5));
}

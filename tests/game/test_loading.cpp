// The loading screen: the landscape on its 768 x 1024 grid, the home screen exactly 10 s after
// the build whatever the child does, and the back key asking the host to leave.

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "menus/Loading_Screen.h"

#include "scene/Sprite.h"

namespace {

constexpr int kFramesTo10s = 600;

TEST(LoadingScreen, HomeScreenComesAt10sWhateverIsTapped) {
    GameHarness game(3);
    game.launch();
    ASSERT_EQ(game.screenClass(), "Loading_Screen");

    // Taps all over the screen, including where the title and the children are.
    const float taps[][2] = {{512, 384}, {512, 600}, {856, 172}, {180, 172}, {10, 10}};
    int frame = 0;
    for (const auto& t : taps) {
        game.tap(t[0], t[1]);
        game.advance(1.0);
        frame += 2 + 60;
    }
    game.frames(kFramesTo10s - 2 - frame);
    EXPECT_EQ(game.screenClass(), "Loading_Screen");
    game.frames(4);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    ASSERT_EQ(game.scenes().size(), 2u);
    EXPECT_EQ(game.scenes()[1].screenClass, "Main_Screen");
    EXPECT_EQ(game.scenes()[1].transition, "");
    EXPECT_EQ(game.countLogContaining("x= "), 5);
}

TEST(LoadingScreen, BackKeyAsksTheHostAndTheHomeScreenStillComes) {
    GameHarness game(3);
    game.launch();
    game.advance(2.0);
    game.back();
    EXPECT_TRUE(game.hasLog("You pressed back button"));
    EXPECT_EQ(game.host().callCount("extiDialog"), 1);
    EXPECT_EQ(game.screenClass(), "Loading_Screen");
    EXPECT_TRUE(game.waitForScreen("Main_Screen", 8.1));
    EXPECT_GT(game.gameTime(), 9.9);
}

TEST(LoadingScreen, LandscapeOnItsGrid) {
    GameHarness game(3);
    game.launch();
    auto* screen = game.screen<Loading_Screen>();
    ASSERT_NE(screen, nullptr);
    // The grid point (384, 512) is the centre of the canvas.
    EXPECT_FLOAT_EQ(screen->background->getPositionX(), 512);
    EXPECT_FLOAT_EQ(screen->background->getPositionY(), 384);
    EXPECT_EQ(screen->getAnchorPoint(), bw::Vec2(0.5f, 1.0f));
    // Title above the window until 2 s, in place at (384, 800) on the grid from 4 s.
    EXPECT_FLOAT_EQ(screen->title->getPositionY(), 1500 * 0.75f);
    EXPECT_FLOAT_EQ(screen->loading_picture->getScaleX(), 0);
    game.advance(1.9);
    EXPECT_FLOAT_EQ(screen->title->getPositionY(), 1500 * 0.75f);
    EXPECT_FLOAT_EQ(screen->loading_picture->getScaleX(), 0);
    game.advance(2.2);
    EXPECT_FLOAT_EQ(screen->title->getPositionY(), 600);
    EXPECT_FLOAT_EQ(screen->title->getPositionX(), 512);
    // The girl has walked in by 4 s, the loading picture has grown by 6 s.
    EXPECT_NEAR(screen->girl->getPositionX(), 135.414459f * 4 / 3, 1e-3);
    EXPECT_NEAR(screen->boy->getPositionX(), 642.574829f * 4 / 3, 1e-3);
    game.advance(2.0);
    EXPECT_FLOAT_EQ(screen->loading_picture->getScaleX(), 1);
    // Trees rock about their foot.
    EXPECT_EQ(screen->tree2->getAnchorPoint(), bw::Vec2(0.5f, 0));
}

TEST(LoadingScreen, BirdsRestartFromTheirReturnPoints) {
    GameHarness game(3);
    game.launch();
    auto* screen = game.screen<Loading_Screen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_NEAR(screen->bird1->getPositionX(), -30 * 4.0f / 3, 1e-3);
    // Bird 1 crosses in 5 s, hides, and flies back to (-210, 650) in 0.1 s.
    game.advance(5.05);
    EXPECT_FALSE(screen->bird1->isVisible());
    game.advance(0.07);
    // Back on the return point, a frame or two into its next crossing (about 4 points a frame).
    EXPECT_TRUE(screen->bird1->isVisible());
    EXPECT_NEAR(screen->bird1->getPositionX(), -210 * 4.0f / 3, 10);
    EXPECT_NEAR(screen->bird1->getPositionY(), 650 * 0.75f, 3);
    EXPECT_EQ(screen->bird3->getImageName().rfind("Bird-", 0), 0u);
}

}  // namespace

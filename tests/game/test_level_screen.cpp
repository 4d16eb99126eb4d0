// The level screen through the headless harness: the reset of the progression, the lock of the
// third engine, the three spots, the 2 s before the train game, and the ways home.

#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "menus/Level_Screen.h"
#include "menus/Rate_Us_Popup_screen.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

// Centres of the three spots a child taps.
const bw::Vec2 kSpot[] = {
    {}, {491.035736f, 442.9034f}, {692.703979f, 437.9116f}, {906.352478f, 441.9051f}};

int effectCount(const GameHarness& game, const std::string& file) {
    int n = 0;
    for (const std::string& played : game.audio().effectFiles()) n += played == file;
    return n;
}

int popupsOn(Level_Screen* screen) {
    int popups = 0;
    for (bw::Node* child : screen->getChildren())
        if (dynamic_cast<Rate_Us_Popup_screen*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), 10000);
            ++popups;
        }
    return popups;
}

TEST(LevelScreen, EnteringRestartsTheProgressionAndEmptiesTheTrainButKeepsTrainToy) {
    GameHarness game(5);
    level_stack = 6;
    level_no = 2;
    is_trainview_complete = true;
    train_toy = 3;
    for (int n = 1; n <= 4; ++n) storeString(stored_key::image_toy_no(n), "Toy_Count_2.png");
    storeString(stored_key::image_toy_no(5), "Toy_Count_5.png");

    ASSERT_TRUE(game.startScreen("Level_Screen"));
    EXPECT_EQ(level_stack, 1);
    EXPECT_EQ(level_no, 1);
    EXPECT_FALSE(is_trainview_complete);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(storedToy(n), "") << "wagon " << n;
    EXPECT_EQ(storedToy(5), "Toy_Count_5.png");
    EXPECT_EQ(train_toy, 3);
}

TEST(LevelScreen, TheLockShowsForTheFirstFrameOnly) {
    GameHarness game(5);
    storeInt(stored_key::kLevelOpen, 3);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    auto* screen = game.screen<Level_Screen>();
    ASSERT_NE(screen, nullptr);
    // A stored level_open of 3 opens every engine, but the third stays dimmed under its lock.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(game.hasLog("Quillon no of lelvel open " + std::to_string(n)));
    EXPECT_EQ(screen->engine_sprite[1]->getOpacity(), 255);
    EXPECT_EQ(screen->engine_sprite[3]->getOpacity(), 150);
    EXPECT_FLOAT_EQ(screen->lock_sprite->getPositionX(), 453.098145f);
    EXPECT_EQ(get_rateus_item, 0);

    game.frames(1);
    EXPECT_EQ(screen->engine_sprite[3]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(screen->lock_sprite->getPositionX(), 2000);
    EXPECT_EQ(get_rateus_item, 2);
    EXPECT_TRUE(game.hasLog("4.1"));
    EXPECT_TRUE(game.hasLog("5"));
    game.frames(3);
    EXPECT_EQ(game.countLog("4.1"), 1);
    EXPECT_FALSE(screen->isScheduled("lockopen"));
}

TEST(LevelScreen, WithoutLevelOpenNoEngineIsLogged) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    EXPECT_EQ(game.countLogContaining("no of lelvel open"), 0);
}

TEST(LevelScreen, TheThirdSpotInTheFirstFrameOpensThePopupOnly) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    auto* screen = game.screen<Level_Screen>();
    game.tap(kSpot[3].x, kSpot[3].y);
    EXPECT_EQ(popupsOn(screen), 1);
    EXPECT_EQ(screen->chosen_level, 3);
    EXPECT_EQ(Character_no, 0);
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_EQ(effectCount(game, "Tap.mp3"), 1);
    EXPECT_EQ(effectCount(game, "spa_glitter.mp3"), 0);
    game.advance(3);
    EXPECT_EQ(game.screenClass(), "Level_Screen");
}

class LevelScreenSpot : public ::testing::TestWithParam<int> {};

TEST_P(LevelScreenSpot, StartsTheTrainGameWithThatDriverTwoSecondsLater) {
    int spot = GetParam();
    GameHarness game(5);
    level_stack = 4;
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    auto* screen = game.screen<Level_Screen>();
    game.frames(1);  // the lock opens

    game.down(kSpot[spot].x, kSpot[spot].y);
    double tapped = game.gameTime();
    EXPECT_EQ(Character_no, spot);
    EXPECT_EQ(screen->chosen_level, spot);
    EXPECT_EQ(popupsOn(screen), 0);
    EXPECT_FLOAT_EQ(screen->celebration_x, kSpot[spot].x);
    EXPECT_FLOAT_EQ(screen->celebration_y, kSpot[spot].y);
    EXPECT_NE(screen->celebration_effect, nullptr);
    EXPECT_EQ(effectCount(game, "spa_glitter.mp3"), 1);
    EXPECT_FALSE(game.inputEnabled());

    // While input is off, neither the other spots nor the back key do anything.
    game.up(kSpot[spot].x, kSpot[spot].y);
    int other = spot == 1 ? 2 : 1;
    game.tap(kSpot[other].x, kSpot[other].y);
    game.back();
    EXPECT_EQ(Character_no, spot);
    EXPECT_FALSE(game.hasLog("You pressed back button"));
    game.advance(1.9 - (game.gameTime() - tapped));
    EXPECT_EQ(game.screenClass(), "Level_Screen");
    EXPECT_FALSE(game.inputEnabled());

    ASSERT_TRUE(game.waitForScreen("Train_view", 0.2));
    EXPECT_NEAR(game.gameTime() - tapped, 2.0, 0.05);
    EXPECT_EQ(game.scenes().back().transition, "");
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_EQ(level_stack, 1);
}

INSTANTIATE_TEST_SUITE_P(EachSpot, LevelScreenSpot, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Spot" + std::to_string(info.param);
                         });

TEST(LevelScreen, ATapOutsideTheSpotsDoesNothing) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    game.frames(1);
    const bw::Vec2 misses[] = {{300, 100}, {600, 440}, {800, 300}, {1000, 600}, {410, 442}};
    for (bw::Vec2 p : misses) game.tap(p.x, p.y);
    game.advance(3);
    EXPECT_EQ(game.screenClass(), "Level_Screen");
    EXPECT_EQ(Character_no, 0);
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_EQ(effectCount(game, "spa_glitter.mp3"), 0);
    // The position log names the level array with its index, which stays 1.
    EXPECT_EQ(game.countLogContaining("image_level[1]"), 5);
}

TEST(LevelScreen, TheBackKeyFadesToTheMainScreenWithoutAnAdvertisement) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    game.frames(1);
    game.back();
    EXPECT_TRUE(game.hasLog("You pressed back button"));
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    EXPECT_EQ(game.scenes().back().transition, "fade");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 0.3f);
    EXPECT_EQ(game.host().callCount("showFullAd"), 0);
}

TEST(LevelScreen, TheHomeButtonWipesToTheMainScreen) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    game.frames(1);
    game.tap(100.303284f, 687.69812f);
    EXPECT_EQ(effectCount(game, "Tap.mp3"), 1);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    EXPECT_EQ(game.scenes().back().transition, "radial_cw");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 1.0f);
}

TEST(LevelScreen, EnginesHopAndEyesBlink) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Level_Screen"));
    auto* screen = game.screen<Level_Screen>();
    float restY = screen->engine_sprite[1]->getPositionY();
    game.advance(0.5 + 1.0 / 6);  // in the air during the first of three hops
    EXPECT_GT(screen->engine_sprite[1]->getPositionY(), restY + 1);
    game.advance(1.0);  // resting again
    EXPECT_NEAR(screen->engine_sprite[1]->getPositionY(), restY, 0.01);

    // Each eye: closed for 0.2 s, then open for 1.6 s.
    game.advance(1.8 * 3 - game.gameTime() + 0.1);
    EXPECT_EQ(screen->eye_sprite[2]->getImageName(), "Level-charactor-2-eye_2.png");
    game.advance(0.2);
    EXPECT_EQ(screen->eye_sprite[2]->getImageName(), "Level-charactor-2-eye_1.png");
    // Characters ride their engines, drawn above them, eyes above the characters.
    EXPECT_EQ(screen->character_sprite[1]->getParent(), screen->engine_sprite[1]);
    EXPECT_EQ(screen->eye_sprite[1]->getParent(), screen->engine_sprite[1]);
    EXPECT_FLOAT_EQ(screen->eye_sprite[3]->getPositionX(), 225.4726f);
}

}  // namespace

// Seen from the screen a wipe leads to: while the wipe runs a tap does nothing, and once it is
// over the level screen answers the child's first tap.
TEST(LevelScreen, InputComesBackWhenTheWipeFromAGameEnds) {
    GameHarness game(5);
    ASSERT_TRUE(game.startScreen("Count_toys"));
    game.advance(1.5);
    game.tap(80.303284f, 687.69812f);  // the level button
    game.frames(2);
    ASSERT_TRUE(game.inTransition());
    ASSERT_EQ(game.screenClass(), "Level_Screen");
    game.tap(kSpot[1].x, kSpot[1].y);
    EXPECT_EQ(effectCount(game, "spa_glitter.mp3"), 0);

    ASSERT_TRUE(game.waitForScreen("Level_Screen", 1.5));
    EXPECT_TRUE(game.inputEnabled());
    game.tap(kSpot[1].x, kSpot[1].y);
    EXPECT_EQ(effectCount(game, "spa_glitter.mp3"), 1);
    EXPECT_NE(game.screen<Level_Screen>()->celebration_effect, nullptr);
}

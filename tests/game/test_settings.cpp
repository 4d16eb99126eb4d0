// The settings panels: the fan-out and fold-back of the stacked buttons, the 1 s pause after
// every tap, the sound switch (volumes only), the host calls, and the play-area variant.

#include <gtest/gtest.h>

#include <cmath>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "menus/Baby_setting_panel.h"
#include "menus/Setting_Playarea.h"

#include "audio/AudioEngine.h"
#include "scene/Menu.h"

namespace {

// A panel shown alone sits at (0, 0): its stacked buttons are at (100, 100) on the canvas,
// fanned out downwards at (100, 100 - 100 (i - 1)).
constexpr float kStackX = 100, kStackY = 100;

class PanelTest : public ::testing::Test {
protected:
    template <class Panel>
    Panel* show() {
        game.launch();
        EXPECT_TRUE(game.runScene([] { return Panel::createScene(); }));
        game.frames(1);
        return game.screen<Panel>();
    }
    int taps() const {
        int n = 0;
        for (const std::string& f : game.audio().effectFiles()) n += f == "Tap.mp3" ? 1 : 0;
        return n;
    }
    static bw::Vec2 at(SettingsPanel* panel, int tag) { return panel->menus[tag]->getPosition(); }

    GameHarness game{2};
};

TEST_F(PanelTest, FanOutMovesEachButtonFurtherAndSlowerThenFoldsBackExactly) {
    auto* panel = show<Baby_setting_panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->button_count, 5);
    EXPECT_EQ(panel->direction, 1);
    // Stacked with the settings button on top (added last).
    EXPECT_EQ(panel->getChildren().back(), panel->menus[SettingsPanel::kSettings]);

    game.tap(kStackX, kStackY);
    EXPECT_TRUE(panel->is_open);
    EXPECT_EQ(taps(), 1);
    // Menu i moves 100 (i - 1) points down over 0.5 + 0.2 (i - 1) s, overshooting on the way.
    game.advance(0.7 - 0.1);
    EXPECT_GT(std::fabs(at(panel, 2).y - 0), 0.5f);  // menu 2 still moving
    game.advance(0.2);
    EXPECT_NEAR(at(panel, 2).y, 0, 1e-3);
    EXPECT_GT(std::fabs(at(panel, 5).y - (-300)), 0.5f);  // menu 5 takes 1.3 s
    game.advance(0.6);
    const float expectedY[] = {0, 100, 0, -100, -200, -300};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(at(panel, i).x, kStackX, 1e-3) << i;
        EXPECT_NEAR(at(panel, i).y, expectedY[i], 1e-3) << i;
    }

    game.tap(kStackX, kStackY);
    EXPECT_FALSE(panel->is_open);
    game.advance(1.4);
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(at(panel, i).y, kStackY, 1e-3) << i;
}

TEST_F(PanelTest, ASecondTapWithin1sIsIgnored) {
    auto* panel = show<Baby_setting_panel>();
    game.tap(kStackX, kStackY);
    game.advance(0.8);
    game.tap(kStackX, kStackY);
    EXPECT_TRUE(panel->is_open);
    EXPECT_EQ(taps(), 1);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(panel->menus[i]->isEnabled()) << i;
    game.advance(0.3);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(panel->menus[i]->isEnabled()) << i;
    game.tap(kStackX, kStackY);
    EXPECT_FALSE(panel->is_open);
}

TEST_F(PanelTest, HostButtonsBounceAndCallTheHost) {
    struct Case {
        int tag;
        const char* method;
        const char* line;
        int tapSounds;
    };
    const Case cases[] = {
        {SettingsPanel::kSecond, "rateUs", "RATE US", 1},
        {SettingsPanel::kMore, "moreGames", "More_games", 1},
        {SettingsPanel::kShare, "shareApp", nullptr, 2},
    };
    for (const Case& c : cases) {
        auto* panel = show<Baby_setting_panel>();
        game.tap(kStackX, kStackY);
        game.advance(1.5);
        game.audio().clear();
        game.clearLog();
        bw::Vec2 p = at(panel, c.tag);
        game.tap(p.x, p.y);
        EXPECT_EQ(game.host().callCount(c.method), 1) << c.method;
        if (c.line) {
            EXPECT_TRUE(game.hasLog(c.line)) << c.line;
        }
        EXPECT_EQ(taps(), c.tapSounds) << c.method;
        game.host().clear();
        game.advance(1.0);
        // The bounce ends at the button's own scale.
        EXPECT_FLOAT_EQ(panel->menus[c.tag]->getChildren().front()->getScaleX(), 1.0f);
    }
}

TEST_F(PanelTest, BuildingWithMusicOnResumesItAtVolume0_3) {
    game.launch();
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0.5f);
    game.runScene([] { return Baby_setting_panel::createScene(); });
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume, 1.0f);
    EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), 1u);
    EXPECT_EQ(game.screen<Baby_setting_panel>()->sound_item->getImageName(),
              "Setting_Sound-On.png");
}

TEST_F(PanelTest, SoundOffStaysSilentThroughBackgroundAndForeground) {
    auto* panel = show<Baby_setting_panel>();
    game.tap(kStackX, kStackY);
    game.advance(1.5);
    bw::Vec2 sound = at(panel, SettingsPanel::kSound);

    game.tap(sound.x, sound.y);
    EXPECT_FALSE(is_music_on);
    EXPECT_EQ(panel->sound_item->getImageName(), "Setting_Sound-Off.png");
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume, 0);
    EXPECT_TRUE(game.audio().musicPlaying);  // still running, silently

    game.background();
    game.foreground();
    EXPECT_TRUE(game.audio().musicPaused);
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0);

    // Switched on again: the volumes come back, the paused music stays paused.
    game.advance(1.1);
    game.audio().clear();
    game.tap(sound.x, sound.y);
    EXPECT_TRUE(is_music_on);
    EXPECT_EQ(panel->sound_item->getImageName(), "Setting_Sound-On.png");
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume, 1.0f);
    EXPECT_EQ(taps(), 2);
    EXPECT_TRUE(game.audio().musicPaused);

    // The next panel built resumes it.
    game.runScene([] { return Baby_setting_panel::createScene(); });
    EXPECT_FALSE(game.audio().musicPaused);
}

TEST_F(PanelTest, PanelBuiltWithSoundOffShowsTheOffButtonAndMutes) {
    game.launch();
    is_music_on = false;
    game.runScene([] { return Baby_setting_panel::createScene(); });
    EXPECT_EQ(game.screen<Baby_setting_panel>()->sound_item->getImageName(),
              "Setting_Sound-Off.png");
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume, 0);
}

TEST_F(PanelTest, PlayAreaPanelOnlyFlipsWithoutADirectionAndFansAsTheGlobalSays) {
    auto* panel = show<Setting_Playarea>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->second_item->getImageName(), "Setting_Menu.png");
    game.tap(kStackX, kStackY);
    game.advance(1.5);
    EXPECT_TRUE(panel->is_open);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(at(panel, i), bw::Vec2(kStackX, kStackY)) << i;
    game.tap(kStackX, kStackY);
    EXPECT_FALSE(panel->is_open);

    setting_panel_open_mode = 3;  // right
    game.advance(1.1);
    game.tap(kStackX, kStackY);
    game.advance(1.5);
    EXPECT_NEAR(at(panel, 5).x, kStackX + 400, 1e-3);
    EXPECT_NEAR(at(panel, 5).y, kStackY, 1e-3);
}

TEST_F(PanelTest, PlayAreaMenuButtonLeadsToTheLevelScreen) {
    auto* panel = show<Setting_Playarea>();
    setting_panel_open_mode = 2;  // up
    game.tap(kStackX, kStackY);
    game.advance(1.5);
    bw::Vec2 menu = at(panel, SettingsPanel::kSecond);
    EXPECT_NEAR(menu.y, kStackY + 100, 1e-3);
    game.tap(menu.x, menu.y);
    game.advance(0.4);
    EXPECT_EQ(game.screenClass(), "Setting_Playarea");
    game.advance(0.2);
    ASSERT_EQ(game.screenClass(), "Level_Screen");
    EXPECT_EQ(game.scenes().back().transition, "radial_cw");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 0.3f);

    // Its share button plays the tap sound only once.
    panel = show<Setting_Playarea>();
    setting_panel_open_mode = 1;
    game.tap(kStackX, kStackY);
    game.advance(1.5);
    game.audio().clear();
    bw::Vec2 share = at(panel, SettingsPanel::kShare);
    game.tap(share.x, share.y);
    EXPECT_EQ(game.host().callCount("shareApp"), 1);
    EXPECT_EQ(taps(), 1);
}

TEST_F(PanelTest, HomeScreenPanelFansOutDownFromItsCorner) {
    game.launch();
    ASSERT_TRUE(game.runScene([] { return createScreenScene("Main_Screen"); }));
    game.advance(0.5 + 1.3 + 0.2);
    ASSERT_NE(Mainscreen_setting, nullptr);
    // The panel stands at (840, 600): its column runs from (940, 700) down to (940, 300).
    for (int i = 1; i <= 5; ++i) {
        bw::Vec2 p = Mainscreen_setting->convertToWorldSpace(at(Mainscreen_setting, i));
        EXPECT_NEAR(p.x, 940, 1e-3) << i;
        EXPECT_NEAR(p.y, 800 - 100 * i, 1e-3) << i;
    }
}

}  // namespace

// The home screen: the title from the stored language or the device's, a new driver at every
// build, input off for the first second, the touch rules in their order, the video button, the
// back key, and the home-screen look of the train.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "ScopedEnv.h"
#include "app/DeviceLanguage.h"
#include "app/Globals.h"
#include "menus/Baby_setting_panel.h"
#include "menus/Description_Screen.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"

#include "platform/DeviceLocale.h"
#include "platform/sdl/SdlLocale.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace {

constexpr float kPlayX = 512, kPlayY = 360;
constexpr float kTitleX = 512, kTitleY = 630;
constexpr float kVideoX = 80, kVideoY = 530;

class MainScreenTest : public ::testing::Test {
protected:
    void TearDown() override { setDeviceLanguage(std::nullopt); }

    Main_Screen* start(DeviceLanguage device = DeviceLanguage::English) {
        setDeviceLanguage(device);
        EXPECT_TRUE(game.startScreen("Main_Screen"));
        return game.screen<Main_Screen>();
    }
    int effectsNamed(const std::string& file) const {
        int n = 0;
        for (const std::string& f : game.audio().effectFiles()) n += f == file ? 1 : 0;
        return n;
    }

    GameHarness game{5};
};

TEST_F(MainScreenTest, FirstRunTitleFollowsTheDeviceLanguage) {
    struct Case {
        DeviceLanguage device;
        const char* title;
    };
    const Case cases[] = {
        {DeviceLanguage::English, "Language_title_3.png"},
        {DeviceLanguage::Arabic, "Language_title_1.png"},
        {DeviceLanguage::Spanish, "Language_title_11.png"},
        {DeviceLanguage::Italian, "Language_title_3.png"},
        {DeviceLanguage::Portuguese, "Language_title_3.png"},
        {DeviceLanguage::Japanese, "Language_title_8.png"},
        {DeviceLanguage::Russian, "Language_title_10.png"},
    };
    for (const Case& c : cases) {
        Main_Screen* screen = start(c.device);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->title_sprite, nullptr);
        EXPECT_EQ(screen->title_sprite->getImageName(), c.title) << static_cast<int>(c.device);
        EXPECT_FLOAT_EQ(screen->title_sprite->getPositionY(), kTitleY);
    }
    EXPECT_FALSE(game.hasLog("lockopen"));
}

TEST_F(MainScreenTest, StoredLanguageWinsOverTheDevice) {
    storeInt(stored_key::kSetLanguage, 5);
    Main_Screen* screen = start(DeviceLanguage::Arabic);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title_sprite->getImageName(), "Language_title_5.png");
    EXPECT_TRUE(game.hasLog("lockopen"));
    EXPECT_TRUE(game.hasLog("ID0"));

    // A stored number outside 1 to 11 counts as none chosen.
    storeInt(stored_key::kSetLanguage, 12);
    screen = start(DeviceLanguage::Arabic);
    EXPECT_EQ(screen->title_sprite->getImageName(), "Language_title_1.png");
}

TEST_F(MainScreenTest, TouchesAndKeysInTheFirstSecondDoNothing) {
    start();
    game.advance(0.3);
    game.tap(kPlayX, kPlayY);
    game.tap(kVideoX, kVideoY);
    game.advance(0.5);
    game.tap(kPlayX, kPlayY);
    game.back();
    EXPECT_EQ(effectsNamed("PLay_button.wav"), 0);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 0);
    EXPECT_EQ(game.host().callCount("extiDialog"), 0);
    EXPECT_EQ(game.scenes().size(), 1u + 1u);  // the loading screen, then this one

    game.advance(0.3);  // past 1 s: input is back
    game.back();
    EXPECT_EQ(game.host().callCount("extiDialog"), 1);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    game.tap(kPlayX, kPlayY);
    EXPECT_EQ(effectsNamed("PLay_button.wav"), 1);
    ASSERT_TRUE(game.waitForScreen("Level_Screen", 2));
    EXPECT_EQ(game.scenes().back().transition, "radial_cw");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 1.0f);
}

// However the home screen is reached, its first second is its own: a transition that ends
// sooner must not switch input back on under it.
TEST(MainScreenArrival, TheFirstSecondHoldsAfterEveryKindOfArrival) {
    struct Arrival {
        const char* from;
        double settle;  // seconds until the screen it comes from takes input
        std::function<void(GameHarness&)> leave;
        const char* transition;
    };
    const Arrival arrivals[] = {
        {"Loading_Screen", 0, [](GameHarness& game) { game.advance(9.9); }, ""},
        {"Level_Screen", 0.1, [](GameHarness& game) { game.back(); }, "fade"},
        {"Level_Screen", 0.1,
         [](GameHarness& game) { game.screen<Level_Screen>()->home_clicked(nullptr); },
         "radial_cw"},
        {"Description_Screen", 1.1,
         [](GameHarness& game) { game.screen<Description_Screen>()->home_clicked(nullptr); },
         "fade_tr"},
    };
    for (const Arrival& arrival : arrivals) {
        SCOPED_TRACE(arrival.transition);
        GameHarness game(5);
        ASSERT_TRUE(game.startScreen(arrival.from));
        game.advance(arrival.settle);
        arrival.leave(game);
        while (game.screenClass() != "Main_Screen") game.frames(1);
        const double built = game.gameTime();
        EXPECT_EQ(game.scenes().back().transition, arrival.transition);
        game.host().clear();

        // Play button and back key, again and again through the first second.
        while (game.gameTime() - built < 0.9) {
            game.tap(kPlayX, kPlayY);
            game.back();
            game.advance(0.05);
        }
        // (the settings panel fans out with its own tap sound at half a second)
        const auto played = [&game](const std::string& file) {
            const std::vector<std::string> effects = game.audio().effectFiles();
            return std::count(effects.begin(), effects.end(), file);
        };
        EXPECT_EQ(played("PLay_button.wav"), 0);
        EXPECT_EQ(game.host().callCount("extiDialog"), 0);
        EXPECT_EQ(game.screenClass(), "Main_Screen");

        game.advance(1.05 - (game.gameTime() - built));
        game.tap(kPlayX, kPlayY);
        EXPECT_EQ(played("PLay_button.wav"), 1);
        EXPECT_TRUE(game.waitForScreen("Level_Screen", 2));
    }
}

TEST_F(MainScreenTest, SpinningPlayButtonAnswersWithinItsTurnedBox) {
    // The button turns once every 4 s; its box grows while it stands at a slant. A point 0.6
    // of its width right of its centre is outside the upright box and inside the slanted one.
    Main_Screen* screen = start();
    ASSERT_NE(screen->play_button, nullptr);
    const float x = kPlayX + 0.6f * screen->play_button->getContentSize().width;
    game.advance(1.1);  // about 100 degrees: nearly upright
    game.tap(x, kPlayY);
    EXPECT_EQ(effectsNamed("PLay_button.wav"), 0);
    game.advance(0.4);  // about 135 degrees: a slant
    game.tap(x, kPlayY);
    EXPECT_EQ(effectsNamed("PLay_button.wav"), 1);
    EXPECT_TRUE(game.waitForScreen("Level_Screen", 2));
}

TEST_F(MainScreenTest, TitleSpinTurnsInputOffFor1_5s) {
    Main_Screen* screen = start();
    game.advance(1.1);
    game.tap(kTitleX, kTitleY);
    EXPECT_FALSE(game.inputEnabled());
    game.advance(1.0);
    // Within 1.5 s of the spin: the title, the video button and the play button are ignored.
    game.tap(kTitleX, kTitleY);
    game.tap(kVideoX, kVideoY);
    game.tap(kPlayX, kPlayY);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 0);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    game.advance(0.5);
    EXPECT_TRUE(game.inputEnabled());
    game.tap(kVideoX, kVideoY);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 1);
    ASSERT_NE(screen->title_sprite, nullptr);
}

TEST_F(MainScreenTest, VideoButtonAsksTheHostThenIgnoresTouchesFor0_8s) {
    start();
    game.advance(1.1);
    game.audio().clear();
    game.tap(kVideoX, kVideoY);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 1);
    EXPECT_TRUE(game.hasLog("Video_ad"));
    EXPECT_EQ(effectsNamed("Tap.mp3"), 1);
    game.advance(0.5);
    game.tap(kVideoX, kVideoY);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 1);
    game.advance(0.4);
    game.tap(kVideoX, kVideoY);
    EXPECT_EQ(game.host().callCount("displayVideoAds"), 2);
}

TEST_F(MainScreenTest, PanelOpensByItselfAndTheTitleSpinsAtHalfASecond) {
    Main_Screen* screen = start();
    ASSERT_NE(Mainscreen_setting, nullptr);
    EXPECT_EQ(Mainscreen_setting->getParent(), screen);
    EXPECT_EQ(Mainscreen_setting->getLocalZOrder(), 100);
    EXPECT_FALSE(Mainscreen_setting->is_open);
    game.advance(0.45);
    EXPECT_FALSE(Mainscreen_setting->is_open);
    game.advance(0.1);
    EXPECT_TRUE(Mainscreen_setting->is_open);
    EXPECT_EQ(effectsNamed("Tap.mp3"), 1);
    EXPECT_FALSE(game.inputEnabled());
}

TEST_F(MainScreenTest, EveryBuildPicksADriverAndTheHomeTrainRollsIn) {
    std::set<int> drivers;
    for (int i = 0; i < 12; ++i) {
        start();
        EXPECT_GE(Character_no, 1);
        EXPECT_LE(Character_no, 3);
        drivers.insert(Character_no);
    }
    EXPECT_GT(drivers.size(), 1u);

    Main_Screen* screen = start();
    ASSERT_NE(screen->train.train_layer, nullptr);
    EXPECT_FLOAT_EQ(screen->train.train_layer->getPositionX(), 1100);
    EXPECT_EQ(screen->train.wagon_sprite[3]->getImageName(), "TrainView_Color_Wagon_3.png");
    EXPECT_TRUE(screen->train.wagon_window[3]->isVisible());
    EXPECT_FALSE(screen->train.wagon_toy[3]->isVisible());
    game.advance(3.1);
    EXPECT_FLOAT_EQ(screen->train.train_layer->getPositionX(), 0);

    // After a train game has been won the train stands in place at once.
    is_trainview_complete = true;
    screen = start();
    game.frames(2);
    EXPECT_FLOAT_EQ(screen->train.train_layer->getPositionX(), 0);
}

TEST(DeviceLanguage, LocaleNames) {
    EXPECT_EQ(languageOfLocale("ar_EG.UTF-8"), DeviceLanguage::Arabic);
    EXPECT_EQ(languageOfLocale("zh_CN.GB18030"), DeviceLanguage::Chinese);
    EXPECT_EQ(languageOfLocale("de"), DeviceLanguage::German);
    EXPECT_EQ(languageOfLocale("pt_BR@euro"), DeviceLanguage::Portuguese);
    EXPECT_EQ(languageOfLocale("ES-es"), DeviceLanguage::Spanish);
    EXPECT_EQ(languageOfLocale("C"), DeviceLanguage::English);
    EXPECT_EQ(languageOfLocale(""), DeviceLanguage::English);
    EXPECT_EQ(languageOfLocale("sw_KE"), DeviceLanguage::Other);
}

// The device's language is the first of the platform's preferred locales, read through SDL as
// on the phone; on Linux SDL takes them from LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that
// order, and its preferred-locales hint stands over them.
TEST(DeviceLanguage, FirstPreferredLocaleThroughSdl) {
    setDeviceLanguage(std::nullopt);
    bw::setLocaleSource(nullptr);
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::English);  // no platform: none known
    bw::setLocaleSource(bw::sdlPreferredLocales);
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::French);
    all.set("ru_RU.UTF-8");
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::Russian);
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "ar_EG,en_GB");
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::Arabic);
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
    setDeviceLanguage(DeviceLanguage::Japanese);
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::Japanese);
    setDeviceLanguage(std::nullopt);
    all.set(nullptr);
    messages.set(nullptr);
    lang.set(nullptr);
    EXPECT_EQ(getCurrentLanguage(), DeviceLanguage::English);
    bw::setLocaleSource(nullptr);
}

}  // namespace

// The language chooser over the home screen: modal backdrop, buttons shown at 1 s and the close
// button at 2 s, a choice stored and the home screen rebuilt with its title, close parks it.

#include <gtest/gtest.h>

#include <vector>

#include "GameHarness.h"
#include "app/DeviceLanguage.h"
#include "app/Globals.h"
#include "menus/Baby_setting_panel.h"
#include "menus/LanguageSelection.h"
#include "menus/Main_Screen.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

constexpr float kLanguageButtonX = 80.303284f, kLanguageButtonY = 400.310699f;
constexpr float kCloseX = 815, kCloseY = 725;
// Where the language buttons with index 0, 5 and 10 stand.
struct Button {
    int index;
    float x, y;
};
constexpr Button kButtons[] = {{0, 310, 650}, {5, 710, 510}, {10, 510, 180}};

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { setDeviceLanguage(DeviceLanguage::Spanish); }
    void TearDown() override { setDeviceLanguage(std::nullopt); }

    /// The home screen with the chooser just opened from its language button.
    LanguageSelection* open() {
        EXPECT_TRUE(game.startScreen("Main_Screen"));
        game.advance(1.1);
        game.tap(kLanguageButtonX, kLanguageButtonY);
        Main_Screen* home = game.screen<Main_Screen>();
        LanguageSelection* chooser = nullptr;
        for (bw::Node* child : home->getChildren())
            if (auto* c = dynamic_cast<LanguageSelection*>(child)) chooser = c;
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            EXPECT_EQ(chooser->getLocalZOrder(), 5000);
        }
        return chooser;
    }
    int storedLanguage() const {
        return bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kSetLanguage);
    }
    int taps() const {
        int n = 0;
        for (const std::string& f : game.audio().effectFiles()) n += f == "Tap.mp3" ? 1 : 0;
        return n;
    }

    GameHarness game{4};
};

TEST_F(LanguageTest, ChoosingALanguageStoresItAndRebuildsTheHomeScreen) {
    for (const Button& b : kButtons) {
        LanguageSelection* chooser = open();
        ASSERT_NE(chooser, nullptr);
        game.advance(1.1);
        game.tap(b.x, b.y);
        EXPECT_EQ(storedLanguage(), b.index + 1);
        EXPECT_EQ(LanguageID, b.index);
        EXPECT_TRUE(game.hasLog("lang_id" + std::to_string(b.index)));
        ASSERT_TRUE(game.waitForScreen("Main_Screen", 0.1));
        EXPECT_EQ(game.scenes().back().transition, "");
        // The new home screen shows the chosen title, not the device's (Spanish, 11).
        Main_Screen* home = game.screen<Main_Screen>();
        EXPECT_EQ(home->title_sprite->getImageName(),
                  "Language_title_" + std::to_string(b.index + 1) + ".png");
    }
}

TEST_F(LanguageTest, TheBackdropTakesEveryTouchAndButtonsWaitASecond) {
    LanguageSelection* chooser = open();
    ASSERT_NE(chooser, nullptr);
    int before = taps();
    game.advance(0.5);
    EXPECT_FALSE(chooser->lang_item[0]->isVisible());
    game.tap(310, 650);  // a hidden button: the backdrop answers
    game.tap(512, 360);  // the home screen's play button lies beneath
    EXPECT_EQ(taps(), before + 2);
    EXPECT_EQ(storedLanguage(), 0);
    game.advance(1.0);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    EXPECT_EQ(game.scenes().size(), 2u);
    EXPECT_TRUE(chooser->lang_item[10]->isVisible());
    EXPECT_FALSE(chooser->close_menu->isVisible());
    game.advance(0.6);
    EXPECT_TRUE(chooser->close_menu->isVisible());
    EXPECT_EQ(chooser->close_menu->getPosition(), bw::Vec2(kCloseX, kCloseY));
}

TEST_F(LanguageTest, CloseParksTheChooserAndLeavesTheStoreUnchanged) {
    storeInt(stored_key::kSetLanguage, 4);
    LanguageID = 3;
    LanguageSelection* chooser = open();
    ASSERT_NE(chooser, nullptr);
    game.advance(2.1);
    game.tap(kCloseX, kCloseY);
    EXPECT_EQ(storedLanguage(), 4);
    EXPECT_EQ(LanguageID, 3);
    EXPECT_GT(chooser->getPositionX(), 1e8f);
    EXPECT_EQ(chooser->getParent(), game.screen<Main_Screen>());
    // The home screen answers again.
    game.tap(512, 360);
    EXPECT_TRUE(game.waitForScreen("Level_Screen", 2));
}

}  // namespace

// The rate-us popup over the level screen, and the bare HelloWorld screen its back key opens:
// the modal backdrop, rating, cancelling, parked popups and the back key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"
#include "menus/HelloWorld.h"
#include "menus/Level_Screen.h"
#include "menus/Rate_Us_Popup_screen.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

const bw::Vec2 kThirdSpot(906.352478f, 441.9051f);
const bw::Vec2 kFirstSpot(491.035736f, 442.9034f);
const bw::Vec2 kRateButton(390.86f, 293.40f);
const bw::Vec2 kCancelButton(642.45f, 293.40f);

std::vector<Rate_Us_Popup_screen*> popupsOn(Level_Screen* screen) {
    std::vector<Rate_Us_Popup_screen*> popups;
    for (bw::Node* child : screen->getChildren())
        if (auto* popup = dynamic_cast<Rate_Us_Popup_screen*>(child)) popups.push_back(popup);
    return popups;
}

std::vector<bw::Node*> partsOf(Rate_Us_Popup_screen* popup) {
    return {popup->bg_menu, popup->popup_sprite, popup->rate_title, popup->rate_item,
            popup->cancel_item};
}

// Counts the store writes of `key` while it lives.
class StoreWrites {
public:
    explicit StoreWrites(std::string key) : key_(std::move(key)) {
        bw::KeyValueStore::getInstance()->setObserver(
            [this](const char* op, const std::string& key, const std::string& value) {
                if (std::string(op) == "set" && key == key_) values.push_back(value);
            });
    }
    ~StoreWrites() { bw::KeyValueStore::getInstance()->setObserver(nullptr); }
    std::vector<std::string> values;

private:
    std::string key_;
};

// A level screen whose third spot was touched in its first frame: the popup is up. The lock
// has opened in that same frame; the tests that rate put it back to locked.
class PopupOnLevelScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.startScreen("Level_Screen"));
        screen = game.screen<Level_Screen>();
        game.tap(kThirdSpot.x, kThirdSpot.y);
        auto popups = popupsOn(screen);
        ASSERT_EQ(popups.size(), 1u);
        popup = popups[0];
    }

    GameHarness game{11};
    Level_Screen* screen = nullptr;
    Rate_Us_Popup_screen* popup = nullptr;
};

TEST_F(PopupOnLevelScreen, IsLaidOutOnTheTallGridAndPulses) {
    EXPECT_EQ(popup->bg_item->getTag(), 1000);
    EXPECT_EQ(popup->rate_item->getTag(), 2000);
    EXPECT_EQ(popup->cancel_item->getTag(), 3000);
    EXPECT_NEAR(popup->rate_title->getPositionX(), 513.33f, 0.01);
    EXPECT_NEAR(popup->rate_title->getPositionY(), 449.14f, 0.01);
    EXPECT_NEAR(popup->rate_menu->getPositionX(), 390.86f, 0.01);
    EXPECT_NEAR(popup->cancel_menu->getPositionX(), 642.45f, 0.01);
    EXPECT_FLOAT_EQ(popup->cancel_item->getScaleX(), 0.7f);
    game.advance(0.8);
    EXPECT_NEAR(popup->rate_item->getScaleX(), 0.7f, 0.01);
    game.advance(0.8);
    EXPECT_NEAR(popup->rate_item->getScaleX(), 0.75f, 0.01);
}

TEST_F(PopupOnLevelScreen, TheBackdropSwallowsTouchesMeantForTheLevelScreen) {
    game.tap(kFirstSpot.x, kFirstSpot.y);
    game.tap(100, 100);
    game.advance(3);
    EXPECT_EQ(Character_no, 0);
    EXPECT_EQ(game.screenClass(), "Level_Screen");
    EXPECT_EQ(game.host().callCount("rateUs"), 0);
}

TEST_F(PopupOnLevelScreen, RatingOpensTheThirdLevelAndThePopupLeavesOneSecondLater) {
    get_rateus_item = 0;
    StoreWrites writes(stored_key::kChackLockLevel);
    game.tap(kRateButton.x, kRateButton.y);
    EXPECT_EQ(game.host().callCount("rateUs"), 1);
    EXPECT_EQ(writes.values, std::vector<std::string>{"2"});
    EXPECT_EQ(bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kChackLockLevel), 2);
    EXPECT_EQ(get_rateus_item, 2);
    EXPECT_EQ(chack_lock, bw::KeyValueStore::getInstance());

    // For one more second the popup stays and its rate button still works.
    game.advance(0.5);
    EXPECT_FLOAT_EQ(popup->popup_sprite->getPositionX(), 512);
    game.tap(kRateButton.x, kRateButton.y);
    EXPECT_EQ(game.host().callCount("rateUs"), 2);
    EXPECT_EQ(writes.values.size(), 2u);

    game.advance(0.6);
    for (bw::Node* part : partsOf(popup)) {
        EXPECT_FLOAT_EQ(part->getPositionX(), 3000);
        EXPECT_FLOAT_EQ(part->getPositionY(), 3000);
    }
    // The layer itself stays parked on the level screen.
    EXPECT_EQ(popupsOn(screen).size(), 1u);

    // The third spot now starts the train game with driver 3.
    game.tap(kThirdSpot.x, kThirdSpot.y);
    EXPECT_EQ(Character_no, 3);
    EXPECT_TRUE(game.waitForScreen("Train_view", 2.5));
}

TEST_F(PopupOnLevelScreen, CancellingPutsItAwayAtOnceAndChangesNothingElse) {
    get_rateus_item = 0;
    game.tap(kCancelButton.x, kCancelButton.y);
    for (bw::Node* part : partsOf(popup)) {
        EXPECT_FLOAT_EQ(part->getPositionX(), 2000);
        EXPECT_FLOAT_EQ(part->getPositionY(), 2000);
    }
    EXPECT_EQ(get_rateus_item, 0);
    EXPECT_EQ(game.host().callCount("rateUs"), 0);
    EXPECT_EQ(bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kChackLockLevel), 0);

    // Still locked: the third spot shows a fresh popup; the first is still parked.
    game.tap(kThirdSpot.x, kThirdSpot.y);
    auto popups = popupsOn(screen);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_FLOAT_EQ(popups[1]->popup_sprite->getPositionX(), 512);
    EXPECT_EQ(Character_no, 0);
}

TEST_F(PopupOnLevelScreen, TheBackKeyWithAParkedPopupLeadsToTheMainScreen) {
    game.tap(kCancelButton.x, kCancelButton.y);
    game.back();
    // Both screens answer the same key, the popup first; the level screen's later request wins.
    EXPECT_EQ(game.countLog("You pressed back button"), 2);
    EXPECT_EQ(game.screenClass(), "Main_Screen");
    EXPECT_EQ(game.scenes().back().transition, "fade");
    for (const SceneRecord& scene : game.scenes()) EXPECT_NE(scene.screenClass, "HelloWorld");
}

TEST(RateUsPopup, ItsBackKeyAloneOpensHelloWorld) {
    GameHarness game(11);
    ASSERT_TRUE(game.startScreen("Rate_Us_Popup_screen"));
    game.frames(1);
    game.back();
    EXPECT_TRUE(game.hasLog("You pressed back button"));
    EXPECT_EQ(game.screenClass(), "HelloWorld");
    EXPECT_EQ(game.scenes().back().transition, "");
}

TEST(HelloWorldScreen, TakesKeysAfterOneSecondAndAsksToLeave) {
    GameHarness game(11);
    ASSERT_TRUE(game.startScreen("HelloWorld"));
    auto* screen = game.screen<HelloWorld>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->bg_sprite->getImageName(), "BACKGROUND.png");
    game.back();
    EXPECT_FALSE(game.hasLog("You pressed back button"));
    game.advance(1.0);
    game.back();
    EXPECT_TRUE(game.hasLog("You pressed back button"));
    EXPECT_EQ(game.host().callCount("extiDialog"), 1);
    EXPECT_EQ(game.screenClass(), "HelloWorld");
    game.tap(200, 300);
    EXPECT_TRUE(game.hasLog("x= 200.000000  y = 300.000000"));
}

}  // namespace

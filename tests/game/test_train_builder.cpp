// The one train builder with the two looks it is used with: the train game's and the home
// screen's (which rolls in faster, always wears the colours 1 to 4 and carries no toys).

#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/ScreenFrame.h"
#include "train/TrainBuilder.h"

#include "gfx/TextureCache.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace {

// A screen that shows nothing but a train of the given look.
class TrainOnly : public ScreenFrame, public TrainParts {
public:
    TrainOnly() : ScreenFrame("TrainOnly") {}
    bool init() override {
        if (!initFrame()) return false;
        TrainBuilder::create_train(this, *this, look);
        return true;
    }
    static TrainLook look;
};
TrainLook TrainOnly::look = TrainLook::trainGame();

TrainOnly* runTrain(GameHarness& game, const TrainLook& look) {
    TrainOnly::look = look;
    TrainOnly* layer = nullptr;
    game.launch();
    game.runScene([&layer] {
        layer = ScreenFrame::createLayer<TrainOnly>();
        return ScreenFrame::wrapInScene(layer);
    });
    return layer;
}

TEST(TrainBuilder, PlacesEveryPartInItsRow) {
    GameHarness game(2);
    Character_no = 1;
    TrainOnly* t = runTrain(game, TrainLook::trainGame());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->track_sprite->getParent(), t);
    EXPECT_EQ(t->track_sprite->getLocalZOrder(), 0);
    EXPECT_EQ(t->train_layer->getLocalZOrder(), 100);
    const float jointX[] = {0, 251.429916f, 412.429916f, 573.429916f, 738.429916f};
    for (int n = 1; n <= 4; ++n) {
        float wagonX = 327.305084f + 164 * (n - 1);
        EXPECT_NEAR(t->joint_sprite[n]->getPositionX(), jointX[n], 0.001) << n;
        EXPECT_FLOAT_EQ(t->joint_sprite[n]->getScaleX(), 4);
        EXPECT_NEAR(t->wagon_sprite[n]->getPositionX(), wagonX, 0.001);
        EXPECT_FLOAT_EQ(t->wagon_sprite[n]->getPositionY(), 205.27948f);
        EXPECT_NEAR(t->wagon_window[n]->getPositionX(), wagonX + 2, 0.001);
        EXPECT_FLOAT_EQ(t->wagon_window[n]->getScaleX(), 0.97f);
        EXPECT_FLOAT_EQ(t->wagon_window[n]->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(t->wagon_toy[n]->getPositionY(), 214.27948f);
        EXPECT_FLOAT_EQ(t->wagon_toy[n]->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(t->wagon_target[n]->getPositionY(), 214.27948f);
        EXPECT_FALSE(t->wagon_target[n]->isVisible());
        EXPECT_EQ(t->wagon_target[n]->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(t->wagon_wheel[n]->getPositionY(), 165);
    }
    // Drawing order inside the train: joints first; per wagon window, seat, body, wheel.
    const auto& parts = t->train_layer->getChildren();
    auto place = [&parts](bw::Node* node) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i] == node) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(place(t->joint_sprite[4]), place(t->loco_sprite));
    EXPECT_LT(place(t->wagon_window[2]), place(t->wagon_toy[2]));
    EXPECT_LT(place(t->wagon_toy[2]), place(t->wagon_sprite[2]));
    EXPECT_LT(place(t->wagon_sprite[2]), place(t->wagon_wheel[2]));
    // The driver over the locomotive: body, left hand, right hand, left eye, right eye.
    const auto& driver = t->loco_sprite->getChildren();
    ASSERT_EQ(driver.size(), 6u);
    EXPECT_EQ(driver[0], t->loco_wheel);
    EXPECT_EQ(driver[1], t->character_sprite);
    EXPECT_EQ(driver[5], t->right_eye);
}

TEST(TrainBuilder, TheWheelsTurnEveryPointThreeSeconds) {
    GameHarness game(2);
    TrainOnly* t = runTrain(game, TrainLook::trainGame());
    game.frames(1);
    game.advance(0.15);
    EXPECT_EQ(t->loco_wheel->getImageName(), "TrainView_Engine_wheel_1.png");
    EXPECT_EQ(t->wagon_wheel[3]->getImageName(), "TrainView_Small_wheel_1.png");
    game.advance(0.3);
    EXPECT_EQ(t->loco_wheel->getImageName(), "TrainView_Engine_wheel_2.png");
    EXPECT_EQ(t->wagon_wheel[3]->getImageName(), "TrainView_Small_wheel_2.png");
}

TEST(TrainBuilder, TheHomeScreenTrainRollsInInThreeSecondsWearingColoursOneToFour) {
    GameHarness game(2);
    Character_no = 2;
    train_toy = 4;
    wagon_set_no[1] = 9;
    storeString(stored_key::image_toy_no(1), "Toy_Count_1.png");
    TrainOnly* t = runTrain(game, TrainLook::homeScreen());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(t->wagon_sprite[n]->getImageName(),
                  "TrainView_Color_Wagon_" + std::to_string(n) + ".png");
        EXPECT_TRUE(t->wagon_window[n]->isVisible());
        EXPECT_FLOAT_EQ(t->wagon_window[n]->getScaleY(), 1.08f);
        EXPECT_FALSE(t->wagon_toy[n]->isVisible());
    }
    EXPECT_FLOAT_EQ(t->loco_wheel->getPositionX(), 152.59578f);
    EXPECT_FLOAT_EQ(t->loco_wheel->getPositionY(), 39.570183f);
    game.frames(1);
    game.advance(1.5);
    EXPECT_NEAR(t->train_layer->getPositionX(), 550, 5);
    game.advance(1.6);
    EXPECT_FLOAT_EQ(t->train_layer->getPositionX(), 0);
}

TEST(TrainBuilder, WithoutAChosenDriverTheLocomotiveRunsEmpty) {
    GameHarness game(2);
    Character_no = 0;
    TrainOnly* t = runTrain(game, TrainLook::trainGame());
    ASSERT_NE(t->character_sprite, nullptr);
    EXPECT_EQ(t->character_sprite->getImageName(), "");
    game.advance(1);
}

// A finished train built in a later game shows the toys won so far, each on its own small
// picture: the train never holds an earlier game's whole page of pictures for a toy.
TEST(TrainBuilder, AToyWonEarlierRidesOnItsOwnPicture) {
    GameHarness game(2);
    is_trainview_complete = true;
    for (int n = 1; n <= 4; ++n) wagon_set_no[n] = n;
    train_toy = 2;
    const char* toys[] = {"", "Toy_Count_1.png", "Complete_Toy_pattern_1_complete.png"};
    for (int n = 1; n <= 2; ++n)
        bw::KeyValueStore::getInstance()->setStringForKey(stored_key::image_toy_no(n).c_str(),
                                                          toys[n]);
    TrainOnly* t = runTrain(game, TrainLook::trainGame());
    ASSERT_NE(t, nullptr);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(toys[n]);
        bw::Texture2D* toy = t->wagon_toy[n]->getTexture();
        ASSERT_NE(toy, nullptr);
        EXPECT_TRUE(t->wagon_toy[n]->isVisible());
        EXPECT_EQ(toy->getName(), toys[n]);
        EXPECT_EQ(toy->getSourceRect().origin, bw::Vec2(0, 0));
        EXPECT_EQ(toy->getSourceSize(), t->wagon_toy[n]->getContentSize());
        EXPECT_EQ(toy->getPath().find("/atlas/"), std::string::npos) << toy->getPath();
    }
    EXPECT_FALSE(t->wagon_toy[3]->isVisible());
    is_trainview_complete = false;
    train_toy = 0;
}

}  // namespace

// The train game through the headless harness: picking and dragging colours onto the wagons,
// drops that miss, the 1 s pause after each colouring, the departure and hand-over after the
// fourth, and the finished train that the mini-games embed.

#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "train/Train_view.h"

#include "scene/Menu.h"
#include "storage/KeyValueStore.h"

namespace {

// Where small wagon `i` (1..12) stands, and where wagon `n` (1..4) takes a colour.
bw::Vec2 choiceAt(int i) {
    int column = (i - 1) % 4, row = (i - 1) / 4;
    return {201.512024f + 200.0f * column, 690.611084f - 150.0f * row};
}
bw::Vec2 wagonAt(int n) {
    return {327.305084f + 164.0f * (n - 1), 214.27948f};
}

std::string colourImage(int colour) {
    return "TrainView_Color_Wagon_" + std::to_string(colour) + ".png";
}

class TrainGame : public ::testing::Test {
protected:
    void SetUp() override {
        Character_no = 2;
        ASSERT_TRUE(game.startScreen("Train_view"));
        train = game.screen<Train_view>();
        ASSERT_NE(train, nullptr);
        game.frames(1);
    }

    // Drags small wagon `colour` to `to`, then waits out the pause a colouring brings.
    void dropColour(int colour, bw::Vec2 to) {
        bw::Vec2 from = choiceAt(colour);
        game.drag(from.x, from.y, to.x, to.y, 0.25);
        game.advance(1.05);
    }

    GameHarness game{21};
    Train_view* train = nullptr;
};

TEST_F(TrainGame, BuildsTheWhiteTrainBelowTwelveColours) {
    EXPECT_EQ(train->bg_sprite->getImageName(), "TrainView_Train_view_Bg.png");
    for (int i = 1; i <= 12; ++i) {
        ASSERT_NE(train->small_wagon[i], nullptr);
        EXPECT_FLOAT_EQ(train->small_wagon[i]->getPositionX(), choiceAt(i).x);
        EXPECT_EQ(train->small_wagon[i]->getLocalZOrder(), 100);
    }
    EXPECT_EQ(train->small_wagon[13], nullptr);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(train->wagon_free[n]);
        EXPECT_EQ(train->wagon_sprite[n]->getImageName(), "TrainView_White_wagon.png");
        EXPECT_FALSE(train->wagon_window[n]->isVisible());
        EXPECT_FALSE(train->wagon_toy[n]->isVisible());
        // The drop areas belong to the screen, not to the moving train.
        EXPECT_EQ(train->wagon_target[n]->getParent(), train);
        EXPECT_EQ(train->wagon_sprite[n]->getParent(), train->train_layer);
    }
    EXPECT_EQ(train->joint_sprite[0], nullptr);
    EXPECT_EQ(train->wagon_sprite[5], nullptr);
    EXPECT_EQ(temp, 1);
    EXPECT_EQ(train->drag_image->getLocalZOrder(), 500);
    EXPECT_EQ(train->level_menu->getLocalZOrder(), 500);
}

TEST_F(TrainGame, TheTrainRollsInOverFiveSecondsWhileTheDropAreasStayPut) {
    EXPECT_GT(train->train_layer->getPositionX(), 1090);
    game.advance(2.5);
    EXPECT_NEAR(train->train_layer->getPositionX(), 550, 5);
    EXPECT_FLOAT_EQ(train->wagon_target[2]->getPositionX(), wagonAt(2).x);
    // A colour dropped on a wagon's place counts while the wagon is still on its way.
    dropColour(6, wagonAt(2));
    EXPECT_FALSE(train->wagon_free[2]);
    game.advance(1.5);
    EXPECT_FLOAT_EQ(train->train_layer->getPositionX(), 0);
}

TEST_F(TrainGame, ColoursInTheOrder3142LandOnTheirOwnWagonsAndShowInTheNextFinishedTrain) {
    const int order[] = {3, 1, 4, 2};
    const int colours[] = {7, 2, 11, 5};
    for (int k = 0; k < 4; ++k) {
        dropColour(colours[k], wagonAt(order[k]));
        int n = order[k];
        EXPECT_FALSE(train->wagon_free[n]);
        EXPECT_EQ(train->wagon_sprite[n]->getImageName(), colourImage(colours[k]));
        EXPECT_TRUE(train->wagon_window[n]->isVisible());
        EXPECT_EQ(wagon_set_no[n], colours[k]);
        EXPECT_EQ(train->coloured_count, k + 1);
    }
    EXPECT_EQ(wagon_set_no[0], 0);
    EXPECT_EQ(wagon_set_no[5], 0);
    EXPECT_TRUE(is_trainview_complete);

    // The train of the next games wears the same colours on the same wagons.
    Train_view* finished = Train_view::create();
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->wagon_sprite[3]->getImageName(), colourImage(7));
    EXPECT_EQ(finished->wagon_sprite[1]->getImageName(), colourImage(2));
    EXPECT_EQ(finished->wagon_sprite[4]->getImageName(), colourImage(11));
    EXPECT_EQ(finished->wagon_sprite[2]->getImageName(), colourImage(5));
}

TEST_F(TrainGame, EachColouringCelebratesAtTheWagonAndTurnsInputOffForOneSecond) {
    bw::Vec2 from = choiceAt(9), to = wagonAt(4);
    game.drag(from.x, from.y, to.x, to.y, 0.25);
    EXPECT_FALSE(game.inputEnabled());
    EXPECT_FLOAT_EQ(train->celebration_x, to.x);
    EXPECT_FLOAT_EQ(train->celebration_y, to.y);
    EXPECT_NE(train->celebration_effect, nullptr);
    // A second drop in that second cannot happen.
    bw::Vec2 other = choiceAt(1), wagon1 = wagonAt(1);
    game.drag(other.x, other.y, wagon1.x, wagon1.y, 0.25);
    EXPECT_TRUE(train->wagon_free[1]);
    game.advance(0.6);
    EXPECT_FALSE(game.inputEnabled());
    game.advance(0.2);
    EXPECT_TRUE(game.inputEnabled());
}

TEST_F(TrainGame, ADropBesideTheTrainOrOnAColouredWagonOnlyEndsTheDrag) {
    dropColour(4, wagonAt(1));
    const bw::Vec2 misses[] = {{512, 420}, {wagonAt(1).x + 82, 214}, {900, 100}, wagonAt(1)};
    for (bw::Vec2 miss : misses) {
        bw::Vec2 from = choiceAt(10);
        game.drag(from.x, from.y, miss.x, miss.y, 0.25);
        EXPECT_FALSE(train->dragging);
        EXPECT_FALSE(train->drag_image->isVisible());
        EXPECT_FLOAT_EQ(train->drag_image->getPositionX(), 12313);
        EXPECT_TRUE(game.inputEnabled());
    }
    EXPECT_EQ(train->coloured_count, 1);
    EXPECT_EQ(wagon_set_no[1], 4);
    EXPECT_EQ(train->wagon_sprite[1]->getImageName(), colourImage(4));
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(train->wagon_free[n]);
    // The missed colour is still there to use.
    dropColour(10, wagonAt(2));
    EXPECT_EQ(wagon_set_no[2], 10);
}

TEST_F(TrainGame, WhileDraggingThePictureAndTheProbeFollowTheFinger) {
    bw::Vec2 from = choiceAt(8);
    game.down(from.x, from.y);
    EXPECT_TRUE(train->dragging);
    EXPECT_EQ(train->selected_colour, 8);
    EXPECT_TRUE(train->drag_image->isVisible());
    EXPECT_EQ(train->drag_image->getImageName(), "TrainView_Color_Wagon_Small_8.png");
    EXPECT_FLOAT_EQ(train->rate_sprite->getPositionX(), 512);  // not moved by the pick
    game.move(600, 500);
    EXPECT_FLOAT_EQ(train->drag_image->getPositionX(), 600);
    EXPECT_FLOAT_EQ(train->rate_sprite->getPositionY(), 500);
    EXPECT_FALSE(train->rate_sprite->isVisible());
    game.up(600, 500);
}

TEST_F(TrainGame, ALiftIsTestedWhereTheProbeLastStoodNotAtTheFinger) {
    // A pick lifted without a move tests the probe at its first place (the middle): no wagon.
    bw::Vec2 pick = choiceAt(3);
    game.tap(pick.x, pick.y);
    EXPECT_EQ(train->coloured_count, 0);

    // The probe follows the last move; a lift far from it still colours the wagon it is on.
    game.down(pick.x, pick.y);
    game.move(wagonAt(2).x, wagonAt(2).y);
    game.up(900, 600);
    EXPECT_FALSE(train->wagon_free[2]);
    EXPECT_EQ(wagon_set_no[2], 3);
}

TEST_F(TrainGame, TheSameColourCanColourAllFourWagons) {
    for (int n = 1; n <= 4; ++n) dropColour(12, wagonAt(n));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(wagon_set_no[n], 12);
    EXPECT_EQ(train->coloured_count, 4);
}

TEST_F(TrainGame, TheFourthWagonSendsTheTrainAwayAndHandsOverSixSecondsLater) {
    for (int n = 1; n <= 3; ++n) dropColour(n, wagonAt(n));
    game.advance(2);  // the train has rolled in
    bw::Vec2 from = choiceAt(4), to = wagonAt(4);
    game.drag(from.x, from.y, to.x, to.y, 0.25);
    double dropped = game.gameTime();
    EXPECT_TRUE(is_trainview_complete);
    EXPECT_FLOAT_EQ(train->train_layer->getPositionX(), 0);

    // Input returns after 1 s, but no colour reacts any more; the level button still works.
    game.advance(1.05);
    EXPECT_TRUE(game.inputEnabled());
    bw::Vec2 pick = choiceAt(5);
    game.down(pick.x, pick.y);
    EXPECT_FALSE(train->dragging);
    game.up(pick.x, pick.y);
    // The train waits 1 s, then drives 1100 points left in 5 s.
    game.advance(3.5 - (game.gameTime() - dropped));
    EXPECT_NEAR(train->train_layer->getPositionX(), -550, 10);

    game.advance(5.9 - (game.gameTime() - dropped));
    EXPECT_EQ(game.screenClass(), "Train_view");
    ASSERT_TRUE(game.waitForScreen("Level", 0.2));
    EXPECT_NEAR(game.gameTime() - dropped, 6.0, 0.05);
    EXPECT_EQ(game.scenes().back().transition, "");
}

TEST_F(TrainGame, TheBackKeyShowsAnAdvertisementAndFadesToTheLevelScreen) {
    game.back();
    EXPECT_EQ(game.host().callCount("showFullAd"), 1);
    EXPECT_EQ(game.screenClass(), "Level_Screen");
    EXPECT_EQ(game.scenes().back().transition, "fade");
}

TEST(TrainDriver, EachDriverSitsOnTheLocomotiveWavingAndBlinking) {
    GameHarness game(21);
    Character_no = 3;
    ASSERT_TRUE(game.startScreen("Train_view"));
    auto* train = game.screen<Train_view>();
    EXPECT_EQ(train->character_sprite->getParent(), train->loco_sprite);
    EXPECT_EQ(train->character_sprite->getImageName(), "CHARACTER_3.png");
    EXPECT_EQ(train->right_hand->getImageName(), "CHARACTER_Right_3_Hand_2.png");
    EXPECT_FLOAT_EQ(train->left_hand->getPositionX(), 146.60236f);
    EXPECT_FLOAT_EQ(train->right_eye->getPositionY(), 176.34193f);
    EXPECT_FLOAT_EQ(train->loco_wheel->getPositionX(), 152);

    // One blink cycle of 13 frames of 0.2 s: image 1 in 8 of them, 2 3 4 3 2 in frames 3 to 7.
    game.frames(1);  // the animations take their first step
    std::string seen;
    int open = 0;
    for (int frame = 0; frame < 13; ++frame) {
        game.advance(frame == 0 ? 0.1 : 0.2);
        std::string image = train->left_eye->getImageName();
        char number = image[image.size() - 5];
        seen += number;
        open += number == '1';
    }
    EXPECT_EQ(seen, "1123432111111");
    EXPECT_EQ(open, 8);
}

// The finished train the mini-games embed: no background, no colours to pick, the train in
// place with the stored colours and toys, touches ignored.
TEST(FinishedTrain, StandsInPlaceWithItsColoursAndToysAndIgnoresTouches) {
    GameHarness game(21);
    game.launch();
    is_trainview_complete = true;
    Character_no = 1;
    const int colours[] = {0, 9, 3, 6, 1};
    for (int n = 1; n <= 4; ++n) wagon_set_no[n] = colours[n];
    train_toy = 2;
    for (int n = 1; n <= 4; ++n)
        storeString(stored_key::image_toy_no(n), "Toy_Count_" + std::to_string(n) + ".png");
    Train_view* train = nullptr;
    ASSERT_TRUE(game.runScene([&train] {
        bw::Scene* scene = Train_view::createScene();
        train = dynamic_cast<Train_view*>(scene->getChildren().front());
        return scene;
    }));
    game.frames(1);

    EXPECT_EQ(train->bg_sprite, nullptr);
    EXPECT_EQ(train->small_wagon[1], nullptr);
    EXPECT_FLOAT_EQ(train->train_layer->getPositionX(), 0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(train->wagon_sprite[n]->getImageName(), colourImage(colours[n]));
        EXPECT_TRUE(train->wagon_window[n]->isVisible());
    }
    EXPECT_TRUE(train->wagon_toy[1]->isVisible());
    EXPECT_EQ(train->wagon_toy[2]->getImageName(), "Toy_Count_2.png");
    // Seats above train_toy stay hidden although their keys exist.
    EXPECT_FALSE(train->wagon_toy[3]->isVisible());
    EXPECT_FALSE(train->wagon_toy[4]->isVisible());

    game.drag(201, 690, wagonAt(1).x, wagonAt(1).y, 0.25);
    game.tap(512, 384);
    EXPECT_FALSE(train->dragging);
    EXPECT_FALSE(train->drag_image->isVisible());
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_EQ(wagon_set_no[1], 9);
}

TEST(FinishedTrain, WithNoToyWonShowsNoToy) {
    GameHarness game(21);
    game.launch();
    is_trainview_complete = true;
    train_toy = 0;
    storeString(stored_key::image_toy_no(1), "Toy_Count_1.png");
    Train_view* train = Train_view::create();
    ASSERT_NE(train, nullptr);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(train->wagon_toy[n]->isVisible());
}

}  // namespace

// The matching game through the headless harness: picture sets in turn, picking up and
// dropping, the overlap rule, and what each level loads into the train.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "minigames/Make_Pair.h"
#include "train/Train_view.h"

#include "storage/KeyValueStore.h"

namespace {

std::string picture(const char* kind, int set, int piece) {
    return "Makepair_pattern_" + std::to_string(set) + "_" + kind + "_" + std::to_string(piece) +
           ".png";
}

class MakePair : public ::testing::Test {
protected:
    void SetUp() override {
        game.launch();
        is_trainview_complete = true;
    }
    Make_Pair* start(int level) {
        level_stack = level;
        game.runScene(&Make_Pair::createScene);
        return game.screen<Make_Pair>();
    }
    // Drags coloured piece i from its place to (x, y) over a few frames.
    void dragPiece(Make_Pair* screen, int i, float x, float y) {
        bw::Vec2 from = screen->color_piece[i]->getPosition();
        game.drag(from.x, from.y, x, y, 0.1);
    }
    void matchPair(Make_Pair* screen, int i) {
        bw::Vec2 to = screen->blank_piece[i]->getPosition();
        dragPiece(screen, i, to.x, to.y);
    }
    GameHarness game{11};
};

}  // namespace

TEST_F(MakePair, PictureSetsComeInTurnAndOnlyTheBlanksAreShuffled) {
    const int expected[] = {1, 2, 3, 4, 5, 1};
    for (int set : expected) {
        SCOPED_TRACE(set);
        Make_Pair* screen = start(1);
        EXPECT_EQ(pattern_no_makepair, set);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(screen->blank_piece[i]->getImageName(), picture("Blank", set, i));
            EXPECT_EQ(screen->color_piece[i]->getImageName(), picture("Color", set, i));
            EXPECT_FLOAT_EQ(screen->color_piece[i]->getPositionX(), 150.502182f + 220 * (i - 1));
            EXPECT_FLOAT_EQ(screen->color_piece[i]->getPositionY(), 400);
            EXPECT_FLOAT_EQ(screen->blank_piece[i]->getPositionY(), 564);
        }
    }
}

TEST_F(MakePair, AWrongDropReturnsThePieceToWhereItWasPickedUp) {
    Make_Pair* screen = start(1);
    bw::Vec2 home = screen->color_piece[1]->getPosition();
    // Picked up off-centre: the piece jumps to the finger, and back to its place on the drop.
    bw::Vec2 other = screen->blank_piece[2]->getPosition();
    game.drag(home.x + 30, home.y - 20, other.x, other.y, 0.2);
    EXPECT_EQ(screen->color_piece[1]->getPosition(), home);
    EXPECT_FALSE(screen->dragging);
    EXPECT_EQ(screen->matched_count, 0);

    // A drag that starts beside every piece moves nothing.
    bw::Vec2 own = screen->blank_piece[1]->getPosition();
    game.drag(512, 250, own.x, own.y, 0.2);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(screen->color_piece[i]->getPositionY(), 400);
    EXPECT_EQ(screen->matched_count, 0);
    EXPECT_TRUE(game.inputEnabled());
}

TEST_F(MakePair, AnOverlapOfTheProbeWithItsOwnBlankCounts) {
    Make_Pair* screen = start(1);
    bw::Rect blank = screen->blank_piece[1]->getBoundingBox();
    float reach = (blank.size.width + screen->rate_sprite->getBoundingBox().size.width) / 2;
    bw::Vec2 centre = screen->blank_piece[1]->getPosition();

    dragPiece(screen, 1, centre.x + reach + 1, centre.y);  // just clear of the blank
    EXPECT_EQ(screen->matched_count, 0);
    dragPiece(screen, 1, centre.x + reach - 1, centre.y);  // overlapping its edge
    EXPECT_EQ(screen->matched_count, 1);
    EXPECT_FALSE(game.inputEnabled());
    game.advance(1.7);
    EXPECT_FALSE(game.inputEnabled());
    game.advance(0.2);
    EXPECT_TRUE(game.inputEnabled());
    EXPECT_FLOAT_EQ(screen->color_piece[1]->getScale(), 0);
    EXPECT_EQ(screen->color_piece[1]->getPosition(), centre);
}

TEST_F(MakePair, InLevelTwoEveryPairFillsTheNextWagon) {
    train_toy = 0;
    Make_Pair* screen = start(2);
    const int order[] = {3, 1, 4, 2};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        int piece = order[k];
        matchPair(screen, piece);
        EXPECT_EQ(screen->matched_count, k + 1);
        int wagon = k + 1;
        EXPECT_EQ(storedToy(wagon), picture("Color", 1, piece));
        bw::Sprite* seat = train_maikePair->wagon_toy[wagon];
        EXPECT_TRUE(seat->isVisible());
        // The wagon shows the blank's picture; the store names the coloured one.
        EXPECT_EQ(seat->getTexture(), screen->blank_piece[piece]->getTexture());
        if (k < 3) {
            EXPECT_EQ(train_toy, wagon);
            game.advance(1.9);
        }
    }
    // The fourth pair starts the train, then the last-pair step moves on to wagon 1 and hands
    // over after 1 s, before the train has moved.
    EXPECT_EQ(train_toy, 1);
    EXPECT_TRUE(game.hasLog("train_toy=4"));
    EXPECT_TRUE(game.hasLog("train_toy=1"));
    game.advance(0.9);
    EXPECT_EQ(game.screenClass(), "Make_Pair");
    EXPECT_FLOAT_EQ(train_maikePair->train_layer->getPositionX(), 0);
    EXPECT_TRUE(game.waitForScreen("Level", 0.3));
}

TEST_F(MakePair, OnlyLevelsTwoThreeAndSixLoadTheFirstPair) {
    // The levels with no other play scene between the train game and the board.
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        bool everyPair = level == 2 || level == 3 || level == 6;
        train_toy = 0;
        bw::KeyValueStore::getInstance()->deleteValueForKey("image_toy_no[1]");
        Make_Pair* screen = start(level);
        matchPair(screen, 1);
        ASSERT_EQ(screen->matched_count, 1);
        EXPECT_EQ(train_toy, everyPair ? 1 : 0);
        EXPECT_EQ(storedToy(1), everyPair ? picture("Color", pattern_no_makepair, 1) : "");
        EXPECT_EQ(train_maikePair->wagon_toy[1]->isVisible(), everyPair);
    }
}

TEST_F(MakePair, InOtherLevelsOnlyTheLastPairIsLoaded) {
    train_toy = 0;
    Make_Pair* screen = start(1);
    const int order[] = {2, 4, 1, 3};
    for (int piece : order) {
        matchPair(screen, piece);
        if (screen->matched_count == 4) break;
        EXPECT_EQ(train_toy, 0);
        EXPECT_EQ(storedToy(1), "");
        game.advance(1.9);
    }
    EXPECT_EQ(train_toy, 1);
    EXPECT_EQ(storedToy(1), picture("Color", 1, 3));
    for (int wagon = 2; wagon <= 4; ++wagon) EXPECT_EQ(storedToy(wagon), "");
    EXPECT_EQ(train_maikePair->wagon_toy[1]->getTexture(), screen->blank_piece[3]->getTexture());
    EXPECT_FALSE(train_maikePair->wagon_toy[2]->isVisible());
    EXPECT_TRUE(game.waitForScreen("Level", 1.2));
}

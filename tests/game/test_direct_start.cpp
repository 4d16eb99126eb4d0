// A screen opened directly (`--start`) finds what the game would have set up before it.

#include <gtest/gtest.h>

#include "app/DirectStart.h"
#include "app/Globals.h"

TEST(DirectStart, MiniGamesFindAColouredTrainAndADriver) {
    // The level progression leads on to a mini-game, which finds the same.
    for (const char* screen : {"Count_toys", "Level"}) {
        SCOPED_TRACE(screen);
        resetGlobals();
        prepareToOpenDirectly(screen);
        EXPECT_TRUE(is_trainview_complete);
        EXPECT_EQ(Character_no, 1);
        for (int wagon = 1; wagon <= 4; ++wagon) EXPECT_EQ(wagon_set_no[wagon], wagon);
        EXPECT_EQ(wagon_set_no[5], 0);
    }
    resetGlobals();
}

TEST(DirectStart, TrainGameFindsOnlyADriverAndOtherScreensNothing) {
    resetGlobals();
    prepareToOpenDirectly("Main_Screen");
    EXPECT_EQ(Character_no, 0);
    EXPECT_FALSE(is_trainview_complete);
    prepareToOpenDirectly("Train_view");
    EXPECT_EQ(Character_no, 1);
    EXPECT_FALSE(is_trainview_complete);
    resetGlobals();
}

TEST(DirectStart, StateAlreadySetIsKept) {
    resetGlobals();
    Character_no = 3;
    wagon_set_no[2] = 9;
    prepareToOpenDirectly("Jigsaw_puzzle");
    EXPECT_EQ(Character_no, 3);
    EXPECT_EQ(wagon_set_no[2], 9);
    EXPECT_EQ(wagon_set_no[1], 1);
    resetGlobals();
}

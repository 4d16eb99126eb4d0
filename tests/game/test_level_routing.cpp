// The level progression through the headless harness: every row of the routing table, the
// wrap from level 8 back to level 1, the 0.1 s on screen, and pairs that are not in the table.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GameHarness.h"
#include "app/Globals.h"
#include "menus/Level.h"

#include "storage/KeyValueStore.h"

namespace {

struct Row {
    int stack, no;
    const char* next;
    int newStack, newNo;
};

// How a row shows in a failure: "level 1 step 2 -> Bigger_smaller, then 1.3".
void PrintTo(const Row& row, std::ostream* out) {
    *out << "level " << row.stack << " step " << row.no << " -> " << row.next << ", then "
         << row.newStack << "." << row.newNo;
}

// The table as the game's eight levels are meant to be played, written out independently of
// the code's table.
const Row kExpected[] = {
    {1, 1, "Count_toys", 1, 2},       {1, 2, "Bigger_smaller", 1, 3}, {1, 3, "Make_Pair", 1, 4},
    {1, 4, "Make_Pair", 1, 5},        {1, 5, "Board_view", 2, 1},     {2, 1, "Make_Pair", 2, 2},
    {2, 2, "Board_view", 3, 1},       {3, 1, "Make_Pair", 3, 2},      {3, 2, "Board_view", 4, 1},
    {4, 1, "Make_Pair", 4, 2},        {4, 2, "Correct_Color", 4, 3},  {4, 3, "Correct_shape", 4, 4},
    {4, 4, "Make_Pair", 4, 5},        {4, 5, "Board_view", 5, 1},     {5, 1, "Make_Pair", 5, 2},
    {5, 2, "Correct_Color", 5, 3},    {5, 3, "Correct_shape", 5, 4},  {5, 4, "Make_Pair", 5, 5},
    {5, 5, "Board_view", 6, 1},       {6, 1, "Make_Pair", 6, 2},      {6, 2, "Board_view", 7, 1},
    {7, 1, "StartWith_Latter", 7, 2}, {7, 2, "Jigsaw_puzzle", 7, 3},  {7, 3, "Make_Pair", 7, 4},
    {7, 4, "Make_Pair", 7, 5},        {7, 5, "Board_view", 8, 1},     {8, 1, "Make_Pair", 8, 2},
    {8, 2, "Count_toys", 8, 3},       {8, 3, "Jigsaw_puzzle", 8, 4},  {8, 4, "Correct_shape", 8, 5},
    {8, 5, "Board_view", 1, 1},
};

class LevelRouting : public ::testing::TestWithParam<Row> {};

TEST_P(LevelRouting, RoutesTheStepAndAdvancesOnce) {
    const Row& row = GetParam();
    GameHarness game(3);
    level_stack = row.stack;
    level_no = row.no;
    // The finished train the games show in front of their play field.
    is_trainview_complete = true;
    ASSERT_TRUE(game.startScreen("Level"));

    // On screen for 0.1 s, its background only.
    game.advance(0.05);
    EXPECT_EQ(game.screenClass(), "Level");
    EXPECT_EQ(level_stack, row.stack);
    EXPECT_EQ(level_no, row.no);

    game.advance(0.1);
    EXPECT_EQ(game.screenClass(), row.next);
    EXPECT_EQ(level_stack, row.newStack);
    EXPECT_EQ(level_no, row.newNo);
    // Without a transition, and the progression moved exactly once.
    ASSERT_FALSE(game.scenes().empty());
    EXPECT_EQ(game.scenes().back().transition, "");
    int levelScenes = 0;
    for (const SceneRecord& scene : game.scenes()) levelScenes += scene.screenClass == "Level";
    EXPECT_EQ(levelScenes, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, LevelRouting, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return "Level" + std::to_string(info.param.stack) + "Step" +
                                    std::to_string(info.param.no) + "_" + info.param.next;
                         });

TEST(LevelRoutingTable, HasExactlyTheRowsOfTheEightLevels) {
    int count = 0;
    const LevelRoute* routes = Level::routes(&count);
    ASSERT_EQ(count, static_cast<int>(sizeof kExpected / sizeof kExpected[0]));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(routes[i].stack, kExpected[i].stack);
        EXPECT_EQ(routes[i].no, kExpected[i].no);
        EXPECT_STREQ(routes[i].next, kExpected[i].next);
    }
    // Neither the pattern game nor the train game comes from the table.
    EXPECT_EQ(Level::routeFor(9, 1), nullptr);
    for (int i = 0; i < count; ++i) {
        EXPECT_STRNE(routes[i].next, "Complete_Pattern");
        EXPECT_STRNE(routes[i].next, "Train_view");
    }
}

TEST(LevelRoutingTable, AfterTheLastBoardTheNextLevelSceneStartsLevelOneAgain) {
    GameHarness game(3);
    level_stack = 8;
    level_no = 5;
    is_trainview_complete = true;
    ASSERT_TRUE(game.startScreen("Level"));
    game.advance(0.2);
    EXPECT_EQ(game.screenClass(), "Board_view");
    EXPECT_EQ(level_stack, 1);
    EXPECT_EQ(level_no, 1);

    ASSERT_TRUE(game.runScene([] { return Level::createScene(); }));
    game.advance(0.2);
    EXPECT_EQ(game.screenClass(), "Count_toys");
    EXPECT_EQ(level_stack, 1);
    EXPECT_EQ(level_no, 2);
}

struct UnknownPair {
    int stack, no;
};

void PrintTo(const UnknownPair& pair, std::ostream* out) {
    *out << "level " << pair.stack << " step " << pair.no;
}
class LevelRoutingUnknown : public ::testing::TestWithParam<UnknownPair> {};

TEST_P(LevelRoutingUnknown, StaysOnItsBackgroundAndChangesNothing) {
    GameHarness game(3);
    level_stack = GetParam().stack;
    level_no = GetParam().no;
    ASSERT_TRUE(game.startScreen("Level"));
    game.advance(2.0);
    EXPECT_EQ(game.screenClass(), "Level");
    EXPECT_EQ(level_stack, GetParam().stack);
    EXPECT_EQ(level_no, GetParam().no);

    // Only the back key leaves it: an advertisement, then the level screen.
    game.back();
    EXPECT_TRUE(game.hasLog("You pressed back button"));
    EXPECT_EQ(game.host().callCount("showFullAd"), 1);
    EXPECT_TRUE(game.waitForScreen("Level_Screen", 1.0));
}

INSTANTIATE_TEST_SUITE_P(NotInTheTable, LevelRoutingUnknown,
                         ::testing::Values(UnknownPair{2, 3}, UnknownPair{6, 5}, UnknownPair{9, 1},
                                           UnknownPair{0, 0}, UnknownPair{1, 6}),
                         [](const ::testing::TestParamInfo<UnknownPair>& info) {
                             return "Level" + std::to_string(info.param.stack) + "Step" +
                                    std::to_string(info.param.no);
                         });

}  // namespace

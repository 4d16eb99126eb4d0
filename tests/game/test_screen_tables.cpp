// A screen's facts stand in several tables of the game, each next to the code that reads it:
// the back key, the level routing, opening a screen directly, the embedded trains, the spoken
// lines and the autoplay's players. One test builds every registered screen and names each row
// that is missing, so that a game left out of a table fails here rather than on a child's back
// key. (README: "Adding a mini-game".)

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "GameHarness.h"
#include "app/DirectStart.h"
#include "app/Globals.h"
#include "frame/BackKeyTable.h"
#include "frame/Instructions.h"
#include "frame/ScreenFrame.h"
#include "frame/ScreenRegistry.h"
#include "frame/SpokenText.h"
#include "menus/Level.h"
#include "train/Train_view.h"

namespace {

// Layers shown inside another screen's scene; the screen under them answers the back key.
const std::set<std::string> kOverlays = {"Baby_setting_panel", "Setting_Playarea",
                                         "LanguageSelection"};
// The play screen that the level screen leads to, not a level step.
const std::string kTrainGame = "Train_view";
// A play screen in none of the eight levels, which a child never reaches and which says nothing.
const std::string kInNoLevel = "Complete_Pattern";
// The screens a run of levels passes through besides the routed games.
const std::set<std::string> kOnTheWay = {"Main_Screen", "Level_Screen", "Train_view"};
// Screens that hand over by themselves: the autoplay only waits for them.
const std::set<std::string> kWaitedFor = {"Loading_Screen", "Level"};

Train_view* embeddedTrainOf(bw::Node* screen) {
    for (bw::Node* child : screen->getChildren())
        if (auto* train = dynamic_cast<Train_view*>(child)) return train;
    return nullptr;
}

}  // namespace

TEST(ScreenTables, EveryRegisteredScreenHasItsRowInEveryTable) {
    std::set<std::string> routed;
    int routeCount = 0;
    const LevelRoute* routes = Level::routes(&routeCount);
    for (int i = 0; i < routeCount; ++i) routed.insert(routes[i].next);

    std::vector<std::string> missing;
    auto lacks = [&missing](const std::string& screen, const std::string& what) {
        missing.push_back(screen + ": " + what);
    };
    std::map<Train_view**, std::string> trainOwners;
    int playScreens = 0;

    for (const std::string& name : registeredScreens()) {
        SCOPED_TRACE(name);
        resetGlobals();
        prepareToOpenDirectly(name);
        const bool opensDirectly = Character_no != 0;

        GameHarness game(3);
        ASSERT_TRUE(game.startScreen(name));
        auto* screen = game.screen<ScreenFrame>();
        ASSERT_NE(screen, nullptr);
        if (dynamic_cast<StandInScreen*>(screen)) continue;  // another test's stand-in

        if (!kOverlays.count(name) && !hasBackKeyRow(name))
            lacks(name, "no row in the back-key table (Classes/frame/BackKeyTable.cpp)");
        if ((routed.count(name) || kOnTheWay.count(name)) && !kWaitedFor.count(name) &&
            !Autoplay::playerFor(name))
            lacks(name, "no player in the autoplay (tools/autoplay/Players.cpp)");

        // A play screen is one with the level button: the train game and the mini-games.
        if (!screen->level_item) continue;
        ++playScreens;
        if (!opensDirectly)
            lacks(name, "no row in the direct-start table (Classes/app/DirectStart.cpp)");
        if (name != kInNoLevel) {
            if (!routed.count(name) && name != kTrainGame)
                lacks(name, "in no step of the routing table (Classes/menus/Level.cpp)");
            const Instructions* help = Instructions::of(screen);
            if (!help)
                lacks(name, "no spoken instruction (MiniGame::addInstructions)");
            else if (spoken::wordsOf(help->line()).empty())
                lacks(name, "its instruction \"" + help->line() +
                                "\" is not in the spoken lines (Classes/frame/SpokenText.cpp)");
        }
        if (Train_view* train = embeddedTrainOf(screen)) {
            Train_view** global = nullptr;
            for (Train_view** each : embeddedTrainGlobals())
                if (*each == train) global = each;
            if (!global)
                lacks(name,
                      "its train is kept in no global of embeddedTrainGlobals() "
                      "(Classes/app/Globals.cpp)");
            else if (!trainOwners.emplace(global, name).second)
                lacks(name, "keeps its train in the global of " + trainOwners[global]);
        }
    }
    resetGlobals();
    for (Train_view** each : embeddedTrainGlobals()) EXPECT_EQ(*each, nullptr);

    // At least the train game and the nine other mini-games were judged as play screens.
    EXPECT_GE(playScreens, 10);
    std::string list;
    for (const std::string& line : missing) list += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << "missing rows:" << list;
}

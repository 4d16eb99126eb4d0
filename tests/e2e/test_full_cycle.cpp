// The whole cycle of the game played by the autoplay: the first train, all eight levels along
// the level progression's routing table, and into level 1 again, with every mini-game real.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "menus/Level.h"

#include "platform/TempFolder.h"

namespace {

struct SceneEvent {
    std::string screen;
    std::string line;
};

struct CycleRun {
    int exitCode = -1;
    std::string output;
    std::vector<SceneEvent> scenes;  // the trace's scene events, in order
};

CycleRun playCycle(const std::string& folder, uint64_t seed) {
    CycleRun run;
    const std::string trace = folder + "/trace.jsonl";
    const std::string command = std::string(BW_BINARY_DIR "/tools/autoplay --levels 9 --seed ") +
                                std::to_string(seed) + " --trace " + trace + " --data-dir " +
                                folder + "/data 2>&1";
    const CommandRun ran = runCommand(command);
    run.exitCode = ran.exitCode;
    run.output = ran.out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (traceField(line, "ev") == "scene")
            run.scenes.push_back({traceField(line, "class"), line});
    return run;
}

// The road the routing table lays out from the first train: each level's train, then Level
// before every game of the level, the board last; after level 8 level 1 again, up to the train
// that follows its board.
std::vector<std::string> roadOfTheRoutingTable(int levels) {
    std::vector<std::string> road = {"Train_view"};
    int stack = 1, no = 1;
    for (int played = 0; played < levels;) {
        const LevelRoute* route = Level::routeFor(stack, no);
        if (!route) {
            ADD_FAILURE() << "no route for level " << stack << " step " << no;
            break;
        }
        road.push_back("Level");
        road.push_back(route->next);
        stack = route->newStack;
        no = route->newNo;
        if (std::string(route->next) == "Board_view") {
            road.push_back("Train_view");
            ++played;
        }
    }
    return road;
}

std::string tempFolder() {
    return bw::makeTempFolder("bw-cycle");
}

}  // namespace

TEST(FullCycle, EightLevelsAndLevelOneAgainAlongTheRoutingTable) {
    const std::vector<std::string> expected = roadOfTheRoutingTable(9);
    for (uint64_t seed : {5, 11}) {
        SCOPED_TRACE(seed);
        const std::string folder = tempFolder();
        ASSERT_FALSE(folder.empty());
        const CycleRun run = playCycle(folder, seed);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);

        ASSERT_EQ(run.exitCode, 0)
            << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
        EXPECT_NE(run.output.find("autoplay: levels completed 9, "), std::string::npos);

        // The launch leads to the level screen, and the level screen to the first train.
        auto first = std::find_if(run.scenes.begin(), run.scenes.end(),
                                  [](const SceneEvent& e) { return e.screen == "Train_view"; });
        ASSERT_NE(first, run.scenes.end());
        ASSERT_NE(first, run.scenes.begin());
        EXPECT_EQ((first - 1)->screen, "Level_Screen");

        std::vector<std::string> road;
        for (auto it = first; it != run.scenes.end(); ++it) road.push_back(it->screen);
        EXPECT_EQ(road, expected);
        // The progression changes scenes at once.
        for (auto it = first; it != run.scenes.end(); ++it) {
            EXPECT_NE(it->line.find("\"transition\":null"), std::string::npos) << it->line;
        }
    }
}

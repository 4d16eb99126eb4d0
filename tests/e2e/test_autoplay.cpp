// The game playing itself: autoplay through levels 1 to 3, checked against the road the level
// progression lays out, the board it leaves in the store, and its exit when a screen sticks.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "app/Globals.h"

#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

namespace {

struct AutoplayRun {
    int exitCode = -1;
    std::string output;               // standard output
    std::vector<std::string> scenes;  // classes of the trace's scene events, in order
    std::vector<std::string> sceneLines;
};

std::string tempFolder() {
    return bw::makeTempFolder("bw-e2e");
}

AutoplayRun autoplay(const std::string& folder, const std::string& args) {
    AutoplayRun run;
    std::string trace = folder + "/trace.jsonl";
    std::string command = std::string(BW_BINARY_DIR "/tools/autoplay ") + args + " --trace " +
                          trace + " --data-dir " + folder + "/data 2>&1";
    const CommandRun ran = runCommand(command);
    run.exitCode = ran.exitCode;
    run.output = ran.out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (traceField(line, "ev") != "scene") continue;
        run.scenes.push_back(traceField(line, "class"));
        run.sceneLines.push_back(line);
    }
    return run;
}

// The road from the first train through levels 1 to 3, as the routing table lays it out: each
// level's train, then Level before every game, the board last, then the next train.
const std::vector<std::string> kRoad = {
    "Train_view", "Level", "Count_toys", "Level", "Bigger_smaller", "Level",
    "Make_Pair",  "Level", "Make_Pair",  "Level", "Board_view",  // level 1
    "Train_view", "Level", "Make_Pair",  "Level", "Board_view",  // level 2
    "Train_view", "Level", "Make_Pair",  "Level", "Board_view",  // level 3
    "Train_view",
};

class Autoplay : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder = tempFolder();
};

}  // namespace

TEST_F(Autoplay, PlaysLevelsOneToThreeAlongTheRoutingTable) {
    AutoplayRun run = autoplay(folder, "--levels 3 --seed 7");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: levels completed 3, scenes entered "), std::string::npos)
        << run.output;

    // From the launch to the level screen, then the road.
    auto first = std::find(run.scenes.begin(), run.scenes.end(), "Train_view");
    ASSERT_NE(first, run.scenes.end());
    ASSERT_NE(first, run.scenes.begin());
    EXPECT_EQ(*(first - 1), "Level_Screen");
    std::vector<std::string> road(first, run.scenes.end());
    EXPECT_EQ(road, kRoad);

    // Three boards, three toys kept in the store.
    bw::KeyValueStore store;
    ASSERT_TRUE(store.open(folder + "/data"));
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(store.getStringForKey(stored_key::image_toy_onBoard(n).c_str()), "") << n;
    EXPECT_EQ(store.getStringForKey(stored_key::image_toy_onBoard(4).c_str()), "");
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameGame) {
    AutoplayRun a = autoplay(folder, "--levels 1 --seed 3");
    std::filesystem::remove_all(folder + "/data");
    AutoplayRun b = autoplay(folder, "--levels 1 --seed 3");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(a.sceneLines, b.sceneLines);
}

TEST_F(Autoplay, AScreenThatDoesNotHandOverFailsTheRun) {
    // The loading screen stays 10 s: with a limit of 5 s it counts as stuck.
    AutoplayRun run = autoplay(folder, "--levels 1 --hand-over-limit 5");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("did not hand over within 5 game seconds"), std::string::npos)
        << run.output;
}

TEST_F(Autoplay, ABadOptionIsACommandLineError) {
    AutoplayRun run = autoplay(folder, "--levels");
    EXPECT_EQ(run.exitCode, 2);
}

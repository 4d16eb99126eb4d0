// The monkey: random taps, drags and back keys over every screen, run as the built program.
// The long run (50,000 events) belongs to the sanitizer build, where any memory or undefined
// behaviour fault aborts it; the short ones check that a run is reproducible and that each
// invariant really stops a run when it breaks.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "frame/ScreenRegistry.h"

namespace {

struct MonkeyRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

MonkeyRun monkey(const std::string& args) {
    const CommandRun ran = runCommand(std::string(BW_BINARY_DIR "/tools/monkey ") + args + " 2>&1");
    return {ran.exitCode, ran.out};
}

// The screen classes named in the summary line's "screens N (A,B,...)".
std::vector<std::string> screensOf(const std::string& output) {
    std::vector<std::string> names;
    const size_t line = output.rfind("monkey: events");
    if (line == std::string::npos) return names;
    const size_t open = output.find('(', output.find("screens", line));
    const size_t close = output.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return names;
    std::stringstream list(output.substr(open + 1, close - open - 1));
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectEveryScreenVisited(const MonkeyRun& run) {
    const std::vector<std::string> seen = screensOf(run.output);
    for (const std::string& screen : registeredScreens())
        EXPECT_NE(std::find(seen.begin(), seen.end(), screen), seen.end())
            << screen << " never ran";
}

TEST(MonkeyLong, FiftyThousandEventsOverEveryScreen) {
    MonkeyRun run = monkey("--events 50000 --seed 11");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("monkey: events 50000,"), std::string::npos) << run.output;
    expectEveryScreenVisited(run);
}

TEST(Monkey, ShortRunOverEveryScreenKeepsTheInvariants) {
    MonkeyRun run = monkey("--events 4000 --seed 2");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectEveryScreenVisited(run);
}

TEST(Monkey, SameSeedSameGestures) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/bw-monkey-trace-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    ASSERT_EQ(monkey("--events 600 --seed 5 --trace " + dir + "/a.jsonl").exitCode, 0);
    ASSERT_EQ(monkey("--events 600 --seed 5 --trace " + dir + "/b.jsonl").exitCode, 0);
    ASSERT_EQ(monkey("--events 600 --seed 6 --trace " + dir + "/c.jsonl").exitCode, 0);
    const std::string a = readFile(dir + "/a.jsonl");
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 599);
    EXPECT_EQ(a, readFile(dir + "/b.jsonl"));
    EXPECT_NE(a, readFile(dir + "/c.jsonl"));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Each invariant, broken on purpose, stops the run with exit 1 and says what broke.
TEST(Monkey, ABrokenInvariantStopsTheRun) {
    const struct {
        const char* fault;
        const char* says;
    } kCases[] = {
        {"input-off", "input has been off for more than 10 game seconds"},
        {"store-type", "stored key \"level_open\" should hold an integer but holds text \"three\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        MonkeyRun run = monkey(std::string("--events 3000 --seed 3 --inject ") + c.fault);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(std::string("invariant broken: event ")), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST(Monkey, BadCommandLineOrScreen) {
    EXPECT_EQ(monkey("--events").exitCode, 2);
    EXPECT_EQ(monkey("--events many").exitCode, 2);
    EXPECT_EQ(monkey("--frobnicate 1").exitCode, 2);
    EXPECT_EQ(monkey("--inject power-cut").exitCode, 2);
    MonkeyRun run = monkey("--events 10 --start No_Such_Screen");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no screen is registered as No_Such_Screen"), std::string::npos)
        << run.output;
}

}  // namespace

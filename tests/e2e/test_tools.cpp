// The developer tools run as a person runs them: --help, the game's --resources option, and
// numbers checked against their ranges (a count of 1e19 is no count).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "RunCommand.h"

#include "platform/TempFolder.h"

namespace {

// Standard output and standard error together.
CommandRun runTool(const std::string& tool, const std::string& args) {
    return runCommand(std::string(BW_BINARY_DIR "/tools/") + tool + " " + args + " 2>&1");
}

}  // namespace

TEST(Tools, HelpListsTheOptionsAndExitsZero) {
    for (const char* tool : {"autoplay", "monkey", "particle-preview"}) {
        CommandRun run = runTool(tool, "--help");
        EXPECT_EQ(run.exitCode, 0) << tool << ": " << run.out;
        EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--resources DIR"), std::string::npos) << tool;
        EXPECT_NE(run.out.find("Exit codes"), std::string::npos) << tool;
    }
}

TEST(Tools, NumbersOutOfRangeAndBadResourcesAreRefused) {
    struct Case {
        const char* tool;
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"autoplay", "--levels 1e19", 2, "--levels 1e19: expected levels, 0 to 1000000"},
        {"autoplay", "--levels -3", 2, "--levels -3: expected levels"},
        {"autoplay", "--seed 1e300", 2, "--seed 1e300: expected a whole number"},
        {"autoplay", "--hand-over-limit 1e308", 2, "expected game seconds, 0 to 86400"},
        {"autoplay", "--listen /tmp --patience 61", 2, "--patience 61: expected seconds, 0 to 60"},
        {"autoplay", "--resources /etc", 2,
         "the resources folder /etc does not hold the game's assets"},
        {"monkey", "--events 1e19", 2, "--events 1e19: expected events, 0 to 1000000000"},
        {"monkey", "--seed 1e300", 2, "--seed 1e300: expected a whole number"},
        {"monkey", "--launch-share 2", 2, "--launch-share 2: expected a share, 0 to 1"},
        {"monkey", "--resources /etc", 2,
         "the resources folder /etc does not hold the game's assets"},
        {"monkey", "--bogus", 2, "unknown option --bogus"},
        {"particle-preview", "x.plist --seed 1e300", 1, "--seed wants a whole number"},
        {"particle-preview", "x.plist --at 1e308", 1, "--at wants seconds from 0 to 3600"},
        {"particle-preview", "nowhere.plist --resources " BW_SOURCE_DIR "/Resources", 2,
         "nowhere.plist: not found in"},
    };
    for (const Case& c : cases) {
        CommandRun run = runTool(c.tool, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.tool << " " << c.args << ": " << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos)
            << c.tool << " " << c.args << ": " << run.out;
    }
}

// The listening run plays in a window at real time and copies the mix and the music as they
// are mixed: a run of no levels still opens the sound device (SDL's disk driver here) and
// writes the copies' format, the copies and the mix's clock beside the trace.
TEST(Tools, AutoplayListensThroughTheSoundDevice) {
    const std::string dir = bw::makeTempFolder("bw-listen");
    ASSERT_FALSE(dir.empty());
    CommandRun run =
        runCommand("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + dir + "/disk.raw " +
                   BW_BINARY_DIR "/tools/autoplay --levels 0 --listen " + dir + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::ifstream tap(dir + "/tap.json");
    std::string format((std::istreambuf_iterator<char>(tap)), {});
    EXPECT_NE(format.find("\"rate\":44100,\"channels\":2"), std::string::npos) << format;
    for (const char* file : {"music.raw", "mix.raw", "clock.tsv", "trace.jsonl", "disk.raw"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + file)) << file;
    std::filesystem::remove_all(dir);
}

TEST(Tools, ToolsUseTheResourcesFolderTheyAreGiven) {
    // The monkey on the shipped assets, named by hand; the preview finds an effect by the name
    // the game uses.
    CommandRun monkey = runTool(
        "monkey", "--events 50 --start Main_Screen --resources " BW_SOURCE_DIR "/Resources");
    EXPECT_EQ(monkey.exitCode, 0) << monkey.out;
    CommandRun preview = runTool("particle-preview",
                                 "yanhua.plist --at 0.5 --resources " BW_SOURCE_DIR "/Resources");
    EXPECT_EQ(preview.exitCode, 0) << preview.out;
    EXPECT_NE(preview.out.find("t=0.5 live="), std::string::npos) << preview.out;
}

TEST(Tools, PreviewRefusesAPictureBombBeforeDecodingIt) {
    // An effect whose embedded picture declares 16384 x 16384 pixels: the effect is stepped and
    // drawn with round spots, the picture never decoded.
    CommandRun run = runTool("particle-preview", BW_SOURCE_DIR
                             "/tests/fixtures/particles/malformed/picture_bomb.plist"
                             " --at 0.5 --out /dev/null");
    EXPECT_NE(run.out.find("declares 16384x16384 pixels"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("t=0.5 live="), std::string::npos) << run.out;
}

TEST(Tools, PreviewSaysACutPictureOnceAndDrawsRoundSpotsInBoundedTime) {
    // The effect's picture is a palette picture with transparency cut inside its tRNS chunk.
    // The preview is stopped by force after a minute and its output capped, so a decoder that
    // loops on it fails the test instead of hanging it.
    const std::string dir = bw::makeTempFolder("bw-preview");
    std::filesystem::copy_file(BW_SOURCE_DIR "/tests/fixtures/particles/file_texture.plist",
                               dir + "/effect.plist");
    std::ifstream in(BW_SOURCE_DIR "/Resources/particles/particle_confetti.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "/sparkle.png", std::ios::binary) << png.substr(0, 104);
    CommandRun run = runCommand("(timeout -s KILL 60 " BW_BINARY_DIR "/tools/particle-preview " +
                                dir + "/effect.plist --at 0.5 --out " + dir +
                                "/out.png 2>&1; echo \"exit $?\") | head -c 65536");
    std::filesystem::remove_all(dir);
    EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out.substr(0, 2000);
    const size_t said = run.out.find("cannot decode");
    EXPECT_NE(said, std::string::npos) << run.out.substr(0, 2000);
    EXPECT_EQ(run.out.find("cannot decode", said + 1), std::string::npos) << "said twice";
    EXPECT_NE(run.out.find("t=0.5 live="), std::string::npos) << run.out.substr(0, 2000);
}

TEST(Tools, WithoutAFreshDataFolderTheToolsStopAndLeaveTheGamesOwnAlone) {
    // A temporary folder nothing can be made in: the tools stop with exit 2 and a message, and
    // the game's own data folder (the child's board) is not made, let alone played on.
    const std::string home = bw::makeTempFolder("bw-tools-home");
    const std::string env = "TMPDIR=/proc HOME=" + home + " XDG_DATA_HOME=" + home + "/xdg ";
    for (const char* tool : {"autoplay --levels 1", "monkey --events 20"}) {
        CommandRun run = runCommand(env + BW_BINARY_DIR "/tools/" + tool + " 2>&1");
        EXPECT_EQ(run.exitCode, 2) << tool << ": " << run.out;
        EXPECT_NE(run.out.find("no fresh data folder to play in (cannot make a folder in /proc"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("give one with --data-dir"), std::string::npos) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(home + "/xdg/bramblewick"));
    EXPECT_FALSE(std::filesystem::exists(home + "/.local/share/bramblewick"));
    std::filesystem::remove_all(home);
}

TEST(Tools, ATraceOnStandardOutputHoldsOnlyItsJsonLines) {
    // The game's own printing and the summary line go to standard error.
    const std::pair<const char*, const char*> tools[] = {
        {"autoplay --levels 1", "autoplay: levels completed 1"},
        {"monkey --events 300 --start Count_toys", "monkey: events 300"}};
    for (const auto& [tool, summary] : tools) {
        const std::string command = std::string(BW_BINARY_DIR "/tools/") + tool + " --trace -";
        CommandRun trace = runCommand(command + " 2>/dev/null");
        EXPECT_EQ(trace.exitCode, 0) << tool;
        const std::vector<std::string> lines = splitLines(trace.out);
        EXPECT_GT(lines.size(), 10u) << tool;
        for (const std::string& line : lines) {
            ASSERT_TRUE(line.size() > 2 && line.front() == '{' && line.back() == '}' &&
                        line.find("\"ev\"") != std::string::npos)
                << tool << ": " << line;
        }
        CommandRun rest = runCommand(command + " 2>&1 >/dev/null");
        EXPECT_NE(rest.out.find(summary), std::string::npos)
            << tool << ": " << rest.out.substr(0, 2000);
    }
}

TEST(Tools, ATraceOntoTheDataFoldersOwnFilesIsRefused) {
    const std::string dir = bw::makeTempFolder("bw-tools-trace");
    for (const std::string& args : {"autoplay --levels 1 --trace " + dir + "/store.sqlite",
                                    "monkey --events 20 --trace " + dir + "/window-size"}) {
        CommandRun run = runCommand(std::string(BW_BINARY_DIR "/tools/") + args + " --data-dir " +
                                    dir + " 2>&1");
        EXPECT_EQ(run.exitCode, 2) << args << ": " << run.out;
        EXPECT_NE(run.out.find("is one of the data folder's own files"), std::string::npos)
            << run.out;
    }
    std::filesystem::remove_all(dir);
}

TEST(Tools, ATraceThatCannotBeWrittenGivesExitCodeThree) {
    const std::pair<const char*, const char*> runs[] = {
        {"autoplay", "--levels 1 --trace /dev/full"},
        {"monkey", "--events 300 --trace /dev/full"},
    };
    for (const auto& [tool, args] : runs) {
        CommandRun run = runTool(tool, args);
        EXPECT_EQ(run.exitCode, 3) << tool << ": " << run.out;
        EXPECT_NE(run.out.find("cannot write the trace /dev/full"), std::string::npos) << run.out;
    }
}

// The game with damaged pictures among its assets, run as a user runs it: a cut window icon at
// launch, and every picture cut short under headless screenshots. Each damaged picture is said
// once and shown as nothing, and the run ends as asked. Each run is stopped by force after a
// minute and its output capped, so a decoder that loops fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "RunCommand.h"

#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class DamagedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = bw::makeTempFolder("bw-damaged");
        fs::copy(BW_RESOURCES_DIR, dir_ + "/assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The first `bytes` bytes of the shipped `from`, as `to` in the copy of the assets.
    void cut(const std::string& from, const std::string& to, size_t bytes) {
        std::ifstream in(std::string(BW_RESOURCES_DIR) + "/" + from, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir_ + "/assets/" + to, std::ios::binary | std::ios::trunc)
            << data.substr(0, bytes);
    }

    // The program on the copy of the assets, killed after 60 s, its output cut at 256 KB.
    // Returns its exit code (-1 when it did not end by itself) and its output lines.
    int run(const std::string& args, std::vector<std::string>& lines) {
        CommandRun shell =
            runCommand("(timeout -s KILL 60 " BW_BINARY_DIR "/bramblewick --resources " + dir_ +
                       "/assets --data-dir " + dir_ + "/data " + args +
                       " 2>&1; echo \"exit $?\") | head -c 262144");
        lines = splitLines(shell.out);
        if (lines.empty() || lines.back().rfind("exit ", 0) != 0) return -1;
        const int code = std::stoi(lines.back().substr(5));
        lines.pop_back();
        return code;
    }

    std::string dir_;
};

// How many times each picture is said not to decode.
std::map<std::string, int> decodeWarnings(const std::vector<std::string>& lines) {
    std::map<std::string, int> said;
    const std::string mark = "cannot decode ";
    for (const std::string& line : lines) {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
            ++said[line.substr(at + mark.size(), line.find(':', at) - at - mark.size())];
    }
    return said;
}

}  // namespace

TEST_F(DamagedPictures, ACutWindowIconIsSaidOnceAndTheGameRunsOn) {
    // A palette picture with transparency, cut inside its tRNS chunk.
    cut("particles/particle_confetti.png", "icon.png", 104);
    std::vector<std::string> lines;
    ASSERT_EQ(run("--until 2", lines), 0) << (lines.empty() ? "" : lines.back());
    const std::map<std::string, int> said = decodeWarnings(lines);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.begin()->first, "icon.png");
    EXPECT_EQ(said.begin()->second, 1);
}

TEST_F(DamagedPictures, EveryPictureCutShortIsSaidOnceAndScreenshotsAreStillMade) {
    // Every picture cut short: those with transparency for their palette inside that chunk,
    // the others at a length of their own, from their first bytes to nearly all of them.
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(BW_RESOURCES_DIR)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = fs::relative(entry.path(), BW_RESOURCES_DIR).string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const size_t transparency = data.find("tRNS");
        cut(name, name,
            transparency != std::string::npos ? transparency + 7
                                              : size_t(pictures) * 7919 % data.size());
        ++pictures;
    }
    ASSERT_GT(pictures, 300);
    const std::string script = dir_ + "/script.txt";
    std::ofstream(script) << "0.5 screenshot " << dir_ << "/one.png\n1 tap 512 384\n"
                          << "2 screenshot " << dir_ << "/two.png\n";
    std::vector<std::string> lines;
    ASSERT_EQ(run("--headless --seed 3 --until 3 --script " + script, lines), 0)
        << (lines.empty() ? "" : lines.back());
    EXPECT_TRUE(fs::exists(dir_ + "/one.png"));
    EXPECT_TRUE(fs::exists(dir_ + "/two.png"));
    const std::map<std::string, int> said = decodeWarnings(lines);
    EXPECT_FALSE(said.empty());
    for (const auto& [picture, times] : said) EXPECT_EQ(times, 1) << picture;
}

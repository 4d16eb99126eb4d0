// The bramblewick program run as a user runs it: headless with a script and the trace on
// standard output, a screenshot, and the refusals with exit code 2.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunCommand.h"

#include "gfx/sdl/SdlOffscreen.h"
#include "platform/TempFolder.h"

namespace {

CommandRun runProgram(const std::string& args, bool mergeStderr = false) {
    return runCommand(std::string(BW_BINARY_DIR "/bramblewick ") + args +
                      (mergeStderr ? " 2>&1" : " 2>/dev/null"));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = bw::makeTempFolder("bw-prog"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

/// Of a 19 x 19 grid of samples inside `own`, the opaque ones, and of those the ones that the
/// screenshot `screen` shows in the picture's colour (each channel within 48) at the same place
/// of `box` ([x, y, w, h] on the canvas, as a dump gives it): whether the picture is drawn there
/// and not hidden under something else.
struct SamplesSeen {
    int opaque = 0;
    int matching = 0;
};
SamplesSeen samplesSeen(const bw::PixelPicture& own, const bw::PixelPicture& screen,
                        const std::vector<double>& box) {
    // A box may carry the picture's turn (degrees clockwise) and scale: the picture is turned
    // about the middle of its box.
    const double turn = box.size() > 4 ? box[4] * 3.14159265358979 / 180 : 0;
    const double c = std::cos(turn), s = std::sin(turn);
    const double w = box.size() > 6 ? own.width * box[5] : box[2];
    const double h = box.size() > 6 ? own.height * box[6] : box[3];
    const double midX = box[0] + box[2] / 2, midY = box[1] + box[3] / 2;
    SamplesSeen seen;
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
            double u = i / 20.0, v = j / 20.0;  // v from the top
            bw::Color4B colour = own.at(int(u * own.width), int(v * own.height));
            if (colour.a < 250) continue;
            const double dx = (u - 0.5) * w, dy = (0.5 - v) * h;
            bw::Color4B shown =
                screen.atCanvas(float(midX + dx * c + dy * s), float(midY - dx * s + dy * c));
            ++seen.opaque;
            auto near = [](int a, int b) { return std::abs(a - b) <= 48; };
            if (near(colour.r, shown.r) && near(colour.g, shown.g) && near(colour.b, shown.b))
                ++seen.matching;
        }
    return seen;
}

}  // namespace

TEST_F(ProgramTest, HeadlessScriptWritesJsonLinesTraceToStandardOutput) {
    std::string shot = dir_ + "/shot.png";
    std::string script =
        write("s.txt", "0.5 dump\n1 tap 512 384\n1.5 background\n2 foreground\n2.5 screenshot " +
                           shot + "\n");
    CommandRun run = runProgram("--headless --seed 5 --data-dir " + dir_ + "/data --script " +
                                script + " --trace -");
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> events;
    size_t at = 0;
    double last = -1;
    while (at < run.out.size()) {
        size_t end = run.out.find('\n', at);
        std::string line = run.out.substr(at, end - at);
        at = end + 1;
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        ASSERT_FALSE(doc.HasParseError()) << line;  // nothing but the trace on standard output
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("t") && doc.HasMember("ev")) << line;
        EXPECT_GE(doc["t"].GetDouble(), last);
        last = doc["t"].GetDouble();
        events.push_back(doc["ev"].GetString());
        if (events.back() == "scene") {
            EXPECT_TRUE(doc["class"].IsString());
            EXPECT_TRUE(doc["transition"].IsNull() || doc["transition"].IsString());
        }
        if (events.back() == "dump") {
            const rapidjson::Value& root = doc["root"];
            ASSERT_TRUE(root.IsObject());
            for (const char* field : {"class", "image", "x", "y", "sx", "sy", "rot", "opacity",
                                      "visible", "tag", "z", "bbox", "children"})
                EXPECT_TRUE(root.HasMember(field)) << field;
            EXPECT_EQ(root["bbox"].Size(), 4u);
        }
    }
    EXPECT_LE(last, 3.5);  // the script's last event + 1 s
    auto count = [&](const char* ev) { return std::count(events.begin(), events.end(), ev); };
    EXPECT_GE(count("scene"), 1);
    EXPECT_EQ(count("dump"), 1);
    bw::PixelPicture picture;
    ASSERT_TRUE(bw::loadPicturePng(shot, picture));
    EXPECT_EQ(picture.width, 1024);
    EXPECT_EQ(picture.height, 768);
}

TEST_F(ProgramTest, ScreenshotFollowsTheWindowSize) {
    std::string shot = dir_ + "/small.png";
    std::string script = write("s.txt", "0.1 screenshot " + shot + "\n");
    CommandRun run =
        runProgram("--headless --window 400x300 --data-dir " + dir_ + " --script " + script);
    ASSERT_EQ(run.exitCode, 0);
    bw::PixelPicture picture;
    ASSERT_TRUE(bw::loadPicturePng(shot, picture));
    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 300);
}

TEST_F(ProgramTest, HelpListsEveryOptionOnALineAndVersionIsThePackages) {
    CommandRun help = runProgram("--help");
    ASSERT_EQ(help.exitCode, 0);
    // The options of the short usage (written apart from the help's table) ...
    CommandRun usage = runProgram("--no-such-option", true);
    std::set<std::string> inUsage;
    for (size_t at = usage.out.find("[--"); at != std::string::npos;
         at = usage.out.find("[--", at + 1))
        inUsage.insert(usage.out.substr(at + 1, usage.out.find_first_of(" ]", at) - at - 1));
    ASSERT_GT(inUsage.size(), 10u);
    // ... are the help's, each on one line of its own with a few words on what it does.
    std::set<std::string> inHelp;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) continue;
        std::string option = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_TRUE(inHelp.insert(option).second) << option << " twice";
        EXPECT_GT(line.size(), 30u) << line;
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(inHelp, inUsage);

    CommandRun version = runProgram("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "bramblewick " BW_VERSION "\n");
}

TEST_F(ProgramTest, RefusesBadCommandLinesScriptsAndFilesWithExitCodeTwo) {
    std::string bad = write("bad.txt", "0.5 dump\n\n# fine so far\n1 tap 10\n");
    const std::string bigScript = write("big.txt", "");
    std::filesystem::resize_file(bigScript, (16u << 20) + 1);
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--headless --bogus", "unknown option --bogus"},
        {"--headless --window big", "--window big"},
        {"--headless --script " + bad, bad + ": line 4: tap takes 2 numbers"},
        {"--headless --script " + dir_ + "/missing.txt",
         "cannot read the script " + dir_ + "/missing.txt"},
        {"--headless --resources " + dir_ + "/nowhere", "cannot read the resources folder"},
        {"--headless --resources " + dir_,
         "the resources folder " + dir_ + " does not hold the game's assets"},
        {"--headless --resources /etc",
         "the resources folder /etc does not hold the game's assets"},
        {"--headless --trace " + dir_ + "/no/such/dir/t.jsonl", "cannot write the trace"},
        {"--headless --start Nowhere_screen", "unknown screen Nowhere_screen"},
        {"--headless --until 1e308", "--until 1e308: expected game seconds, 0 to 86400"},
        {"--headless --script " + write("far.txt", "1 dump\n1e300 tap 5 5\n"),
         "far.txt: line 2: '1e300' s ends beyond the longest run"},
        // Scripts are regular files of at most 16 MB: a device or a pipe would never end.
        {"--headless --script /dev/zero", "the script /dev/zero is not a regular file"},
        {"--headless --script " + bigScript, "the script " + bigScript + " is larger than 16 MB"},
        {"--headless --host-scale 1e-7", "--host-scale 1e-7: expected a scale, 0.25 to 4"},
        {"--headless --host-scale 5", "--host-scale 5: expected a scale, 0.25 to 4"},
        // Nothing the run writes may land on the data folder's own files.
        {"--headless --trace " + dir_ + "/store.sqlite",
         "the trace " + dir_ + "/store.sqlite is one of the data folder's own files"},
        {"--headless --trace " + dir_ + "/board-picture",
         "the trace " + dir_ + "/board-picture is one of the data folder's own files"},
        {"--headless --script " + write("shot.txt", "1 screenshot " + dir_ + "/window-size\n"),
         "shot.txt: line 1: the screenshot " + dir_ + "/window-size is one of the data"},
    };
    for (const Case& c : cases) {
        CommandRun run = runProgram(c.args + " --data-dir " + dir_, true);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << " said: " << run.out;
        EXPECT_EQ(run.out.find("\"ev\""), std::string::npos) << "ran anyway: " << c.args;
    }
}

// Where the program finds the assets when it is not told: an installed program in
// <prefix>/bin finds <prefix>/share/bramblewick, a program in its build tree finds the source's
// Resources, from whatever folder it is started.
TEST_F(ProgramTest, FindsTheAssetsBesideTheProgramFromAnyFolder) {
    namespace fs = std::filesystem;
    const std::string prefix = dir_ + "/prefix";
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share");
    fs::copy_file(BW_BINARY_DIR "/bramblewick", prefix + "/bin/bramblewick");
    fs::create_directory_symlink(BW_SOURCE_DIR "/Resources", prefix + "/share/bramblewick");
    struct Case {
        std::string program, folder;
    } cases[] = {
        {prefix + "/bin/bramblewick", prefix + "/bin/../share/bramblewick/"},
        {BW_BINARY_DIR "/bramblewick", BW_SOURCE_DIR "/Resources/"},
    };
    for (const Case& c : cases) {
        std::string command = "cd / && env -u BW_RESOURCES " + c.program +
                              " --headless --until 0.5 --trace - --data-dir " + dir_ + "/data";
        const CommandRun run = runCommand(command);
        const std::string& out = run.out;
        EXPECT_EQ(run.exitCode, 0) << c.program;
        EXPECT_NE(out.find("the game's assets: " + c.folder), std::string::npos)
            << out.substr(0, 400);
        EXPECT_NE(out.find("\"class\":\"Loading_Screen\""), std::string::npos) << c.program;
    }
}

namespace {

// Every visible button picture (`prefixes`) in a dumped node tree, with its box on the canvas.
void findButtons(const rapidjson::Value& node, const std::vector<std::string>& prefixes,
                 std::vector<std::pair<std::string, std::vector<double>>>& out) {
    if (!node["visible"].GetBool()) return;
    if (std::string(node["class"].GetString()) == "MenuItemImage" && node["image"].IsString()) {
        std::string image = node["image"].GetString();
        for (const std::string& prefix : prefixes)
            if (image.rfind(prefix, 0) == 0) {
                const rapidjson::Value& box = node["bbox"];
                out.push_back({image,
                               {box[0].GetDouble(), box[1].GetDouble(), box[2].GetDouble(),
                                box[3].GetDouble()}});
            }
    }
    for (const rapidjson::Value& child : node["children"].GetArray())
        findButtons(child, prefixes, out);
}

}  // namespace

// The screenshot verb draws with the software renderer, which cuts the language chooser's
// board into pieces: the buttons must still be drawn over it, as in the window.
TEST_F(ProgramTest, LanguageChooserScreenshotShowsTheButtonsOverTheBoard) {
    std::string shot = dir_ + "/languages.png";
    std::string script = write("s.txt", "2.5 dump\n2.5 screenshot " + shot + "\n");
    CommandRun run = runProgram("--headless --start LanguageSelection --seed 1 --data-dir " + dir_ +
                                "/data --script " + script + " --trace -");
    ASSERT_EQ(run.exitCode, 0);
    size_t at = run.out.find("{\"t\":2.5,\"ev\":\"dump\"");
    ASSERT_NE(at, std::string::npos);
    rapidjson::Document dump;
    dump.Parse(run.out.substr(at, run.out.find('\n', at) - at).c_str());
    ASSERT_TRUE(dump.IsObject());
    std::vector<std::pair<std::string, std::vector<double>>> buttons;
    findButtons(dump["root"], {"Language_", "PopUp_Close"}, buttons);
    ASSERT_EQ(buttons.size(), 12u);  // eleven languages and the close button

    bw::PixelPicture screen;
    ASSERT_TRUE(bw::loadPicturePng(shot, screen));
    for (const auto& [image, box] : buttons) {
        bw::PixelPicture picture;
        ASSERT_TRUE(bw::loadPicturePng(BW_SOURCE_DIR "/Resources/images/" + image, picture))
            << image;
        // Where the button's own picture is opaque, the screenshot shows the button's colour.
        const SamplesSeen seen = samplesSeen(picture, screen, box);
        ASSERT_GT(seen.opaque, 100) << image;
        EXPECT_GE(seen.matching, seen.opaque * 9 / 10) << image << " is hidden under the board";
    }
}

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Every trace line is JSON (text from files with bytes that are not UTF-8 included), every log
// line is in it (the damaged store's, written while the store opens), and an input switch is
// written only when the game made one, not when the run's end takes the scene down.
TEST_F(ProgramTest, EveryTraceLineIsJsonWithEveryLogLineAndOnlyRealInputSwitches) {
    namespace fs = std::filesystem;
    const std::string resources = dir_ + "/res";
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(BW_SOURCE_DIR "/Resources"))
        if (entry.path().filename() != "text.json")
            fs::create_symlink(entry.path(), resources + "/" + entry.path().filename().string());
    write("res/text.json", "{\"name\": \"K\xFFt\", \"say\": [\"cut \xE4\xB8\", \"\xC0\xAF\"]}");
    fs::create_directories(dir_ + "/data");
    write("data/store.sqlite", "this is no database at all, just some words");
    const std::string script = write("s.txt", "0.5 dump\n2.5 dump\n");

    struct Run {
        std::string args;
        const char* mustHave;  // a line the trace must hold
    } runs[] = {
        {"--start Description_Screen --script " + script + " --resources " + resources, "damaged"},
        // The loading screen hands over to the home screen through a fade that switches input
        // off; the run ends in the middle of it.
        {"--until 10.5", "\"ev\":\"scene\""},
    };
    for (const Run& r : runs) {
        const std::string trace = dir_ + "/trace.jsonl";
        CommandRun run = runProgram(
            "--headless --seed 2 --data-dir " + dir_ + "/data --trace " + trace + " " + r.args,
            true);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const std::vector<std::string> lines = splitLines(readText(trace));
        ASSERT_FALSE(lines.empty());
        bool found = false;
        std::vector<std::string> inputs;
        for (const std::string& line : lines) {
            rapidjson::Document doc;
            doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
            EXPECT_FALSE(doc.HasParseError()) << line;
            found = found || line.find(r.mustHave) != std::string::npos;
            if (line.find("\"ev\":\"input\"") != std::string::npos) inputs.push_back(line);
        }
        EXPECT_TRUE(found) << r.mustHave;
        for (size_t i = 1; i < inputs.size(); ++i)
            EXPECT_NE(inputs[i].substr(inputs[i].find("enabled")),
                      inputs[i - 1].substr(inputs[i - 1].find("enabled")))
                << "not a switch: " << inputs[i];
        if (!inputs.empty()) {
            EXPECT_EQ(inputs.back().find("\"t\":10.5,"), std::string::npos) << inputs.back();
        }
        // Standard error echoes warnings, not the debug lines of every frame.
        EXPECT_EQ(run.out.find("Get Scale Height"), std::string::npos);
        fs::remove(dir_ + "/data/store.sqlite");
    }
}

namespace {

// The box on the canvas of the first visible sprite showing `image` in a dumped node tree.
// The canvas box of the first visible node showing `image`, then its turn and scale (x, y).
bool findPicture(const rapidjson::Value& node, const std::string& image, std::vector<double>& box) {
    if (!node["visible"].GetBool()) return false;
    if (node["image"].IsString() && image == node["image"].GetString()) {
        const rapidjson::Value& b = node["bbox"];
        box = {b[0].GetDouble(),      b[1].GetDouble(),        b[2].GetDouble(),
               b[3].GetDouble(),      node["rot"].GetDouble(), node["sx"].GetDouble(),
               node["sy"].GetDouble()};
        return true;
    }
    for (const rapidjson::Value& child : node["children"].GetArray())
        if (findPicture(child, image, box)) return true;
    return false;
}

}  // namespace

// A stuck child sees the way: 16 s without a touch, the drag games draw the pointing hand over
// everything of the screen, carrying a copy of the next piece to its place.
TEST_F(ProgramTest, EveryDragGameDrawsTheHintsHandOverTheScreen) {
    bw::PixelPicture hand;
    ASSERT_TRUE(bw::loadPicturePng(BW_SOURCE_DIR "/Resources/images/Hint_Hand.png", hand));
    for (const char* screen : {"Train_view", "Make_Pair", "Jigsaw_puzzle", "Board_view"}) {
        SCOPED_TRACE(screen);
        std::string shot = dir_ + "/" + screen + ".png";
        std::string script = write("s.txt", "16.6 dump\n16.6 screenshot " + shot + "\n");
        CommandRun run =
            runProgram(std::string("--headless --seed 2 --start ") + screen + " --data-dir " +
                       dir_ + "/data --script " + script + " --until 16.8 --trace -");
        ASSERT_EQ(run.exitCode, 0);
        size_t at = run.out.find("\"ev\":\"dump\"");
        ASSERT_NE(at, std::string::npos);
        at = run.out.rfind('\n', at) + 1;
        rapidjson::Document dump;
        dump.Parse(run.out.substr(at, run.out.find('\n', at) - at).c_str());
        ASSERT_TRUE(dump.IsObject());
        std::vector<double> box;
        ASSERT_TRUE(findPicture(dump["root"], "Hint_Hand.png", box)) << "no hand in the scene";

        bw::PixelPicture picture;
        ASSERT_TRUE(bw::loadPicturePng(shot, picture));
        const SamplesSeen seen = samplesSeen(hand, picture, box);
        ASSERT_GT(seen.opaque, 100);
        // The hand is small and its thick outline takes a good share of the samples, whose
        // edges the software renderer may land a pixel off: 4 in 5 are the hand's own colour.
        EXPECT_GE(seen.matching, seen.opaque * 8 / 10) << "the hand is hidden";
    }
}

// An output the run could not write is a failure, said on standard error, never exit 0.
TEST_F(ProgramTest, OutputsThatCannotBeWrittenGiveExitCodeThree) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--until 3 --trace /dev/full", "cannot write the trace /dev/full"},
        {"--script " + write("shot.txt", "0.5 screenshot " + dir_ + "/no/such/folder/a.png\n"),
         "cannot write the screenshot " + dir_ + "/no/such/folder/a.png"},
    };
    for (const Case& c : cases) {
        CommandRun run = runProgram("--headless --data-dir " + dir_ + "/data " + c.args, true);
        EXPECT_EQ(run.exitCode, 3) << c.args << " said: " << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << " said: " << run.out;
    }
}

// Two programs on one data folder would place their toys over each other's: while one runs,
// a second on the same folder refuses to start, with a message and exit code 1; once the first
// has gone (killed, even), the folder is free again.
TEST_F(ProgramTest, ASecondProgramOnTheSameDataFolderRefusesToStart) {
    const std::string data = dir_ + "/data";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(BW_BINARY_DIR "/bramblewick", "bramblewick", "--headless", "--until", "86400",
                "--data-dir", data.c_str(), "--trace", "-", "--log", "warn", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // Its first trace line is written once it has launched, so it holds the folder by then.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ASSERT_NE(line.find("\"ev\""), std::string::npos) << line;

    CommandRun second = runProgram("--headless --until 1 --data-dir " + data, true);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.out.find("another bramblewick is already running on the data folder"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(second.out.find("\"ev\""), std::string::npos);

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    ::close(out[0]);
    EXPECT_EQ(runProgram("--headless --until 1 --data-dir " + data).exitCode, 0);
}

TEST_F(ProgramTest, ATraceOntoTheStoreIsRefusedAndTheBoardKept) {
    // The store as it is after a run, named by its own path and through a link: refused, and
    // the store's bytes stay as they were.
    const std::string data = dir_ + "/data";
    ASSERT_EQ(runProgram("--headless --until 2 --data-dir " + data).exitCode, 0);
    const std::string store = data + "/store.sqlite";
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(store);
    ASSERT_FALSE(before.empty());
    std::filesystem::create_symlink(store, dir_ + "/link.jsonl");
    for (const std::string& trace : {store, dir_ + "/link.jsonl"}) {
        CommandRun run =
            runProgram("--headless --until 1 --data-dir " + data + " --trace " + trace, true);
        EXPECT_EQ(run.exitCode, 2) << trace;
        EXPECT_NE(run.out.find("is one of the data folder's own files"), std::string::npos)
            << run.out;
    }
    EXPECT_EQ(bytes(store), before);
    // A trace of its own in the data folder is fine.
    EXPECT_EQ(
        runProgram("--headless --until 1 --data-dir " + data + " --trace " + data + "/run.jsonl")
            .exitCode,
        0);
}

TEST_F(ProgramTest, ALockThatCannotBeOpenedIsSaidInOneWarning) {
    // A socket where the lock file goes: no file can be opened there, even by root.
    const std::string data = dir_ + "/data";
    std::filesystem::create_directories(data);
    const std::string lock = data + "/bramblewick.lock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(lock.size(), sizeof address.sun_path);
    std::copy(lock.begin(), lock.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    CommandRun run = runProgram("--headless --until 1 --data-dir " + data, true);
    ::close(listener);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const size_t said = run.out.find("cannot open the lock " + lock);
    EXPECT_NE(said, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("a second game on this data folder would not be refused"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("cannot open the lock", said + 1), std::string::npos) << run.out;
}

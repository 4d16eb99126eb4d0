// The desktop runner as a library: the script parser, the options, the trace's events and
// the repeatability of headless runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "HeadlessRun.h"
#include "RunCommand.h"
#include "Script.h"
#include "Trace.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/TempFolder.h"
#include "storage/KeyValueStore.h"

using namespace bw;

namespace {

std::string tempFolder() {
    return bw::makeTempFolder("bw-cli");
}

}  // namespace

TEST(ScriptParser, ReadsEveryVerbCommentsAndOrder) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(
        parseScript("# warm up\n"
                    "2.5 drag 100 200 300 400 0.5   # swipe\n"
                    "\n"
                    "1 tap 512 384\n"
                    "1 key back\n"
                    "3 screenshot shots/after swipe.png\n"
                    "0 dump\n"
                    "4 background\n5 foreground\n6 down 1 2\n6 move 3 4\n6 up 5 6\n",
                    events, error))
        << error;
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].verb, ScriptEvent::Verb::Dump);
    EXPECT_EQ(events[1].verb, ScriptEvent::Verb::Tap);  // equal times keep their order
    EXPECT_EQ(events[2].verb, ScriptEvent::Verb::KeyBack);
    EXPECT_EQ(events[3].verb, ScriptEvent::Verb::Drag);
    EXPECT_FLOAT_EQ(events[3].x2, 300);
    EXPECT_DOUBLE_EQ(events[3].seconds, 0.5);
    EXPECT_EQ(events[3].line, 2);
    EXPECT_EQ(events[4].file, "shots/after swipe.png");
    EXPECT_EQ(events[9].verb, ScriptEvent::Verb::Up);
}

TEST(ScriptParser, MalformedLinesNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"1 tap 1 2\n2 jump 3 4\n", "line 2: unknown verb 'jump'"},
        {"x tap 1 2\n", "line 1: expected a game time"},
        {"-1 tap 1 2\n", "line 1: expected a game time"},
        {"# c\n\n1 tap 1\n", "line 3: tap takes 2 numbers, got 1"},
        {"1 tap 1 2 3\n", "line 1: tap takes 2 numbers, got 3"},
        {"1 tap one 2\n", "line 1: 'one' is not a number"},
        {"1 tap nan 2\n", "line 1: 'nan' is not a number"},
        {"1 key escape\n", "line 1: expected 'key back'"},
        {"1 screenshot\n", "line 1: screenshot needs a file name"},
        {"1 drag 0 0 1 1 -2\n", "line 1: a drag cannot last negative seconds"},
        {"1\n", "line 1: missing verb"},
        // Times that would never come, and touches that are nowhere near the canvas.
        {"1 dump\n1e300 tap 5 5\n", "line 2: '1e300' s ends beyond the longest run, 86400"},
        {"86400.5 dump\n", "line 1: '86400.5' s ends beyond"},
        {"86000 drag 0 0 1 1 1000\n", "line 1: '1000' s ends beyond"},
        {"1 tap 1e30 5\n", "line 1: '1e30' is too far from the canvas"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(parseScript(c.script, events, error)) << c.script;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave " << error;
        EXPECT_TRUE(events.empty());
    }
}

TEST(DesktopOptionsParser, ReadsEveryOptionAndRefusesBadOnes) {
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parseDesktopOptions(
        {"--headless", "--seed",       "42",         "--data-dir", "d",       "--resources",
         "r",          "--host-scale", "1.5",        "--window",   "800x600", "--fps",
         "30",         "--script",     "s",          "--trace",    "-",       "--until",
         "2.5",        "--start",      "Count_toys", "--log",      "warn"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.hostScale, 1.5);
    for (const char* edge : {"0.25", "4"}) {
        DesktopOptions scaled;
        EXPECT_TRUE(parseDesktopOptions({"--host-scale", edge}, scaled, error)) << edge << error;
    }
    EXPECT_DOUBLE_EQ(o.until, 2.5);
    EXPECT_EQ(o.traceFile, "-");
    EXPECT_EQ(o.start, "Count_toys");
    EXPECT_EQ(o.logLevel, LogLevel::Warn);

    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},        {"--seed"},
        {"--seed", "-3"},        {"--window", "800"},
        {"--window", "0x600"},   {"--fps", "0"},
        {"--until", "-1"},       {"--log", "loud"},
        {"--host-scale", "abc"}, {"--host-scale", "1e-7"},
        {"--host-scale", "0.2"}, {"--host-scale", "4.5"}};
    for (const auto& args : bad) {
        DesktopOptions ignored;
        EXPECT_FALSE(parseDesktopOptions(args, ignored, error))
            << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(Trace, WritesSoundStoreAndInputEvents) {
    std::string dir = tempFolder();
    KeyValueStore::getInstance()->open(dir);
    std::vector<std::string> out;
    {
        TraceWriter trace([&out](const std::string& line) { out.push_back(line); });
        trace.install();
        trace.setTime(1.25);
        AudioEngine::getInstance()->playEffect("tap.wav");
        AudioEngine::getInstance()->playSpeech("say.wav");
        AudioEngine::getInstance()->stopEffect(7);
        AudioEngine::getInstance()->stopAllEffects();
        AudioEngine::getInstance()->setBackgroundMusicVolume(0.25f);
        KeyValueStore::getInstance()->setIntegerForKey("stars", 3);
        KeyValueStore::getInstance()->deleteValueForKey("stars");
        KeyValueStore::getInstance()->flush();
        trace.setTime(2.0 / 3);
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
    // Gone with the writer: nothing more arrives.
    KeyValueStore::getInstance()->setIntegerForKey("after", 1);
    const std::vector<std::string> expected = {
        R"({"t":1.25,"ev":"sound","file":"tap.wav","loop":false})",
        R"({"t":1.25,"ev":"sound","file":"say.wav","loop":false,"speech":true})",
        R"({"t":1.25,"ev":"sound_stop","id":7})",
        R"({"t":1.25,"ev":"sound_stop_all"})",
        R"({"t":1.25,"ev":"volume","target":"music","value":0.25})",
        R"({"t":1.25,"ev":"store","op":"set","key":"stars","value":"3"})",
        R"({"t":1.25,"ev":"store","op":"delete","key":"stars","value":""})",
        R"({"t":1.25,"ev":"store","op":"flush","key":"","value":""})",
        R"({"t":0.6667,"ev":"input","enabled":false})",
        R"({"t":0.6667,"ev":"input","enabled":true})",
    };
    std::vector<std::string> events;
    for (const std::string& line : out)
        if (line.find("\"ev\":\"log\"") == std::string::npos) events.push_back(line);
    EXPECT_EQ(events, expected);
    KeyValueStore::getInstance()->close();
    std::filesystem::remove_all(dir);
}

TEST(Trace, NumbersAndTextAreWrittenOneWayOnly) {
    EXPECT_EQ(formatNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatNumber(-0.00001), "0");
    EXPECT_EQ(formatNumber(512), "512");
    EXPECT_EQ(formatNumber(1.0 / 3), "0.3333");
    EXPECT_EQ(formatNumber(std::nan("")), "null");
    EXPECT_EQ(quoteJson("a\"b\\c\nd\x01"), R"("a\"b\\c\nd\u0001")");
    // Bytes from files that are not well-formed UTF-8 become U+FFFD; characters stay whole.
    const std::string kReplacement = "\xEF\xBF\xBD";
    const struct {
        const char* in;
        std::string out;
    } utf8[] = {
        {"Kit \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "Kit \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + kReplacement + "b"},                                    // never in UTF-8
        {"cut \xE4\xB8", "cut " + kReplacement + kReplacement},        // cut off
        {"\xC0\xAF", kReplacement + kReplacement},                     // overlong '/'
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // a surrogate
        {"\xF4\x90\x80\x80",
         kReplacement + kReplacement + kReplacement + kReplacement},  // past U+10FFFF
        {"\x80 lone", kReplacement + " lone"},                        // a stray continuation
    };
    for (const auto& c : utf8) EXPECT_EQ(quoteJson(c.in), "\"" + c.out + "\"") << c.in;
}

TEST(HeadlessRun, SameScriptAndSeedGiveTheSameBytes) {
    const std::string script = "0.5 dump\n1 tap 512 384\n1.5 key back\n2 dump\n";
    std::string first, second;
    for (std::string* trace : {&first, &second}) {
        std::string dir = tempFolder();
        HeadlessResult run =
            runHeadless(script, std::vector<std::string>{"--seed", "7", "--data-dir", dir});
        EXPECT_EQ(run.exitCode, 0) << run.error;
        *trace = run.trace;
        std::filesystem::remove_all(dir);
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    std::vector<std::string> all = splitLines(first);
    // Default end: a second after the last event; every line has t and ev, times never fall.
    double last = 0;
    int dumps = 0;
    for (const std::string& line : all) {
        ASSERT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        EXPECT_NE(line.find(",\"ev\":\""), std::string::npos) << line;
        double t = std::stod(line.substr(5));
        EXPECT_GE(t, last);
        EXPECT_LE(t, 3.0);
        last = t;
        dumps += line.find("\"ev\":\"dump\"") != std::string::npos;
    }
    EXPECT_EQ(dumps, 2);
}

TEST(HeadlessRun, BadScriptStopsBeforeAnythingRuns) {
    HeadlessResult run = runHeadless("1 tap 1 2\n2 hop\n", DesktopOptions());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.error, "line 2: unknown verb 'hop'");
    EXPECT_TRUE(run.trace.empty());
    run = runHeadless("", std::vector<std::string>{"--start", "No_such_screen"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.error.find("unknown screen No_such_screen"), std::string::npos);
}

// A game started again in the same process, as a phone starts one in the process the last one
// ran in, looks for its files anew: a picture taken away in between is missing from the second
// game, and said to be, where one remembered from the first game would still show.
TEST(HeadlessRun, AGameStartedAgainInTheProcessFindsItsPicturesAsTheyAreNow) {
    namespace fs = std::filesystem;
    // The shipped assets without the atlas (each picture is its own file), as links.
    const std::string resources = tempFolder();
    const fs::path shipped = BW_SOURCE_DIR "/Resources";
    for (const char* sub : {"images", "sounds", "particles", "fonts"}) {
        fs::create_directories(resources + "/" + sub);
        for (const auto& entry : fs::directory_iterator(shipped / sub))
            fs::create_symlink(entry.path(),
                               resources + "/" + sub + "/" + entry.path().filename().string());
    }
    fs::create_symlink(shipped / "text.json", resources + "/text.json");
    std::vector<std::string> reports;
    const int sink = addLogSink([&reports](const LogLine& line) {
        if (line.tag == "textures") reports.push_back(line.text);
    });
    // One game, headless, to half a second: whether the loading screen's dump shows its first
    // tree's picture.
    auto showsTree = [&resources] {
        std::string dir = tempFolder();
        HeadlessResult run = runHeadless(
            "0.5 dump\n", std::vector<std::string>{"--seed", "7", "--data-dir", dir, "--resources",
                                                   resources, "--until", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.error;
        EXPECT_NE(run.trace.find("\"ev\":\"dump\""), std::string::npos);
        std::filesystem::remove_all(dir);
        return run.trace.find("\"image\":\"Tree-1.png\"") != std::string::npos;
    };

    EXPECT_TRUE(showsTree());
    EXPECT_TRUE(reports.empty()) << reports.front();
    fs::remove(resources + "/images/Tree-1.png");
    EXPECT_FALSE(showsTree());  // an empty sprite where the tree stood
    removeLogSink(sink);
    fs::remove_all(resources);
    EXPECT_EQ(reports, std::vector<std::string>{"picture Tree-1.png not found"});
}

// Fuzz entry for the desktop program's input: the script parser over arbitrary bytes, and the
// command-line parser over the same bytes cut into arguments at every NUL. Whatever comes in,
// a parsed script holds only well-formed events in time order, and a refused one says which
// line is wrong. Built two ways, as fuzz_plist.cpp is: a libFuzzer target (fuzz.cmake, clang
// only, BW_LIBFUZZER defined), and always as a replay test over corpus/script/ plus a seeded
// sweep of mutated seeds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "FuzzEntry.h"
#include "Script.h"

namespace {

// "" when the parse of `text` kept every promise; else the broken one.
std::string checkScript(const std::string& text) {
    std::vector<bw::ScriptEvent> events;
    std::string error;
    const bool ok = bw::parseScript(text, events, error);
    if (!ok) {
        if (!events.empty()) return "a refused script left events";
        if (error.rfind("line ", 0) != 0) return "an error that names no line: " + error;
        return "";
    }
    int lines = 1;
    for (char c : text) lines += c == '\n';
    double last = 0;
    for (const bw::ScriptEvent& e : events) {
        if (!std::isfinite(e.time) || e.time < 0) return "an event at a bad time";
        if (e.time < last) return "events out of time order";
        last = e.time;
        if (e.line < 1 || e.line > lines) return "an event from a line that is not there";
        if (!std::isfinite(e.seconds) || e.seconds < 0) return "a drag of bad length";
        for (float v : {e.x1, e.y1, e.x2, e.y2})
            if (std::isnan(v)) return "a NaN coordinate";
        if (e.verb == bw::ScriptEvent::Verb::Screenshot && e.file.empty())
            return "a screenshot with no file";
    }
    return "";
}

std::string checkOptions(const std::string& bytes) {
    std::vector<std::string> args;
    size_t from = 0;
    for (size_t at; (at = bytes.find('\0', from)) != std::string::npos; from = at + 1)
        args.push_back(bytes.substr(from, at - from));
    args.push_back(bytes.substr(from));
    bw::DesktopOptions options;
    std::string error;
    if (!bw::parseDesktopOptions(args, options, error)) {
        if (error.empty()) return "a refused command line with no reason";
        return "";
    }
    if (options.fps <= 0) return "frames per second not above zero";
    if (options.windowWidth <= 0 || options.windowHeight <= 0) return "an empty window";
    if (std::isnan(options.until) || std::isnan(options.hostScale)) return "a NaN setting";
    return "";
}

std::string fuzzScriptOne(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string broken = checkScript(bytes);
    if (broken.empty()) broken = checkOptions(bytes);
    return broken;
}

}  // namespace

#ifdef BW_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::stopIfBroken("fuzz_script", fuzzScriptOne(data, size));
}

#else

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::vector<uint8_t> > seeds() {
    return fuzzing::readSeeds(std::string(BW_SOURCE_DIR) + "/tests/fuzz/corpus/script");
}

}  // namespace

TEST(FuzzReplay, ScriptSeeds) {
    const std::vector<std::vector<uint8_t> > all = seeds();
    ASSERT_GE(all.size(), 5u);
    for (const std::vector<uint8_t>& seed : all)
        EXPECT_EQ(fuzzScriptOne(seed.data(), seed.size()), "");
}

// Seeds with bytes flipped, cut, spliced and repeated: a short fuzz run for builds without
// libFuzzer.
TEST(FuzzReplay, ScriptMutatedSeeds) {
    const std::vector<std::vector<uint8_t> > all = seeds();
    ASSERT_FALSE(all.empty());
    std::mt19937 random(7);
    const char* const kWords[] = {"tap", "drag",       "key back", "-1",   "1e309",
                                  "nan", "#",          "\n",       "0x10", " ",
                                  "\t",  "screenshot", "--fps",    "0",    "--window"};
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> input = all[random() % all.size()];
        for (int edits = 1 + random() % 6; edits > 0; --edits) {
            const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
            switch (random() % 4) {
                case 0:
                    if (at < input.size()) input[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                    input.resize(at);
                    break;
                case 2: {
                    const std::string w = kWords[random() % std::size(kWords)];
                    input.insert(input.begin() + at, w.begin(), w.end());
                    break;
                }
                default:
                    input.insert(input.begin() + at, '\0');
            }
        }
        ASSERT_EQ(fuzzScriptOne(input.data(), input.size()), "") << "input " << i;
    }
}

#endif

// Fuzz entry for the description text reader and the typed subtitles: arbitrary bytes are
// parsed as a description text, and every line it yields (and the raw bytes themselves, as one
// line) is revealed character by character to its end. Built two ways, as fuzz_plist.cpp is:
// a libFuzzer target (fuzz.cmake, clang only, BW_LIBFUZZER defined), and always as a replay
// test over the seeds of corpus/text/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/Description_Screen.h"
#include "menus/Subtitles.h"

namespace {

// Enough frames to finish any line a few kilobytes long; longer ones are cut short.
constexpr int kMaxSteps = 20000;

size_t revealAll(Subtitles& subtitles, size_t entries) {
    size_t revealed = 0;
    int steps = 0;
    subtitles.setRunning(true);
    subtitles.setWordInterval(0);
    for (size_t i = 0; i < entries; ++i) {
        std::string last;
        while (steps < kMaxSteps) {
            subtitles.update(1.0f / 60);
            ++steps;
            std::string shown = subtitles.getShownText();
            if (shown == last) break;  // complete: later frames change nothing
            last = shown;
        }
        revealed += last.size();
        if (!subtitles.nextDialogue()) break;
    }
    return revealed;
}

int fuzzTextOne(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t sink = 0;
    auto count = [&sink](const std::string& name, const std::string& text, void*) {
        sink += name.size() + text.size();
    };

    std::vector<DialogueData> entries;
    if (Description_Screen::parseDescriptionText(bytes, entries)) {
        Subtitles subtitles;
        subtitles.setWordAppearEvent(count);
        subtitles.setDialogueList(entries);
        sink += revealAll(subtitles, entries.size());
        if (!entries.empty()) {
            subtitles.jumpToDialogue(static_cast<int>(entries.size()) - 1);
            subtitles.showWholeDialogue();
        }
        subtitles.jumpToDialogue(-1);
        subtitles.jumpToDialogue(static_cast<int>(entries.size()));
    }

    // The raw bytes as one line: any cut-off character, stray continuation byte or NUL.
    Subtitles raw;
    raw.setWordAppearEvent(count);
    raw.setDialogueList({DialogueData("", bytes, nullptr)});
    sink += revealAll(raw, 1);
    raw.showWholeDialogue();

    // One character from an exactly sized copy: nothing may be read or written past it.
    if (size > 0) {
        std::vector<char> in(bytes.begin(), bytes.begin() + (size < 4 ? size : 4));
        std::vector<char> out(in.size());
        sink += static_cast<size_t>(Subtitles::copyUtf8Word(out.data(), in.data(), in.size()));
    }
    return sink == static_cast<size_t>(-1) ? 1 : 0;
}

}  // namespace

#ifdef BW_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzTextOne(data, size);
    return 0;
}

#else

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(FuzzReplay, DescriptionTextSeeds) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(BW_SOURCE_DIR) / "tests/fuzz/corpus/text";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(fuzzTextOne(bytes.data(), bytes.size()), 0);
        ++files;
    }
    EXPECT_GE(files, 8u);
    EXPECT_EQ(fuzzTextOne(nullptr, 0), 0);
}

#endif

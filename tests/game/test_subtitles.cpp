// Typed subtitles: one UTF-8 character per interval and at most one per frame, the end event
// once per entry, multi-byte characters in one step, cut-off characters at the end of a text
// kept inside the text (the sanitizer build checks the bounds), and the entry moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "menus/Subtitles.h"

#include "base/Scheduler.h"
#include "core/Director.h"

namespace {

constexpr float kFrame = 1.0f / 60;

/// A subtitles component on the heap with every event recorded.
struct Recorder {
    Recorder(std::vector<DialogueData> list, float interval) {
        subtitles.reset(new Subtitles());
        subtitles->setDialogueList(list);
        subtitles->setWordInterval(interval);
        subtitles->setRunning(true);
        subtitles->setWordAppearEvent(
            [this](const std::string& name, const std::string& text, void* data) {
                names.push_back(name);
                texts.push_back(text);
                appearFrames.push_back(frame);
                lastData = data;
            });
        subtitles->setDialogueEndEvent([this](int index, const DialogueData& entry) {
            ends.push_back(index);
            endTexts.push_back(entry.text);
            endFrames.push_back(frame);
        });
    }
    void step(int n = 1, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            subtitles->update(dt);
        }
    }

    struct Releaser {
        void operator()(Subtitles* s) const { s->release(); }
    };
    std::unique_ptr<Subtitles, Releaser> subtitles;
    std::vector<std::string> names, texts, endTexts;
    std::vector<int> appearFrames, ends, endFrames;
    void* lastData = nullptr;
    int frame = 0;
};

std::vector<DialogueData> one(const std::string& text) {
    return {DialogueData("Kit", text, nullptr)};
}

TEST(Subtitles, RevealsAbcAtTenthOfASecondStepsAndEndsOnce) {
    GameHarness game;
    int marker = 0;
    Recorder r({DialogueData("Kit", "abc", &marker)}, 0.1f);
    r.step(60);
    ASSERT_EQ(r.texts, (std::vector<std::string>{"a", "ab", "abc"}));
    EXPECT_EQ(r.names, (std::vector<std::string>{"Kit", "Kit", "Kit"}));
    EXPECT_EQ(r.lastData, &marker);
    // About 0.1 s apart: six or seven frames of 1/60 s, the surplus being dropped.
    for (size_t i = 1; i < r.appearFrames.size(); ++i) {
        int gap = r.appearFrames[i] - r.appearFrames[i - 1];
        EXPECT_GE(gap, 6);
        EXPECT_LE(gap, 7);
    }
    ASSERT_EQ(r.ends, std::vector<int>{0});
    EXPECT_EQ(r.endFrames[0], r.appearFrames[2]);
    EXPECT_EQ(r.endTexts[0], "abc");
}

TEST(Subtitles, IntervalShorterThanAFrameRevealsOneCharacterPerFrame) {
    GameHarness game;
    Recorder r(one("abcd"), 0.001f);
    r.step(1, 0.5f);  // even a long frame reveals one character only
    EXPECT_EQ(r.texts, std::vector<std::string>{"a"});
    r.step(3);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"a", "ab", "abc", "abcd"}));
    EXPECT_EQ(r.appearFrames, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Subtitles, MultiByteCharactersAreRevealedInOneStep) {
    GameHarness game;
    struct Case {
        const char* text;
        const char* first;  ///< what the first step shows
    };
    const Case cases[] = {
        {"\xD0\x96z", "\xD0\x96"},                  // Cyrillic, 2 bytes
        {"\xC3\xA9z", "\xC3\xA9"},                  // Latin accent, 2 bytes
        {"\xE2\x82\xACz", "\xE2\x82\xAC"},          // euro sign, 3 bytes
        {"\xF0\x9F\x9A\x82z", "\xF0\x9F\x9A\x82"},  // train emoji, 4 bytes
        {"\x80\x80\xC3\xA9z", "\x80\x80\xC3\xA9"},  // stray continuation bytes join the next
    };
    for (const Case& c : cases) {
        Recorder r(one(c.text), 0.001f);
        r.step(2);
        ASSERT_EQ(r.texts.size(), 2u) << c.text;
        EXPECT_EQ(r.texts[0], c.first);
        EXPECT_EQ(r.texts[1], c.text);
        EXPECT_EQ(r.ends.size(), 1u);
    }
}

TEST(Subtitles, CutOffCharacterAtTheEndStaysInsideTheText) {
    GameHarness game;
    // Each text ends in the middle of a character (or in a run of continuation bytes); the
    // last step shows the bytes that are there and nothing after them.
    const char* texts[] = {"a\xF0\x9F", "\xF0", "b\xE2\x82", "\xC3", "c\x80\x80"};
    for (const char* text : texts) {
        Recorder r(one(text), 0.001f);
        r.step(8);
        ASSERT_FALSE(r.texts.empty());
        EXPECT_EQ(r.texts.back(), text);
        EXPECT_EQ(r.ends.size(), 1u);
    }
    // Directly: nothing is read or written past `available` (exactly sized heap buffers).
    std::vector<char> in = {'\xF0', '\x9F'};
    std::vector<char> out(2);
    EXPECT_EQ(Subtitles::copyUtf8Word(out.data(), in.data(), in.size()), 2);
    EXPECT_EQ(out, in);
    std::vector<char> run = {'\x80', '\x80', '\x80'};
    std::vector<char> out3(3);
    EXPECT_EQ(Subtitles::copyUtf8Word(out3.data(), run.data(), run.size()), 3);
    char ascii[1];
    EXPECT_EQ(Subtitles::copyUtf8Word(ascii, "A", 1), 1);
}

TEST(Subtitles, EmptyTextAndIdleStatesNeverReport) {
    GameHarness game;
    Recorder empty(one(""), 0.001f);
    empty.step(10);
    EXPECT_TRUE(empty.texts.empty());
    EXPECT_TRUE(empty.ends.empty());

    Recorder idle(one("abc"), 0.001f);
    idle.subtitles->setRunning(false);
    idle.step(10);
    EXPECT_TRUE(idle.texts.empty());

    Recorder none({}, 0.001f);
    none.step(10);
    EXPECT_TRUE(none.texts.empty());
    none.subtitles->showWholeDialogue();
    EXPECT_TRUE(game.hasLog("Assert failed: Subtitles::m_dialogueList::size() must >0"));
    EXPECT_TRUE(none.texts.empty());
}

TEST(Subtitles, JumpAndNextStayInsideTheList) {
    GameHarness game;
    Recorder r({DialogueData("A", "xy", nullptr), DialogueData("B", "z", nullptr)}, 0.001f);
    r.step(1);
    EXPECT_FALSE(r.subtitles->jumpToDialogue(-1));
    EXPECT_FALSE(r.subtitles->jumpToDialogue(2));
    EXPECT_EQ(r.subtitles->getCurrentIndex(), 0);
    EXPECT_EQ(r.subtitles->getShownText(), "x");
    r.step(1);
    EXPECT_EQ(r.ends, std::vector<int>{0});

    ASSERT_TRUE(r.subtitles->nextDialogue());
    EXPECT_EQ(r.subtitles->getShownText(), "");
    r.step(3);
    EXPECT_EQ(r.texts.back(), "z");
    EXPECT_EQ(r.names.back(), "B");
    EXPECT_EQ(r.ends, (std::vector<int>{0, 1}));
    // On the last entry: false, and the completed text stays.
    EXPECT_FALSE(r.subtitles->nextDialogue());
    EXPECT_EQ(r.subtitles->getShownText(), "z");
    EXPECT_EQ(r.subtitles->getCurrentIndex(), 1);

    ASSERT_TRUE(r.subtitles->jumpToDialogue(0));
    r.subtitles->showWholeDialogue();
    EXPECT_EQ(r.texts.back(), "xy");
    EXPECT_EQ(r.ends.back(), 0);
}

TEST(Subtitles, TheSchedulerStepsItUntilItIsDestroyed) {
    GameHarness game;
    game.launch();
    bw::Scheduler* scheduler = bw::Director::getInstance()->getScheduler();
    auto* subtitles = new Subtitles();
    std::vector<std::string> texts;
    subtitles->setDialogueList(one("hi"));
    subtitles->setRunning(true);
    subtitles->setWordAppearEvent(
        [&](const std::string&, const std::string& text, void*) { texts.push_back(text); });
    EXPECT_TRUE(scheduler->isScheduled("Subtitles::update", subtitles));
    game.advance(0.5);
    EXPECT_EQ(texts, (std::vector<std::string>{"h", "hi"}));
    subtitles->release();
    EXPECT_FALSE(scheduler->isScheduled("Subtitles::update", subtitles));
    game.frames(2);
}

TEST(DialogueData, CopiesAllThreeFields) {
    int marker = 0;
    DialogueData a("Kit", "hello", &marker);
    DialogueData b = a;
    DialogueData c;
    c = b;
    DialogueData d = std::move(c);
    EXPECT_EQ(d.name, "Kit");
    EXPECT_EQ(d.text, "hello");
    EXPECT_EQ(d.userData, &marker);
}

}  // namespace

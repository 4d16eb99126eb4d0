// The parental gate of the desktop host: the shared cases, how often a child tapping at random
// or always typing the same number gets through, the 30 s after a wrong answer, the panel the
// window draws it on, and the stand-ins behind it, which never wait when there is no window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "GameHarness.h"
#include "GateCases.h"
#include "GatePanel.h"
#include "ParentalGate.h"

#include "base/Log.h"
#include "base/Ref.h"
#include "platform/DesktopHostBridge.h"

namespace bw {
namespace {

TEST(ParentalGate, AgreesWithTheSharedCases) {
    std::vector<GateCase> cases = readGateCases();
    ASSERT_GE(cases.size(), 20u);
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.question + " typed \"" + c.typed + "\"");
        GateQuestion q{c.first, c.second};
        EXPECT_EQ(q.text(), c.question);
        EXPECT_EQ(q.accepts(c.typed), c.accepted);
    }
}

TEST(ParentalGate, AgreesWithTheSharedLockoutCases) {
    std::vector<GateLockCase> cases = readGateLockCases();
    ASSERT_GE(cases.size(), 8u);
    for (const GateLockCase& c : cases) {
        SCOPED_TRACE(c.afterMs);
        uint64_t now = 5000;
        GateLock lock([&now] { return now; });
        EXPECT_EQ(lock.waitMs(), 0u);  // open until the first wrong answer
        lock.wrongAnswer();
        if (c.afterMs < 0) {
            EXPECT_EQ(gateWrongMessage(), c.message);
            EXPECT_FALSE(c.opens);
            continue;
        }
        now += uint64_t(c.afterMs);
        EXPECT_EQ(lock.waitMs() == 0, c.opens);
        if (!c.opens) {
            EXPECT_EQ(gateLockedMessage(lock.waitMs()), c.message);
        }
    }
}

TEST(ParentalGate, DrawsEveryPairOfItsRangesAndNothingElse) {
    std::mt19937 numbers(29);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 200000; ++i) {
        GateQuestion q = drawGateQuestion(numbers);
        ASSERT_TRUE(q.first >= kGateFirstSmallest && q.first <= kGateFirstLargest) << q.first;
        ASSERT_TRUE(q.second >= kGateSecondSmallest && q.second <= kGateSecondLargest) << q.second;
        seen.insert({q.first, q.second});
    }
    EXPECT_EQ(seen.size(), size_t(kGateFirstLargest - kGateFirstSmallest + 1) *
                               size_t(kGateSecondLargest - kGateSecondSmallest + 1));
    GateQuestion system = drawGateQuestion();
    EXPECT_TRUE(system.first >= kGateFirstSmallest && system.first <= kGateFirstLargest);
}

// How a child gets through without reading, from the question generator's odds: every pair of
// its ranges is equally likely (the test above).
class GatePassRates : public ::testing::Test {
protected:
    void SetUp() override {
        int pairs = 0;
        for (int a = kGateFirstSmallest; a <= kGateFirstLargest; ++a)
            for (int b = kGateSecondSmallest; b <= kGateSecondLargest; ++b, ++pairs)
                answers_[GateQuestion{a, b}.answer()] += 1;
        for (auto& [answer, odds] : answers_) odds /= pairs;
    }
    /// The chance that a question drawn at random accepts `typed`.
    double passes(const std::string& typed) const {
        double p = 0;
        for (const auto& [answer, odds] : answers_)
            if (GateQuestion{answer - kGateSecondSmallest, kGateSecondSmallest}.accepts(typed))
                p += odds;
        return p;
    }
    std::map<int, double> answers_;  ///< each answer and its odds
};

TEST_F(GatePassRates, TheBestFixedAnswerPassesUnderTwoInAHundred) {
    EXPECT_GE(answers_.size(), 50u);  // the answers spread over at least 50 values
    std::string best;
    double bestOdds = 0;
    for (int typed = 0; typed <= 999; ++typed) {
        double p = passes(std::to_string(typed));
        if (p > bestOdds) {
            bestOdds = p;
            best = std::to_string(typed);
        }
    }
    std::printf("answers: %zu values; the best fixed answer, %s, passes %.3f %%\n", answers_.size(),
                best.c_str(), 100 * bestOdds);
    EXPECT_LT(bestOdds, 0.02);
    RecordProperty("best_fixed_answer_percent", std::to_string(100 * bestOdds));
}

TEST_F(GatePassRates, TappingThePadAtRandomPassesUnderOneInAHundred) {
    // A child taps the panel's thirteen buttons (ten digits, Erase, OK, Cancel) at random, each
    // as likely, until OK or Cancel: the odds of every text handed in, exactly, by following
    // the typed text as the panel keeps it (at most three digits) until nothing is left to tap.
    const double kEach = 1.0 / 13;
    std::map<std::string, double> typing{{"", 1.0}}, handedIn;
    for (int tap = 0; tap < 400 && !typing.empty(); ++tap) {
        std::map<std::string, double> next;
        for (const auto& [text, odds] : typing) {
            for (int digit = 0; digit < 10; ++digit)
                next[text.size() < kGateAnswerDigits ? text + char('0' + digit) : text] +=
                    odds * kEach;
            next[text.empty() ? text : text.substr(0, text.size() - 1)] += odds * kEach;  // Erase
            handedIn[text] += odds * kEach;                                               // OK
        }
        typing.clear();
        for (const auto& [text, odds] : next)
            if (odds > 1e-18) typing[text] = odds;
    }
    double random = 0;
    for (const auto& [text, odds] : handedIn) random += odds * passes(text);
    // A child who types one to three digits at random (each length as likely) and then OK.
    double digits = 0;
    for (int typed = 0; typed <= 999; ++typed) {
        char text[4];
        for (int length = 1; length <= 3; ++length) {
            if (typed >= int(std::pow(10, length))) continue;
            std::snprintf(text, sizeof text, "%0*d", length, typed);
            digits += passes(text) / 3 / std::pow(10, length);
        }
    }
    std::printf("random taps on the pad pass %.4f %%, random digits %.4f %%\n", 100 * random,
                100 * digits);
    EXPECT_LT(random, 0.01);
    EXPECT_LT(digits, 0.01);
    RecordProperty("random_pad_percent", std::to_string(100 * random));
}

// --- The panel ------------------------------------------------------------------------------

// The panel's nodes are handed to the autorelease pool as made, which the window loop drains
// every frame: here, at the end of each test.
struct DrainedAtTheEnd {
    ~DrainedAtTheEnd() { AutoreleasePool::instance().drain(); }
};

// Taps the middle of the panel's button `label` (down, then up), as a mouse click would.
void press(GatePanel& panel, const std::string& label) {
    Rect r = panel.buttonRect(label);
    ASSERT_GT(r.size.width, 0) << "no button " << label;
    panel.touch(TouchPhase::Began, {r.getMidX(), r.getMidY()});
    panel.touch(TouchPhase::Ended, {r.getMidX(), r.getMidY()});
}

void typeOnThePad(GatePanel& panel, const std::string& digits) {
    for (char c : digits) press(panel, std::string(1, c));
}

TEST(GatePanel, ShowsTheQuestionInWordsAndTakesTheAnswerFromItsPad) {
    const GateQuestion q{84, 29};
    struct Case {
        const char* taps;  ///< buttons, one character each: digits, E for Erase
        const char* typed;
        bool ok;  ///< then OK (else Cancel)
        GateOutcome outcome;
    } cases[] = {
        {"113", "113", true, GateOutcome::Right},
        {"1134", "113", true, GateOutcome::Right},  // a fourth digit is not taken
        {"119E3", "113", true, GateOutcome::Right},
        {"EE113", "113", true, GateOutcome::Right},
        {"114", "114", true, GateOutcome::Wrong},
        {"", "", true, GateOutcome::Wrong},  // nothing typed is a wrong answer
        {"113", "113", false, GateOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        DrainedAtTheEnd drained;
        GatePanel panel;
        std::vector<GateOutcome> outcomes;
        panel.ask(q, [&](GateOutcome o) { outcomes.push_back(o); });
        ASSERT_TRUE(panel.isOpen());
        std::vector<std::string> texts = panel.texts();
        EXPECT_EQ(texts[0], "For grown-ups");
        EXPECT_EQ(texts[1], "What is eighty-four plus twenty-nine?");
        EXPECT_EQ(texts[2], "Type the answer in numbers.");
        for (const char* t = c.taps; *t; ++t)
            press(panel, *t == 'E' ? std::string("Erase") : std::string(1, *t));
        EXPECT_EQ(panel.typed(), c.typed);
        EXPECT_EQ(panel.texts()[3], c.typed);  // shown in the answer box
        press(panel, c.ok ? "OK" : "Cancel");
        EXPECT_FALSE(panel.isOpen());
        EXPECT_EQ(outcomes, std::vector<GateOutcome>{c.outcome});
    }
}

TEST(GatePanel, AKeyActsOnlyWhenTheTouchIsLiftedOnIt) {
    DrainedAtTheEnd drained;
    GatePanel panel;
    panel.ask({21, 11}, [](GateOutcome) {});
    Rect three = panel.buttonRect("3"), two = panel.buttonRect("2");
    // Down on 3, slid off to 2 and lifted there: nothing typed.
    panel.touch(TouchPhase::Began, {three.getMidX(), three.getMidY()});
    panel.touch(TouchPhase::Moved, {two.getMidX(), two.getMidY()});
    panel.touch(TouchPhase::Ended, {two.getMidX(), two.getMidY()});
    // Taps beside the keys and outside the panel do nothing, and do not close it.
    for (Vec2 p : {Vec2(three.getMaxX() + 5, three.getMidY()), Vec2(20, 20), Vec2(1000, 700)}) {
        panel.touch(TouchPhase::Began, p);
        panel.touch(TouchPhase::Ended, p);
    }
    EXPECT_EQ(panel.typed(), "");
    EXPECT_TRUE(panel.isOpen());
    // The keyboard's way in types as the pad does.
    panel.typeDigit(3);
    panel.typeDigit(2);
    panel.erase();
    panel.typeDigit(2);
    EXPECT_EQ(panel.typed(), "32");
}

TEST(GatePanel, AMessageClosesWithItsOkButtonOrAKey) {
    for (int way = 0; way < 3; ++way) {
        DrainedAtTheEnd drained;
        GatePanel panel;
        panel.tell(gateLockedMessage(12000));
        ASSERT_TRUE(panel.isOpen());
        std::vector<std::string> texts = panel.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "For grown-ups");
        // Wrapped into lines a panel holds, every word kept.
        EXPECT_NE(texts[1].find('\n'), std::string::npos);
        std::string joined = texts[1];
        std::replace(joined.begin(), joined.end(), '\n', ' ');
        EXPECT_EQ(joined, gateLockedMessage(12000));
        EXPECT_EQ(panel.buttonRect("0").size.width, 0);  // no pad
        panel.typeDigit(1);                              // typing does nothing
        if (way == 0) press(panel, "OK");
        if (way == 1) panel.enter();
        if (way == 2) panel.cancel();
        EXPECT_FALSE(panel.isOpen());
    }
}

// --- The stand-ins behind the gate ----------------------------------------------------------

class GatedHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each call below comes a minute after the one before unless a test holds the clock.
        addDesktopHostMethods(
            bridge_, nullptr, [] { return 1.0f; }, [this] { return now_; });
        sink_ = addLogSink([this](const LogLine& l) {
            if (l.channel == LogChannel::Platform && l.tag == "host") lines_.push_back(l.text);
        });
    }
    void TearDown() override {
        setGateAnswerer(nullptr);
        setGatePanel(nullptr);
        removeLogSink(sink_);
        AutoreleasePool::instance().drain();  // what a panel made, as the window loop would
    }
    void call(const char* method) {
        now_ += stepMs_;
        HostMethod m =
            bridge_.getStaticMethodInfo("org/bramblewick/game/AppActivity", method, "()V");
        ASSERT_TRUE(m.found) << method;
        bridge_.callStaticVoid(m);
        bridge_.releaseClass(m);
    }
    bool acted(const std::string& method) const {
        for (const std::string& l : lines_)
            if (l.rfind(method + ": a phone", 0) == 0) return true;
        return false;
    }

    DesktopHostBridge bridge_;
    std::vector<std::string> lines_;
    int sink_ = 0;
    uint64_t now_ = 0;         ///< the host's clock, milliseconds
    uint64_t stepMs_ = 60000;  ///< how far it moves before each call
};

const char* const kGated[] = {"rateUs",  "shareApp",  "shareTwitter",
                              "shareFb", "moreGames", "showChartboost_MOREAPP"};
// The desktop shows no advertisement: these ask nobody and return at once.
const char* const kAdvertisements[] = {"showFullAd",
                                       "AppLovin_FullAd",
                                       "displayVideoAds",
                                       "showChartboost_FULLAD",
                                       "showChartboost_VIDEOADD",
                                       "Adcolony_V4V_Video",
                                       "APPNEXT_VIDEO_AD"};

TEST_F(GatedHostTest, WithoutAWindowEveryGatedStandInRefusesAtOnce) {
    for (const char* method : kGated) {
        lines_.clear();
        call(method);
        EXPECT_FALSE(acted(method)) << method;
        ASSERT_EQ(lines_.size(), 1u) << method;
        EXPECT_EQ(lines_[0],
                  std::string(method) + ": refused, no grown-up to ask without a window");
    }
    // The banner, the preload and the advertisements leave nothing: no gate.
    for (const char* method : {"showAd", "hideAd", "Prealod_fullad"}) {
        call(method);
        EXPECT_TRUE(acted(method)) << method;
    }
    for (const char* method : kAdvertisements) {
        call(method);
        EXPECT_TRUE(acted(method)) << method;
    }
}

TEST_F(GatedHostTest, ARightAnswerLetsTheStandInActAWrongOneShutsEveryButtonFor30Seconds) {
    std::vector<std::string> asked;
    bool right = true;
    setGateAnswerer([&](const GateQuestion& q) {
        asked.push_back(q.text());
        return std::to_string(q.answer() + (right ? 0 : 1));
    });
    for (const char* method : kGated) {
        SCOPED_TRACE(method);
        lines_.clear();
        right = true;
        call(method);
        EXPECT_TRUE(acted(method));
        lines_.clear();
        right = false;
        call(method);
        EXPECT_FALSE(acted(method));
        EXPECT_EQ(lines_,
                  std::vector<std::string>{std::string(method) + ": refused by the parental gate"});
        // For 30 s no button behind the gate asks again, not even a right answer gets through.
        stepMs_ = 29999;
        right = true;
        const size_t askedBefore = asked.size();
        call("rateUs");
        EXPECT_EQ(asked.size(), askedBefore);
        EXPECT_FALSE(acted("rateUs"));
        EXPECT_EQ(lines_.back(), "rateUs: refused, the parental gate is shut for 1 ms");
        stepMs_ = 1;
        call(method);
        EXPECT_TRUE(acted(method));
        stepMs_ = 60000;
    }
    EXPECT_EQ(asked.size(), 3 * std::size(kGated));
    call("showAd");
    for (const char* method : kAdvertisements) call(method);
    EXPECT_EQ(asked.size(), 3 * std::size(kGated));  // the banner and the advertisements ask nobody
}

TEST_F(GatedHostTest, InTheWindowThePanelAsksAndAfterAWrongAnswerSaysHowLongToWait) {
    GatePanel panel;
    setGatePanel(&panel);
    stepMs_ = 0;
    auto question = [&panel] {
        std::vector<std::string> texts = panel.texts();
        return texts.size() > 1 ? texts[1] : std::string();
    };
    auto answerOf = [](const std::string& text) {
        // "What is A plus B?" with A and B in words: the sum a grown-up types.
        for (int a = kGateFirstSmallest; a <= kGateFirstLargest; ++a)
            for (int b = kGateSecondSmallest; b <= kGateSecondLargest; ++b)
                if (GateQuestion{a, b}.text() == text) return std::to_string(a + b);
        return std::string("?");
    };

    call("rateUs");
    ASSERT_TRUE(panel.isOpen());
    EXPECT_FALSE(acted("rateUs"));  // not before the answer
    call("shareApp");               // one gate at a time: dropped
    EXPECT_EQ(lines_.back(), "shareApp: dropped, the parental gate is already open");
    typeOnThePad(panel, answerOf(question()));
    press(panel, "OK");
    EXPECT_TRUE(acted("rateUs"));
    EXPECT_FALSE(panel.isOpen());

    // Cancel opens nothing and shuts nothing.
    call("moreGames");
    press(panel, "Cancel");
    EXPECT_FALSE(acted("moreGames"));
    EXPECT_EQ(lines_.back(), "moreGames: the parental gate was closed");
    call("moreGames");
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.texts().size(), 4u);  // a question again

    // A wrong answer: the panel says so, and for 30 s says how long is left.
    typeOnThePad(panel, "0");
    press(panel, "OK");
    EXPECT_FALSE(acted("moreGames"));
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.texts().size(), 2u);
    EXPECT_NE(panel.texts()[1].find("not the answer"), std::string::npos);
    press(panel, "OK");
    EXPECT_FALSE(panel.isOpen());
    const uint64_t wrongAt = now_;
    for (uint64_t at : {0u, 12500u, 29999u}) {
        now_ = wrongAt + at;
        call("shareApp");
        ASSERT_TRUE(panel.isOpen()) << at;
        std::string message = panel.texts()[1];
        std::replace(message.begin(), message.end(), '\n', ' ');
        EXPECT_EQ(message, gateLockedMessage(30000 - at)) << at;
        EXPECT_EQ(panel.buttonRect("0").size.width, 0) << "no question while shut";
        panel.cancel();
    }
    now_ = wrongAt + 30000;
    call("shareApp");
    ASSERT_TRUE(panel.isOpen());
    typeOnThePad(panel, answerOf(question()));
    press(panel, "OK");
    EXPECT_TRUE(acted("shareApp"));
}

TEST_F(GatedHostTest, AFullScreenAdvertisementIsShownAtMostOnceIn30Seconds) {
    auto shown = [this] {
        int n = 0;
        for (const std::string& l : lines_)
            n += l.find(": a phone would show a full-screen advertisement") != std::string::npos;
        return n;
    };
    // One back key asks for two or three in a row: one is shown.
    stepMs_ = 0;
    for (const char* method : {"showFullAd", "AppLovin_FullAd", "showChartboost_FULLAD"})
        call(method);
    call("showFullAd");
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(acted("showFullAd"));
    // The next one 30 s after the one shown, not before.
    stepMs_ = 29999;
    call("AppLovin_FullAd");
    EXPECT_EQ(shown(), 1);
    stepMs_ = 1;
    call("AppLovin_FullAd");
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(acted("AppLovin_FullAd"));
}

TEST(ParentalGateInPlay, TheGameItselfNeverAsksAGrownUp) {
    // The board asks for a full-screen advertisement as it is built, and a play screen with
    // the finished train in front asks for two or three on one back key (the shape game
    // twice itself). The desktop shows none: nobody is asked, and the game goes on at once.
    for (const char* screen : {"Board_view", "Count_toys", "Correct_shape"}) {
        SCOPED_TRACE(screen);
        GameHarness game;
        int asked = 0;
        setGateAnswerer([&](const GateQuestion& q) {
            asked += 1;
            return std::to_string(q.answer());
        });
        ASSERT_TRUE(game.startScreen(screen));
        game.advance(1.5);
        game.back();
        EXPECT_GE(game.host().callCount("showFullAd") + game.host().callCount("AppLovin_FullAd"),
                  2);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(game.waitForScreen("Level_Screen"));
        setGateAnswerer(nullptr);
    }
}

}  // namespace
}  // namespace bw

// The parental gate of the desktop host: the shared cases, and the stand-ins that leave the game
// or show an advertisement asking it first, without ever waiting when there is no window.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "GameHarness.h"
#include "GateCases.h"
#include "ParentalGate.h"

#include "base/Log.h"
#include "platform/DesktopHostBridge.h"

namespace bw {
namespace {

TEST(ParentalGate, AgreesWithTheSharedCases) {
    std::vector<GateCase> cases = readGateCases();
    ASSERT_GE(cases.size(), 10u);
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.question + " typed \"" + c.typed + "\"");
        GateQuestion q{c.first, c.second};
        EXPECT_EQ(q.text(), c.question);
        EXPECT_EQ(q.accepts(c.typed), c.accepted);
    }
}

TEST(ParentalGate, DrawsEverySumAndOffersTheRightAnswerAmongThree) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 2000; ++i) {
        GateQuestion q = drawGateQuestion();
        ASSERT_TRUE(q.first >= 2 && q.first <= 9 && q.second >= 2 && q.second <= 9);
        seen.insert({q.first, q.second});
        std::vector<int> choices = q.choices();
        ASSERT_EQ(choices.size(), 3u);
        int right = 0;
        for (int c : choices) right += q.accepts(std::to_string(c)) ? 1 : 0;
        EXPECT_EQ(right, 1);
    }
    EXPECT_EQ(seen.size(), 64u);
}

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
        removeLogSink(sink_);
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

TEST_F(GatedHostTest, AGrownUpsRightAnswerLetsTheStandInActAndAWrongOneDoesNot) {
    std::vector<std::string> asked;
    bool right = true;
    setGateAnswerer([&](const GateQuestion& q) {
        asked.push_back(q.text());
        return right ? std::to_string(q.first + q.second) : std::to_string(q.first + q.second + 1);
    });
    for (const char* method : kGated) {
        lines_.clear();
        right = true;
        call(method);
        EXPECT_TRUE(acted(method)) << method;
        lines_.clear();
        right = false;
        call(method);
        EXPECT_FALSE(acted(method)) << method;
        EXPECT_EQ(lines_,
                  std::vector<std::string>{std::string(method) + ": refused by the parental gate"});
    }
    EXPECT_EQ(asked.size(), 2 * std::size(kGated));
    call("showAd");
    for (const char* method : kAdvertisements) call(method);
    EXPECT_EQ(asked.size(), 2 * std::size(kGated));  // the banner and the advertisements ask nobody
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
            return std::to_string(q.first + q.second);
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

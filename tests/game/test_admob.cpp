// The host bridge operations: each reaches its host method with its signature on the host
// activity class, writes its line, releases the class, and is a no-op when the host lacks it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameHarness.h"
#include "app/AdmobHelper.h"
#include "app/Globals.h"

namespace {

struct Operation {
    const char* name;
    void (*run)();
    const char* method;
    const char* signature;
    const char* logLine;  // nullptr: none
};

const Operation kOperations[] = {
    {"isDataConnection", &AdmobHelper::isDataConnection, "isDataConnection", "()V", nullptr},
    {"hideAd", &AdmobHelper::hideAd, "hideAd", "()V", nullptr},
    {"showAd", &AdmobHelper::showAd, "showAd", "()V", nullptr},
    {"showAdFullScreen", &AdmobHelper::showAdFullScreen, "showFullAd", "()V",
     "Android full screen called"},
    {"Prealod_fullad", &AdmobHelper::Prealod_fullad, "Prealod_fullad", "()V", nullptr},
    {"shareApp", &AdmobHelper::shareApp, "shareApp", "()V", nullptr},
    {"rateUs", &AdmobHelper::rateUs, "rateUs", "()V", nullptr},
    {"moreGames", &AdmobHelper::moreGames, "moreGames", "()V", nullptr},
    {"game_desc", &AdmobHelper::game_desc, "game_desc", "()V", nullptr},
    {"playphone_showLederBoard", &AdmobHelper::playphone_showLederBoard, "playphone_showLederBoard",
     "()V", nullptr},
    {"playphone_submitscore", &AdmobHelper::playphone_submitscore, "playphone_submitscore", "()V",
     nullptr},
    {"exitDialog", &AdmobHelper::exitDialog, "extiDialog", "()V", nullptr},
    {"SHOW_CHARTBOOST_FULLSCREEN", &AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN,
     "showChartboost_FULLAD", "()V", "CHARTBOOST FULLAD CALLED"},
    {"SHOW_SHARTBOOST_MOREAPP", &AdmobHelper::SHOW_SHARTBOOST_MOREAPP, "showChartboost_MOREAPP",
     "()V", "CHARTBOOST MOREAPP CALLED"},
    {"SHOW_SHARTBOOST_VIDEO_ADD", &AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD, "showChartboost_MOREAPP",
     "()V", "CHARTBOOST VIDEO_ADD CALLED"},
    {"SHOW_SHARTBOOST_REWARDED_VIDEO", &AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO,
     "showChartboost_VIDEOADD", "()V", "CHARTBOOST REWARDED_VIDEO CALLED"},
    {"SHOW_ADCOLONY_REWARDED_VIDEO", &AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO,
     "Adcolony_V4V_Video", "()V", "ADCOLONY REWARDED_VIDEO CALLED"},
    {"APPNEXT_VIDEO_AD", &AdmobHelper::APPNEXT_VIDEO_AD, "APPNEXT_VIDEO_AD", "()V",
     "APPNEXT_VIDEO_AD CALLED"},
    {"AppLovin_FullAd", &AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd", "()V",
     "AppLovin_FullAd CALLED"},
    {"LeaderBoard", &AdmobHelper::LeaderBoard, "viewBoard", "()V", "LeaderBoard CALLED"},
    {"showVideo", &AdmobHelper::showVideo, "displayVideoAds", "()V", "showVideo"},
    {"viewBoard", &AdmobHelper::viewBoard, "showLeaderBoard", "()V", "showLeaderBoard"},
    {"shareTwitter", &AdmobHelper::shareTwitter, "shareTwitter", "()V", "shareTwitter"},
    {"ShareFb", &AdmobHelper::ShareFb, "shareFb", "()V", "ShareFb"},
    {"isSignedIn", [] { EXPECT_FALSE(AdmobHelper::isSignedIn()); }, "isSignedIn", "()V",
     "isSignedIn"},
    {"signIn", &AdmobHelper::signIn, "gameServicesSignIn", "()V", "signIn leaderboard"},
    {"signOut", &AdmobHelper::signOut, "gameServicesSignOut", "()V",
     "gameServicesSignOut leaderboard"},
    {"submitScore", [] { AdmobHelper::submitScore(1234567890123L); }, "Submit_Score", "(J)V",
     "Submit_Score leaderboard"},
    {"unlockAchievement", [] { AdmobHelper::unlockAchievement("first_train"); },
     "unlockAchievement", "()V", "unlockAchievement leaderboard"},
    {"incrementAchievement", [] { AdmobHelper::incrementAchievement("wagons", 3); },
     "incrementAchievement", "()V", "incrementAchievement leaderboard"},
    {"showAchievements", &AdmobHelper::showAchievements, "showAchievements", "()V",
     "showAchievements leaderboard"},
    {"showLeaderboards", &AdmobHelper::showLeaderboards, "showLeaderBoard", "()V",
     "showLeaderBoard leaderboard"},
    {"showLeaderboard", [] { AdmobHelper::showLeaderboard("trains"); }, "showLeaderboard", "()V",
     "showLeaderboard leaderboard"},
    {"getScale_View", &AdmobHelper::getScale_View, "getScaleLevel", "()F", nullptr},
};

/// Debug lines written since the log was cleared.
std::vector<std::string> debugLines(const GameHarness& game) {
    std::vector<std::string> lines;
    for (const auto& line : game.logLines())
        if (line.channel == bw::LogChannel::Debug) lines.push_back(line.text);
    return lines;
}

TEST(AdmobHelper, EveryOperationReachesItsHostMethod) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        GameHarness game;
        AppActivityClassName = "org/bramblewick/test/Host";
        game.host().scale = 0.75f;
        op.run();

        ASSERT_EQ(game.host().records.size(), 1u);
        const HostCallRecord& r = game.host().records[0];
        EXPECT_EQ(r.classPath, "org/bramblewick/test/Host");
        EXPECT_EQ(r.method, op.method);
        EXPECT_EQ(r.signature, op.signature);
        EXPECT_TRUE(r.found);
        EXPECT_TRUE(r.called);
        auto* bridge = static_cast<RecordingHostBridge*>(&game.host());
        EXPECT_EQ(bridge->liveClassRefs(), 0) << "the class reference is released";
        if (op.logLine) {
            EXPECT_EQ(debugLines(game), std::vector<std::string>{op.logLine});
        } else if (std::string(op.method) != "getScaleLevel") {
            EXPECT_TRUE(debugLines(game).empty());
        }
    }
}

TEST(AdmobHelper, MissingMethodIsANoOpWithItsLogLine) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        GameHarness game;
        game.host().remove(op.method, op.signature);
        AdmobHelper::isAdShowing = true;
        scale_view = 0.5f;
        op.run();

        ASSERT_EQ(game.host().records.size(), 1u);
        EXPECT_FALSE(game.host().records[0].found);
        EXPECT_FALSE(game.host().records[0].called);
        EXPECT_TRUE(AdmobHelper::isAdShowing);
        EXPECT_EQ(scale_view, 0.5f);
        if (op.logLine) {
            EXPECT_EQ(debugLines(game), std::vector<std::string>{op.logLine});
        } else {
            EXPECT_TRUE(debugLines(game).empty());  // not even "Get Scale Height"
        }
        EXPECT_EQ(game.countLogContaining("not found"), 1);  // the bridge's own error line
    }
}

TEST(AdmobHelper, BannerState) {
    GameHarness game;
    EXPECT_TRUE(AdmobHelper::isAdShowing);
    AdmobHelper::hideAd();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
    AdmobHelper::showAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing);

    game.host().remove("hideAd", "()V");
    AdmobHelper::hideAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing);

    game.host().remove("showAd", "()V");
    AdmobHelper::isAdShowing = false;
    AdmobHelper::showAd();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
}

TEST(AdmobHelper, ScaleAnswerIsStoredAndLogged) {
    GameHarness game;
    game.host().scale = 0.9f;
    AdmobHelper::getScale_View();
    EXPECT_FLOAT_EQ(scale_view, 0.9f);
    EXPECT_EQ(debugLines(game), std::vector<std::string>{"Get Scale Height 0.900000"});
}

TEST(AdmobHelper, UnusableScaleAnswersCountAsOne) {
    for (float answer :
         {0.0f, -0.5f, -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(answer);
        GameHarness game;
        game.host().scale = answer;
        AdmobHelper::getScale_View();
        EXPECT_EQ(scale_view, 1.0f);
        EXPECT_EQ(debugLines(game), std::vector<std::string>{"Get Scale Height 1.000000"});
    }
}

TEST(AdmobHelper, SubmitScorePassesAll64Bits) {
    GameHarness game;
    AdmobHelper::submitScore(1234567890123L);
    ASSERT_EQ(game.host().records.size(), 1u);
    EXPECT_EQ(game.host().records[0].argument, 1234567890123LL);
}

}  // namespace

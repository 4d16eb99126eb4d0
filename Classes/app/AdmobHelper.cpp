#include "app/AdmobHelper.h"

#include <cmath>

#include "app/Globals.h"

#include "base/Log.h"
#include "platform/HostBridge.h"

bool AdmobHelper::isAdShowing = true;

namespace {

/// One "()V" operation: the host method it reaches and the line it writes (null: none).
struct HostCall {
    const char* method;
    const char* logLine;
};

// The operations without arguments, as the host activity names them. Most log whether or not
// the host has the method.
constexpr HostCall kIsDataConnection{"isDataConnection", nullptr};
constexpr HostCall kHideAd{"hideAd", nullptr};
constexpr HostCall kShowAd{"showAd", nullptr};
constexpr HostCall kShowFullAd{"showFullAd", "Android full screen called"};
constexpr HostCall kPreloadFullAd{"Prealod_fullad", nullptr};
constexpr HostCall kShareApp{"shareApp", nullptr};
constexpr HostCall kRateUs{"rateUs", nullptr};
constexpr HostCall kMoreGames{"moreGames", nullptr};
constexpr HostCall kGameDesc{"game_desc", nullptr};
constexpr HostCall kPlayphoneBoard{"playphone_showLederBoard", nullptr};
constexpr HostCall kPlayphoneSubmit{"playphone_submitscore", nullptr};
constexpr HostCall kExitDialog{"extiDialog", nullptr};
constexpr HostCall kChartboostFull{"showChartboost_FULLAD", "CHARTBOOST FULLAD CALLED"};
constexpr HostCall kChartboostMoreApp{"showChartboost_MOREAPP", "CHARTBOOST MOREAPP CALLED"};
// The video operation has always reached the more-apps method, not "showChartboost_VIDEOADD".
constexpr HostCall kChartboostVideo{"showChartboost_MOREAPP", "CHARTBOOST VIDEO_ADD CALLED"};
constexpr HostCall kChartboostRewarded{"showChartboost_VIDEOADD",
                                       "CHARTBOOST REWARDED_VIDEO CALLED"};
constexpr HostCall kAdcolonyRewarded{"Adcolony_V4V_Video", "ADCOLONY REWARDED_VIDEO CALLED"};
constexpr HostCall kAppnextVideo{"APPNEXT_VIDEO_AD", "APPNEXT_VIDEO_AD CALLED"};
constexpr HostCall kAppLovinFull{"AppLovin_FullAd", "AppLovin_FullAd CALLED"};
constexpr HostCall kLeaderBoard{"viewBoard", "LeaderBoard CALLED"};
constexpr HostCall kShowVideo{"displayVideoAds", "showVideo"};
constexpr HostCall kViewBoard{"showLeaderBoard", "showLeaderBoard"};
constexpr HostCall kShareTwitter{"shareTwitter", "shareTwitter"};
constexpr HostCall kShareFb{"shareFb", "ShareFb"};
constexpr HostCall kIsSignedIn{"isSignedIn", "isSignedIn"};
constexpr HostCall kSignIn{"gameServicesSignIn", "signIn leaderboard"};
constexpr HostCall kSignOut{"gameServicesSignOut", "gameServicesSignOut leaderboard"};
constexpr HostCall kUnlockAchievement{"unlockAchievement", "unlockAchievement leaderboard"};
constexpr HostCall kIncrementAchievement{"incrementAchievement",
                                         "incrementAchievement leaderboard"};
constexpr HostCall kShowAchievements{"showAchievements", "showAchievements leaderboard"};
constexpr HostCall kShowLeaderboards{"showLeaderBoard", "showLeaderBoard leaderboard"};
constexpr HostCall kShowLeaderboard{"showLeaderboard", "showLeaderboard leaderboard"};

constexpr const char* kSubmitScoreMethod = "Submit_Score";
constexpr const char* kScaleMethod = "getScaleLevel";

/// Looks up and calls a "()V" host method, then writes its line; true when the host had it.
bool callHost(const HostCall& call) {
    bw::HostBridge* bridge = bw::hostBridge();
    bw::HostMethod method = bridge->getStaticMethodInfo(AppActivityClassName, call.method, "()V");
    if (method.found) {
        bridge->callStaticVoid(method);
        bridge->releaseClass(method);
    }
    if (call.logLine) bw::log("%s", call.logLine);
    return method.found;
}

/// The host's scale answer as the game uses it. Host contract: the answer is a positive
/// finite factor, and 1.0 means "not supplied yet". An answer of 0, a negative number, NaN or
/// infinity would shrink every screen to nothing (or beyond), so it counts as 1.0: the screens
/// keep their size and keep asking.
float usableScale(float answer) {
    if (!std::isfinite(answer) || answer <= 0.0f) return 1.0f;
    return answer;
}

}  // namespace

void AdmobHelper::isDataConnection() {
    callHost(kIsDataConnection);
}

void AdmobHelper::getScale_View() {
    bw::HostBridge* bridge = bw::hostBridge();
    bw::HostMethod method = bridge->getStaticMethodInfo(AppActivityClassName, kScaleMethod, "()F");
    if (!method.found) return;  // scale_view unchanged: the screens keep polling
    float answer = bridge->callStaticFloat(method);
    bridge->releaseClass(method);
    scale_view = usableScale(answer);
    bw::log("Get Scale Height %f", scale_view);
}

void AdmobHelper::hideAd() {
    if (callHost(kHideAd)) isAdShowing = false;
}

void AdmobHelper::showAd() {
    if (callHost(kShowAd)) isAdShowing = true;
}

void AdmobHelper::showAdFullScreen() {
    callHost(kShowFullAd);
}
void AdmobHelper::Prealod_fullad() {
    callHost(kPreloadFullAd);
}
void AdmobHelper::shareApp() {
    callHost(kShareApp);
}
void AdmobHelper::rateUs() {
    callHost(kRateUs);
}
void AdmobHelper::moreGames() {
    callHost(kMoreGames);
}
void AdmobHelper::game_desc() {
    callHost(kGameDesc);
}
void AdmobHelper::playphone_showLederBoard() {
    callHost(kPlayphoneBoard);
}
void AdmobHelper::playphone_submitscore() {
    callHost(kPlayphoneSubmit);
}
void AdmobHelper::exitDialog() {
    callHost(kExitDialog);
}
void AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN() {
    callHost(kChartboostFull);
}
void AdmobHelper::SHOW_SHARTBOOST_MOREAPP() {
    callHost(kChartboostMoreApp);
}
void AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD() {
    callHost(kChartboostVideo);
}
void AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO() {
    callHost(kChartboostRewarded);
}
void AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO() {
    callHost(kAdcolonyRewarded);
}
void AdmobHelper::APPNEXT_VIDEO_AD() {
    callHost(kAppnextVideo);
}
void AdmobHelper::AppLovin_FullAd() {
    callHost(kAppLovinFull);
}
void AdmobHelper::LeaderBoard() {
    callHost(kLeaderBoard);
}
void AdmobHelper::showVideo() {
    callHost(kShowVideo);
}
void AdmobHelper::viewBoard() {
    callHost(kViewBoard);
}
void AdmobHelper::shareTwitter() {
    callHost(kShareTwitter);
}
void AdmobHelper::ShareFb() {
    callHost(kShareFb);
}

bool AdmobHelper::isSignedIn() {
    callHost(kIsSignedIn);
    return false;
}

void AdmobHelper::signIn() {
    callHost(kSignIn);
}
void AdmobHelper::signOut() {
    callHost(kSignOut);
}

void AdmobHelper::submitScore(long score) {
    bw::HostBridge* bridge = bw::hostBridge();
    bw::HostMethod method =
        bridge->getStaticMethodInfo(AppActivityClassName, kSubmitScoreMethod, "(J)V");
    if (method.found) {
        bridge->callStaticVoidLong(method, static_cast<int64_t>(score));
        bridge->releaseClass(method);
    }
    bw::log("Submit_Score leaderboard");
}

void AdmobHelper::unlockAchievement(const char* /*id*/) {
    callHost(kUnlockAchievement);
}

void AdmobHelper::incrementAchievement(const char* /*id*/, int /*steps*/) {
    callHost(kIncrementAchievement);
}

void AdmobHelper::showAchievements() {
    callHost(kShowAchievements);
}
void AdmobHelper::showLeaderboards() {
    callHost(kShowLeaderboards);
}
void AdmobHelper::showLeaderboard(const char* /*id*/) {
    callHost(kShowLeaderboard);
}

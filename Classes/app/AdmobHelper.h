#pragma once
// The one way from the game to the host activity: advertisements, the host's vertical scale,
// rating, sharing, the more-games page, the exit dialog and leaderboards. Every operation looks
// up a static method of the host activity class (AppActivityClassName) through the engine's
// call bridge, calls it on the game thread and releases the class reference. A method the host
// does not have makes the operation a no-op (apart from its log line); nothing reaches the
// caller.

#include <cstdint>

class AdmobHelper {
public:
    AdmobHelper() = delete;

    /// A banner advertisement is requested as shown (true at start; showAd / hideAd set it).
    static bool isAdShowing;

    static void isDataConnection();
    /// Asks the host for its vertical scale (a factor, 1.0 = not supplied yet) into scale_view.
    static void getScale_View();
    static void hideAd();
    static void showAd();
    /// A full-screen advertisement over the game; returns at once.
    static void showAdFullScreen();
    static void Prealod_fullad();
    static void shareApp();
    static void rateUs();
    static void moreGames();
    static void game_desc();
    static void playphone_showLederBoard();
    static void playphone_submitscore();
    /// The host asks whether to leave the game; returns at once, the screen stays.
    static void exitDialog();
    static void SHOW_CHARTBOOST_FULLSCREEN();
    static void SHOW_SHARTBOOST_MOREAPP();
    /// Reaches the host's more-apps method, as the game always has.
    static void SHOW_SHARTBOOST_VIDEO_ADD();
    static void SHOW_SHARTBOOST_REWARDED_VIDEO();
    static void SHOW_ADCOLONY_REWARDED_VIDEO();
    static void APPNEXT_VIDEO_AD();
    static void AppLovin_FullAd();
    static void LeaderBoard();
    static void showVideo();
    static void viewBoard();
    static void shareTwitter();
    static void ShareFb();
    /// Asks the host, but always answers false.
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    /// Hands `score` to the host as its one 64-bit argument.
    static void submitScore(long score);
    /// The identifier is not passed on.
    static void unlockAchievement(const char* id);
    /// Neither argument is passed on.
    static void incrementAchievement(const char* id, int steps);
    static void showAchievements();
    static void showLeaderboards();
    /// The identifier is not passed on.
    static void showLeaderboard(const char* id);
};

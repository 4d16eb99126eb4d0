package org.bramblewick.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.media.AudioManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.SystemClock;
import android.util.DisplayMetrics;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.KeyEvent;
import android.view.View;
import android.view.WindowInsets;
import java.util.Random;
import org.libsdl.app.SDLActivity;

/**
 * The host activity. SDL's activity loads the game's native library and runs it on its own
 * thread; the game reaches this class through its host bridge, by the static methods below
 * (names and signatures as the game looks them up). Each returns at once: what it shows runs on
 * the UI thread. Rating, more games, sharing, full-screen ads and videos first pass the parental
 * gate, and the game is paused while the gate is on the screen; full-screen ads at most once per
 * 30 seconds. Leaderboards and sign-in are not offered:
 * those calls do nothing.
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "Bramblewick";
    /** Where "more games" leads: the publisher's page in the store. */
    static final String PUBLISHER = "Bramblewick";

    private static volatile AppActivity current;
    private static volatile Ads ads = Ads.NONE;
    private static final FullScreenAdPacer fullScreenAds = new FullScreenAdPacer();
    private static final Random gateNumbers = new Random();

    /** True while a parental gate is on the screen: further requests are dropped meanwhile. */
    private boolean gateOpen;

    /**
     * Tells the game that the parental gate opened (true) or closed (false): the game pauses
     * under it (its frames, timers, hints and music) and resumes after. In the game's library;
     * it only posts an event to the game's thread and returns at once.
     */
    static native void gateShown(boolean open);
    private final AudioManager.OnAudioFocusChangeListener audioFocus = change -> {};

    /** Puts in the advertisement library; call before the activity starts. */
    public static void setAds(Ads library) { ads = library != null ? library : Ads.NONE; }

    // --- Life cycle ---------------------------------------------------------------------------

    /** The C++ library both native libraries share, SDL, then the game (SDL runs the last). */
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "bramblewick"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        // From Android 9 the window reaches into a display cutout (the theme asks for it, and
        // Android 15 does so for every app that targets it): SDL's view keeps out of it, so the
        // canvas, stretched to that view, is whole on the screen. SDL shows an error without a
        // layout when its libraries did not load.
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P && mLayout != null)
            mLayout.setOnApplyWindowInsetsListener(AppActivity::keepOutOfCutout);
    }

    /** Pads SDL's layout by the display cutout's safe insets: the view inside is what is left. */
    static WindowInsets keepOutOfCutout(View layout, WindowInsets insets) {
        DisplayCutout cutout = insets.getDisplayCutout();
        if (cutout == null)
            layout.setPadding(0, 0, 0, 0);
        else
            layout.setPadding(cutout.getSafeInsetLeft(), cutout.getSafeInsetTop(),
                cutout.getSafeInsetRight(), cutout.getSafeInsetBottom());
        return insets;
    }

    @Override
    protected void onResume() {
        super.onResume();
        // Other apps' music stops while the game plays; SDL pauses the game's sound in onPause.
        AudioManager audio = (AudioManager) getSystemService(Context.AUDIO_SERVICE);
        if (audio != null)
            audio.requestAudioFocus(
                audioFocus, AudioManager.STREAM_MUSIC, AudioManager.AUDIOFOCUS_GAIN);
    }

    @Override
    protected void onPause() {
        AudioManager audio = (AudioManager) getSystemService(Context.AUDIO_SERVICE);
        if (audio != null) audio.abandonAudioFocus(audioFocus);
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        // The gate goes with the activity, whether or not its dialog said it was dismissed.
        gateClosed();
        if (current == this) current = null;
        super.onDestroy();
    }

    /**
     * A back that the game's view did not take as a key (a back gesture reaching the activity)
     * goes to the game as its back key; the game decides, and only its exit dialog leaves.
     */
    @Override
    public void onBackPressed() {
        SDLActivity.onNativeKeyDown(KeyEvent.KEYCODE_BACK);
        SDLActivity.onNativeKeyUp(KeyEvent.KEYCODE_BACK);
    }

    // --- What the game calls ------------------------------------------------------------------

    public static float getScaleLevel() {
        AppActivity activity = current;
        if (activity == null) return 1.0f;
        DisplayMetrics metrics = activity.getResources().getDisplayMetrics();
        return scaleFor(metrics.heightPixels, ads.bannerHeight(activity, metrics.heightPixels));
    }

    public static void showAd() { onUi(activity -> ads.showBanner(activity)); }

    public static void hideAd() { onUi(activity -> ads.hideBanner(activity)); }

    public static void Prealod_fullad() { onUi(activity -> ads.preloadFullScreen(activity)); }

    public static void showFullAd() { requestFullScreenAd(); }

    public static void AppLovin_FullAd() { requestFullScreenAd(); }

    public static void showChartboost_FULLAD() { requestFullScreenAd(); }

    public static void displayVideoAds() { behindGate(activity -> ads.showVideo(activity)); }

    public static void showChartboost_VIDEOADD() {
        behindGate(activity -> ads.showVideo(activity));
    }

    public static void Adcolony_V4V_Video() { behindGate(activity -> ads.showVideo(activity)); }

    public static void APPNEXT_VIDEO_AD() { behindGate(activity -> ads.showVideo(activity)); }

    public static void showChartboost_MOREAPP() {
        behindGate(activity -> ads.showMoreApps(activity));
    }

    public static void rateUs() {
        behindGate(activity
            -> activity.openStore("details?id=" + activity.getPackageName(),
                "apps/details?id=" + activity.getPackageName()));
    }

    public static void moreGames() {
        behindGate(activity
            -> activity.openStore("search?q=pub:" + PUBLISHER, "search?q=pub:" + PUBLISHER));
    }

    public static void shareApp() { behindGate(AppActivity::share); }

    public static void shareTwitter() { behindGate(AppActivity::share); }

    public static void shareFb() { behindGate(AppActivity::share); }

    public static void extiDialog() {
        onUi(activity
            -> new AlertDialog.Builder(activity)
                   .setTitle(activity.getString(R.string.exit_title))
                   .setMessage(activity.getString(R.string.exit_question))
                   .setPositiveButton(
                       activity.getString(R.string.exit_yes), (dialog, which) -> activity.finish())
                   .setNegativeButton(activity.getString(R.string.exit_no), null)
                   .show());
    }

    // Offered by no store service here: they return at once.
    public static void isDataConnection() {}

    public static void game_desc() {}

    public static void playphone_showLederBoard() {}

    public static void playphone_submitscore() {}

    public static void viewBoard() {}

    public static void showLeaderBoard() {}

    public static void showLeaderboard() {}

    public static void showAchievements() {}

    public static void unlockAchievement() {}

    public static void incrementAchievement() {}

    public static void isSignedIn() {}

    public static void gameServicesSignIn() {}

    public static void gameServicesSignOut() {}

    public static void Submit_Score(long score) {}

    // --- How -----------------------------------------------------------------------------------

    interface UiTask {
        void run(AppActivity activity);
    }

    /**
     * Runs `task` on the UI thread of the activity on the screen (none: dropped). A task still
     * queued when that activity goes is dropped too: the UI thread outlives it, and a banner or a
     * gate's dialog on a destroyed activity fails, or shows under the next launch's activity.
     */
    private static void onUi(UiTask task) {
        AppActivity activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            if (!activity.isFinishing() && !activity.isDestroyed()) task.run(activity);
        });
    }

    private static void requestFullScreenAd() {
        if (!fullScreenAds.tryRequest(SystemClock.elapsedRealtime())) return;
        behindGate(activity -> ads.showFullScreen(activity));
    }

    /** Runs `task` once a grown-up has solved the parental gate; refused or cancelled: never. */
    private static void behindGate(UiTask task) { onUi(activity -> activity.askGrownUp(task)); }

    private void askGrownUp(UiTask task) {
        if (gateOpen) return;
        gateOpen = true;
        gateShown(true);
        ParentalGate.ask(this, gateNumbers, () -> task.run(this), this::gateClosed);
    }

    /** The gate is gone (however it closed): the game goes on, once. */
    private void gateClosed() {
        if (!gateOpen) return;
        gateOpen = false;
        gateShown(false);
    }

    /** Opens `page` in the store app, or on the store's web site when there is no store app. */
    private void openStore(String page, String webPage) {
        try {
            startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse("market://" + page)));
        } catch (ActivityNotFoundException noStore) {
            try {
                startActivity(new Intent(
                    Intent.ACTION_VIEW, Uri.parse("https://play.google.com/store/" + webPage)));
            } catch (ActivityNotFoundException noBrowser) {
                Log.w(TAG, "no app opens the store page");
            }
        }
    }

    private void share() {
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_TEXT,
            "Bramblewick: https://play.google.com/store/apps/details?id=" + getPackageName());
        try {
            startActivity(Intent.createChooser(send, getString(R.string.share_title)));
        } catch (ActivityNotFoundException nothingShares) {
            Log.w(TAG, "no app to share with");
        }
    }

    /** The vertical scale for a screen `height` pixels high with `reserved` pixels kept free. */
    static float scaleFor(int height, int reserved) {
        if (height <= 0 || reserved <= 0 || reserved >= height) return 1.0f;
        return (float) (height - reserved) / height;
    }
}

package org.bramblewick.game;

import android.app.Activity;

/**
 * Where an advertisement library plugs in. None is bundled: every method does nothing by default,
 * so the game runs without ads. An integrator passes an implementation to AppActivity.setAds
 * before the activity starts. Every call but bannerHeight comes on the activity's UI thread
 * (bannerHeight on the game's thread, so it answers at once); full-screen ads and videos only
 * after a grown-up passed the parental gate, and full-screen ads at most once per 30 seconds.
 */
public interface Ads {
    /** The do-nothing default. */
    Ads NONE = new Ads() {};

    default void showBanner(Activity activity) {}

    default void hideBanner(Activity activity) {}

    default void preloadFullScreen(Activity activity) {}

    default void showFullScreen(Activity activity) {}

    default void showVideo(Activity activity) {}

    default void showMoreApps(Activity activity) {}

    /**
     * Pixels the banner keeps at the bottom of a screen `screenHeight` pixels high (0: no banner);
     * the game's screens shrink toward their top edge to leave that band free.
     */
    default int bannerHeight(Activity activity, int screenHeight) { return 0; }
}

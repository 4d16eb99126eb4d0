package org.bramblewick.test;

// A stand-in for the host activity: the static methods the game calls through the host bridge,
// each counting its calls so the native test can read what arrived.
public final class BridgeHost {
    public static int showAdCalls;
    public static int hideAdCalls;
    public static int getScaleLevelCalls;
    public static int submitScoreCalls;
    public static int throwingCalls;
    /** What getScaleLevel answers; the test sets it. */
    public static float scale = 1.0f;
    /** The last score that arrived. */
    public static long lastScore;

    private BridgeHost() {}

    public static void showAd() { showAdCalls++; }

    public static void hideAd() { hideAdCalls++; }

    public static float getScaleLevel() {
        getScaleLevelCalls++;
        return scale;
    }

    public static void Submit_Score(long score) {
        submitScoreCalls++;
        lastScore = score;
    }

    /** A host method that fails: the bridge must clear the exception and carry on. */
    public static void throwing() {
        throwingCalls++;
        throw new IllegalStateException("host is busy");
    }

    public static void setScale(float value) { scale = value; }
}

package android.os;

public final class SystemClock {
    /** What elapsedRealtime answers; tests move it. */
    public static volatile long now = 1_000_000;

    private SystemClock() {}

    public static long elapsedRealtime() { return now; }
}

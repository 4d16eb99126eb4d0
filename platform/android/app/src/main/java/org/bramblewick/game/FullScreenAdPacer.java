package org.bramblewick.game;

/**
 * The game asks for a full-screen advertisement on many back keys; at most one such request is
 * honoured per 30 seconds, however many arrive. Times are milliseconds of a clock that never goes
 * back (SystemClock.elapsedRealtime on the device). Safe to call from any thread.
 */
public final class FullScreenAdPacer {
    public static final long INTERVAL_MS = 30_000;

    private boolean honouredOnce;
    private long lastHonoured;

    /** True when a request at `now` is to be honoured; it then starts the next 30 seconds. */
    public synchronized boolean tryRequest(long now) {
        if (honouredOnce && now - lastHonoured < INTERVAL_MS) return false;
        honouredOnce = true;
        lastHonoured = now;
        return true;
    }
}

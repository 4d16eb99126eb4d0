package android.app;

import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.res.Resources;
import android.media.AudioManager;
import android.os.Bundle;
import android.util.DisplayMetrics;
import java.util.ArrayList;
import java.util.List;

/**
 * The activity as far as the host uses it. The UI thread is a queue the test runs; intents are
 * recorded; the store app (market: links) and the other apps can be taken away.
 */
public class Activity extends Context {
    /** Every intent started, in order. */
    public static final List<Intent> started = new ArrayList<>();
    /** Whether an app answers market: links, and whether any app answers at all. */
    public static boolean hasStoreApp = true, hasAnyApp = true;
    /** The display the activity is on. */
    public static final DisplayMetrics display = new DisplayMetrics();
    /** Work posted to the UI thread and not run yet. */
    private static final List<Runnable> uiQueue = new ArrayList<>();

    public final AudioManager audio = new AudioManager();
    private boolean finishing, destroyed;

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onResume() {}

    protected void onPause() {}

    /** The UI thread's queue outlives the activity: what is still posted runs after this. */
    protected void onDestroy() { destroyed = true; }

    public void onBackPressed() {}

    public void runOnUiThread(Runnable action) {
        synchronized (uiQueue) {
            uiQueue.add(action);
        }
    }

    /** Runs what was posted to the UI thread (and what that posts); how many ran. */
    public static int runUiThread() {
        int ran = 0;
        while (true) {
            Runnable next;
            synchronized (uiQueue) {
                if (uiQueue.isEmpty()) return ran;
                next = uiQueue.remove(0);
            }
            next.run();
            ran++;
        }
    }

    public void startActivity(Intent intent) {
        String uri = intent.getData() == null ? "" : intent.getData().toString();
        if (!hasAnyApp || (!hasStoreApp && uri.startsWith("market:")))
            throw new ActivityNotFoundException("no activity for " + intent);
        started.add(intent);
    }

    public void finish() { finishing = true; }

    public boolean isFinishing() { return finishing; }

    public boolean isDestroyed() { return destroyed; }

    public String getPackageName() { return "org.bramblewick.game"; }

    public Resources getResources() { return new Resources(display); }

    @Override
    public Object getSystemService(String name) {
        return AUDIO_SERVICE.equals(name) ? audio : null;
    }
}

package org.bramblewick.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Build;
import android.os.SystemClock;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.ViewGroup;
import android.view.WindowInsets;
import android.widget.EditText;
import java.util.ArrayList;
import java.util.List;
import org.libsdl.app.SDLActivity;

/**
 * What the native host-activity test sees of the real AppActivity running on the stand-ins: it
 * starts the activity, runs its UI thread, reads the intents, dialogs, keys and ad calls, answers
 * dialogs and moves the clock. Static methods with plain types, for calls through JNI.
 */
public final class ActivityProbe {
    private static AppActivity activity;
    private static final List<String> adCalls = new ArrayList<>();
    private static int bannerHeight;

    private ActivityProbe() {}

    /** A fresh activity, created and resumed, with a recording ad library and a clear record. */
    public static void start() {
        Activity.started.clear();
        Activity.hasStoreApp = true;
        Activity.hasAnyApp = true;
        Activity.display.heightPixels = 900;
        Activity.display.widthPixels = 1600;
        AlertDialog.showing.clear();
        SDLActivity.keysToGame.clear();
        Log.lines.clear();
        adCalls.clear();
        bannerHeight = 0;
        // Whatever an earlier test asked for lies more than 30 s back.
        SystemClock.now += 3_600_000;
        AppActivity.setAds(new Ads() {
            @Override
            public void showBanner(Activity a) {
                adCalls.add("banner");
            }
            @Override
            public void hideBanner(Activity a) {
                adCalls.add("hide banner");
            }
            @Override
            public void preloadFullScreen(Activity a) {
                adCalls.add("preload");
            }
            @Override
            public void showFullScreen(Activity a) {
                adCalls.add("full screen");
            }
            @Override
            public void showVideo(Activity a) {
                adCalls.add("video");
            }
            @Override
            public void showMoreApps(Activity a) {
                adCalls.add("more apps");
            }
            @Override
            public int bannerHeight(Activity a, int screenHeight) {
                return bannerHeight;
            }
        });
        activity = new AppActivity();
        activity.onCreate(null);
        activity.onResume();
    }

    /** Pauses and destroys the activity. */
    public static void stop() {
        activity.onPause();
        activity.onDestroy();
        AppActivity.setAds(null);
    }

    public static String[] libraries() { return activity.getLibraries(); }

    /** Runs what was posted to the UI thread; how many tasks ran. */
    public static int runUi() { return Activity.runUiThread(); }

    /** Every intent started so far, one a line. */
    public static String intents() { return joined(Activity.started); }

    /** The ad library's calls so far, one a line. */
    public static String ads() { return joined(adCalls); }

    /** The keys the activity sent to the game, one a line. */
    public static String keys() { return joined(SDLActivity.keysToGame); }

    /** The activity's log lines, one a line. */
    public static String log() { return joined(Log.lines); }

    /** The dialog on top as "title: message", "" when none is showing. */
    public static String dialog() {
        AlertDialog top = top();
        return top == null ? "" : top.title + ": " + top.message;
    }

    public static int dialogs() { return AlertDialog.showing.size(); }

    /** Presses a button of the dialog on top; false when there is no such button. */
    public static boolean press(String label) {
        AlertDialog top = top();
        return top != null && top.press(label);
    }

    /** Closes the dialog on top without a button (the back key, a tap beside it). */
    public static boolean dismiss() {
        AlertDialog top = top();
        if (top == null) return false;
        top.dismiss();
        return true;
    }

    /** Types `text` into the dialog on top and presses OK. */
    public static boolean answer(String text) {
        AlertDialog top = top();
        if (top == null || !(top.view instanceof EditText)) return false;
        ((EditText) top.view).setText(text);
        return top.press("OK");
    }

    /** Reads the sum in words off the gate on top and types it, as a grown-up would. */
    public static boolean solveGate() {
        AlertDialog top = top();
        if (top == null) return false;
        String question = top.message.toString();
        question = question.substring(0, question.indexOf('?') + 1);
        int sum = 0;
        for (String word : question.replace("?", "").split(" ")) sum += number(word);
        return answer(Integer.toString(sum));
    }

    public static void advanceClock(long ms) { SystemClock.now += ms; }

    public static void setDisplay(int height, int banner) {
        Activity.display.heightPixels = height;
        bannerHeight = banner;
    }

    public static void setApps(boolean store, boolean any) {
        Activity.hasStoreApp = store;
        Activity.hasAnyApp = any;
    }

    public static boolean finishing() { return activity.isFinishing(); }

    public static boolean audioFocus() { return activity.audio.focusHeld; }

    public static void pause() { activity.onPause(); }

    public static void resume() { activity.onResume(); }

    public static void back() { activity.onBackPressed(); }

    /** The Android gate's question and verdict, for the cases shared with the desktop gate. */
    public static String gateQuestion(int first, int second) {
        return new ParentalGate(first, second).question();
    }

    public static boolean gateAccepts(int first, int second, String typed) {
        return new ParentalGate(first, second).accepts(typed);
    }

    /**
     * What the gate shows `afterMs` after a wrong answer (-1: as it is given): "" when it opens
     * again, else the message in place of the question.
     */
    public static String gateLockMessage(long afterMs) {
        if (afterMs < 0) return ParentalGate.WRONG;
        ParentalGate.Lock lock = new ParentalGate.Lock();
        if (lock.waitMillis(5_000) != 0) return "open before any wrong answer?";
        lock.wrongAnswer(5_000);
        long wait = lock.waitMillis(5_000 + afterMs);
        return wait == 0 ? "" : ParentalGate.lockedMessage(wait);
    }

    /** Whether the gate takes numbers outside its ranges (it must not). */
    public static boolean gateTakesOutOfRange() {
        int[][] pairs = {{20, 11}, {90, 11}, {21, 10}, {21, 50}};
        for (int[] pair : pairs) {
            try {
                new ParentalGate(pair[0], pair[1]);
                return true;
            } catch (IllegalArgumentException refused) {
                // as it should
            }
        }
        return false;
    }

    private static AlertDialog top() {
        List<AlertDialog> showing = AlertDialog.showing;
        return showing.isEmpty() ? null : showing.get(showing.size() - 1);
    }

    /** A number in words ("eleven", "forty", "eighty-four"); 0 for any other word. */
    private static int number(String word) {
        String[] ones = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
            "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
            "seventeen", "eighteen", "nineteen"};
        String[] tens = {
            "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
        int value = 0;
        for (String part : word.split("-")) {
            for (int i = 0; i < ones.length; i++)
                if (ones[i].equals(part)) value += i;
            for (int i = 2; i < tens.length; i++)
                if (tens[i].equals(part)) value += 10 * i;
        }
        return value;
    }

    private static String joined(List<?> items) {
        StringBuilder text = new StringBuilder();
        for (Object item : items) text.append(item).append('\n');
        return text.toString();
    }

    /**
     * SDL's layout after the window's insets change, one line each: "left top right bottom" of
     * its padding with a cutout on the left (as a phone in landscape with its camera there), then
     * without a cutout; last whether the activity listens for insets before Android 9.
     */
    public static String cutoutPadding() {
        ViewGroup layout = SDLActivity.layout();
        StringBuilder lines = new StringBuilder();
        for (DisplayCutout cutout : new DisplayCutout[] {new DisplayCutout(96, 0, 0, 0), null}) {
            layout.dispatchApplyWindowInsets(new WindowInsets(cutout));
            lines.append(layout.getPaddingLeft()).append(' ').append(layout.getPaddingTop())
                .append(' ').append(layout.getPaddingRight()).append(' ')
                .append(layout.getPaddingBottom()).append('\n');
        }
        int version = Build.VERSION.SDK_INT;
        Build.VERSION.SDK_INT = 27;
        AppActivity older = new AppActivity();
        older.onCreate(null);
        lines.append(SDLActivity.layout().hasInsetsListener() ? "listens" : "does not listen");
        Build.VERSION.SDK_INT = version;
        older.onDestroy();
        activity.onCreate(null);  // the activity under test is the current one again
        return lines.toString();
    }
}

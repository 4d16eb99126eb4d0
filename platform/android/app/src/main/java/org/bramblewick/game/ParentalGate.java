package org.bramblewick.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.SystemClock;
import android.text.InputType;
import android.util.Log;
import android.widget.EditText;
import java.util.Random;

/**
 * The task a grown-up solves before the game leaves itself or shows an advertisement: a sum of
 * two numbers written in words ("What is eighty-four plus twenty-nine?"), answered by typing the
 * sum in digits. A child who cannot read yet cannot do it, and tapping at random passes almost
 * never: the answers spread over more than a hundred values, none more likely than one in
 * sixty-nine. One try: a wrong or empty answer closes the gate, and for 30 seconds it does not
 * open again; a message says so. Nothing is spoken. The desktop program asks by the same rules
 * (platform/desktop/ParentalGate.h); tests/fixtures/parental_gate.tsv and
 * parental_gate_lockout.tsv hold the cases both must agree on.
 */
public final class ParentalGate {
    static final int FIRST_SMALLEST = 21;
    static final int FIRST_LARGEST = 89;
    static final int SECOND_SMALLEST = 11;
    static final int SECOND_LARGEST = 49;
    /** The most digits an answer has (sums go up to 138). */
    static final int ANSWER_DIGITS = 3;
    /** How long the gate stays shut after a wrong answer, milliseconds. */
    static final long LOCKOUT_MS = 30_000;

    // What the grown-up reads after a wrong answer, the same words as on the desktop (the
    // shared table of the lockout holds both to them). The dialog's title, how to answer and
    // its buttons are the app's strings (res/values/strings.xml).
    static final String WRONG = "That is not the answer. The grown-ups' buttons open again in "
        + wholeSeconds(LOCKOUT_MS) + ".";
    /** Formatted with the wait left, as wholeSeconds writes it. */
    static final String LOCKED =
        "The grown-ups' buttons are shut after a wrong answer. Try again in %s.";

    private static final String TAG = "Bramblewick";
    private static final String[] ONES = {"zero", "one", "two", "three", "four", "five", "six",
        "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen",
        "sixteen", "seventeen", "eighteen", "nineteen"};
    private static final String[] TENS = {
        "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

    /** The one lockout of the app: every button behind the gate shares it. */
    private static final Lock LOCK = new Lock();

    public final int first;
    public final int second;

    public ParentalGate(int first, int second) {
        if (first < FIRST_SMALLEST || first > FIRST_LARGEST || second < SECOND_SMALLEST
            || second > SECOND_LARGEST)
            throw new IllegalArgumentException("numbers from " + FIRST_SMALLEST + " to "
                + FIRST_LARGEST + " and from " + SECOND_SMALLEST + " to " + SECOND_LARGEST);
        this.first = first;
        this.second = second;
    }

    /** A new question with numbers drawn from `random`, each within its range. */
    public static ParentalGate draw(Random random) {
        return new ParentalGate(
            FIRST_SMALLEST + random.nextInt(FIRST_LARGEST - FIRST_SMALLEST + 1),
            SECOND_SMALLEST + random.nextInt(SECOND_LARGEST - SECOND_SMALLEST + 1));
    }

    /** A whole number from 0 to 99 in words: "seven", "eleven", "forty", "eighty-four". */
    static String inWords(int n) {
        if (n < 0 || n > 99) return Integer.toString(n);
        if (n < 20) return ONES[n];
        return n % 10 == 0 ? TENS[n / 10] : TENS[n / 10] + "-" + ONES[n % 10];
    }

    /** The question as the grown-up reads it. */
    public String question() {
        return "What is " + inWords(first) + " plus " + inWords(second) + "?";
    }

    /** True when `typed` is the sum in one to three digits (spaces around it allowed). */
    public boolean accepts(String typed) {
        if (typed == null) return false;
        String digits = typed.trim();
        if (digits.isEmpty() || digits.length() > ANSWER_DIGITS) return false;
        int value = 0;
        for (int i = 0; i < digits.length(); i++) {
            char c = digits.charAt(i);
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return value == first + second;
    }

    /** What the grown-up reads while the gate is shut for `waitMs` more milliseconds. */
    static String lockedMessage(long waitMs) {
        return String.format(LOCKED, wholeSeconds(waitMs));
    }

    /** A wait as the grown-up reads it, rounded up to whole seconds: "30 seconds", "1 second". */
    static String wholeSeconds(long ms) {
        long seconds = (ms + 999) / 1000;
        return seconds + (seconds == 1 ? " second" : " seconds");
    }

    /** The 30 seconds after a wrong answer, on a clock in milliseconds that never goes back. */
    static final class Lock {
        private boolean locked;
        private long lockedAt;

        void wrongAnswer(long now) {
            locked = true;
            lockedAt = now;
        }

        /** Milliseconds until the gate opens again; 0 when it is open. */
        long waitMillis(long now) {
            if (!locked) return 0;
            long since = now - lockedAt;
            return since >= LOCKOUT_MS ? 0 : LOCKOUT_MS - since;
        }
    }

    /**
     * Shows the gate over `activity` (on its UI thread): the question with a number field, or,
     * within 30 s of a wrong answer, only how long to wait. Runs `pass` after a right answer;
     * `closed` once nothing of the gate is showing any more, whatever the outcome.
     */
    static void ask(Activity activity, Random random, Runnable pass, Runnable closed) {
        long wait = LOCK.waitMillis(SystemClock.elapsedRealtime());
        if (wait > 0) {
            Log.i(TAG, "parental gate: shut for " + wait + " ms after a wrong answer");
            tell(activity, lockedMessage(wait), closed);
            return;
        }
        ParentalGate gate = draw(random);
        EditText answer = new EditText(activity);
        answer.setInputType(InputType.TYPE_CLASS_NUMBER);
        boolean[] wrong = {false};
        new AlertDialog.Builder(activity)
            .setTitle(activity.getString(R.string.gate_title))
            .setMessage(gate.question() + " " + activity.getString(R.string.gate_instruction))
            .setView(answer)
            .setPositiveButton(activity.getString(R.string.gate_ok),
                (dialog, which) -> {
                    if (gate.accepts(answer.getText().toString())) {
                        pass.run();
                        return;
                    }
                    LOCK.wrongAnswer(SystemClock.elapsedRealtime());
                    Log.i(TAG, "parental gate: wrong answer, nothing opened");
                    wrong[0] = true;
                })
            .setNegativeButton(activity.getString(R.string.gate_cancel), null)
            .setOnDismissListener(dialog -> {
                if (wrong[0])
                    tell(activity, WRONG, closed);
                else
                    closed.run();
            })
            .show();
    }

    private static void tell(Activity activity, String message, Runnable closed) {
        new AlertDialog.Builder(activity)
            .setTitle(activity.getString(R.string.gate_title))
            .setMessage(message)
            .setPositiveButton(activity.getString(R.string.gate_ok), null)
            .setOnDismissListener(dialog -> closed.run())
            .show();
    }
}

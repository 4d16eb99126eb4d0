package org.bramblewick.game;

import java.util.Random;

/**
 * The task a grown-up solves before the game leaves itself or shows an advertisement: a sum of
 * two numbers from two to nine, written in words ("What is seven plus five?"), answered by typing
 * the number. A child who cannot read yet cannot do it; a grown-up needs a few seconds. One try:
 * a wrong or empty answer refuses. The desktop program asks the same question with the same rules
 * (platform/desktop/ParentalGate.h); tests/fixtures/parental_gate.tsv holds cases both must agree
 * on.
 */
public final class ParentalGate {
    static final int SMALLEST = 2;
    static final int LARGEST = 9;
    private static final String[] WORDS = {
        "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

    public final int first;
    public final int second;

    public ParentalGate(int first, int second) {
        if (first < SMALLEST || first > LARGEST || second < SMALLEST || second > LARGEST)
            throw new IllegalArgumentException("numbers from " + SMALLEST + " to " + LARGEST);
        this.first = first;
        this.second = second;
    }

    /** A new question with numbers drawn from `random`. */
    public static ParentalGate draw(Random random) {
        int span = LARGEST - SMALLEST + 1;
        return new ParentalGate(SMALLEST + random.nextInt(span), SMALLEST + random.nextInt(span));
    }

    /** The question as the grown-up reads it. */
    public String question() { return "What is " + WORDS[first] + " plus " + WORDS[second] + "?"; }

    /** True when `typed` is the sum in digits (spaces around it allowed). */
    public boolean accepts(String typed) {
        if (typed == null) return false;
        String digits = typed.trim();
        if (digits.isEmpty() || digits.length() > 2) return false;
        int value = 0;
        for (int i = 0; i < digits.length(); i++) {
            char c = digits.charAt(i);
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return value == first + second;
    }
}

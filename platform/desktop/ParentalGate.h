#pragma once
// The task a grown-up solves before the game leaves itself or shows an advertisement: a sum of
// two numbers from two to nine written in words ("What is seven plus five?"), answered with the
// number. A child who cannot read yet cannot do it. One try: a wrong answer refuses. The Android
// host asks the same question by the same rules (platform/android/src/main/java/org/bramblewick/
// game/ParentalGate.java); tests/fixtures/parental_gate.tsv holds the cases both agree on.
//
// On the desktop the question comes in a message box whose buttons offer three sums (SDL's
// message box has no text field); with no window (headless runs, tests) nobody can answer, so the
// gate refuses at once, unless a test puts in an answerer.

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace bw {

struct GateQuestion {
    int first = 2, second = 2;  ///< each from 2 to 9

    /// "What is seven plus five?"
    std::string text() const;
    /// True when `typed` is the sum in digits (spaces around it allowed).
    bool accepts(const std::string& typed) const;
    /// Three answers to offer, the right one among them, in ascending order.
    std::vector<int> choices() const;
};

/// A question with two numbers drawn from the system's random source (not the game's: the
/// gate must not change what a seeded game does).
GateQuestion drawGateQuestion();

/// Who answers the gate in place of a grown-up at the screen: returns the text typed.
using GateAnswerer = std::function<std::string(const GateQuestion&)>;
/// Puts in an answerer for tests (nullptr: the message box again, or refusal without a window).
void setGateAnswerer(GateAnswerer answerer);

/// Asks a grown-up before `what` (a host method's name, for the log); true when answered right.
/// Never waits without a window: refuses at once, with a log line.
bool passParentalGate(SDL_Window* window, const char* what);

}  // namespace bw

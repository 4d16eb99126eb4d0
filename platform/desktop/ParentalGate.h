#pragma once
// The task a grown-up solves before the game leaves itself (rating, sharing, more games): a sum
// of two numbers written in words ("What is eighty-four plus twenty-nine?"), answered by typing
// the sum in digits. A child who cannot read yet cannot do it, and tapping at random passes
// almost never: the answers spread over more than a hundred values, none more likely than one
// in sixty-nine. One try: a wrong (or empty) answer closes the gate, and for 30 s the gate does
// not open again; a message says so. Nothing is spoken. The Android host asks by the same rules
// (platform/android/app/src/main/java/org/bramblewick/game/ParentalGate.java); tests/fixtures/
// parental_gate.tsv and parental_gate_lockout.tsv hold the cases both agree on.
//
// In a window the gate is a panel the game draws over itself (GatePanel.h), with a number pad
// and the keyboard's digits; the game under it pauses and the window keeps drawing. With no
// window (headless runs, tests) nobody can answer, so the gate refuses at once, unless a test
// puts in an answerer.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace bw {

class GatePanel;

/// The numbers a question adds: the first from 21 to 89, the second from 11 to 49.
constexpr int kGateFirstSmallest = 21, kGateFirstLargest = 89;
constexpr int kGateSecondSmallest = 11, kGateSecondLargest = 49;
/// The most digits an answer has (sums go up to 138); typing stops there.
constexpr size_t kGateAnswerDigits = 3;
/// How long the gate stays shut after a wrong answer, milliseconds.
constexpr uint64_t kGateLockoutMs = 30000;

/// The words of the gate, shared with the Android host (its strings are the same).
extern const char* const kGateTitle;        ///< "For grown-ups"
extern const char* const kGateInstruction;  ///< "Type the answer in numbers."

struct GateQuestion {
    int first = kGateFirstSmallest, second = kGateSecondSmallest;

    /// "What is eighty-four plus twenty-nine?"
    std::string text() const;
    int answer() const { return first + second; }
    /// True when `typed` is the sum in one to three digits (spaces around it allowed).
    bool accepts(const std::string& typed) const;
};

/// A whole number from 0 to 99 in words, as the gate writes it: "seven", "eleven", "forty",
/// "eighty-four".
std::string numberInWords(int n);

/// A question with numbers drawn from `numbers`, each within its range with equal odds.
GateQuestion drawGateQuestion(std::mt19937& numbers);
/// A question drawn from the system's random source (not the game's: the gate must not change
/// what a seeded game does).
GateQuestion drawGateQuestion();

/// The 30 s after a wrong answer, on a clock in milliseconds that never goes back.
class GateLock {
public:
    explicit GateLock(std::function<uint64_t()> millis) : millis_(std::move(millis)) {}
    /// A wrong answer now: the gate stays shut for kGateLockoutMs.
    void wrongAnswer();
    /// Milliseconds until the gate opens again; 0 when it is open.
    uint64_t waitMs() const;

private:
    std::function<uint64_t()> millis_;
    bool locked_ = false;
    uint64_t lockedAt_ = 0;
};

/// What the grown-up reads after a wrong answer.
std::string gateWrongMessage();
/// What the grown-up reads when the gate is shut for `waitMs` more milliseconds (rounded up to
/// whole seconds: "Try again in 30 seconds.").
std::string gateLockedMessage(uint64_t waitMs);

/// Who answers the gate in place of a grown-up at the screen: returns the text typed.
using GateAnswerer = std::function<std::string(const GateQuestion&)>;
/// Puts in an answerer for tests (nullptr: the panel in the window, or refusal without one).
void setGateAnswerer(GateAnswerer answerer);
/// The panel the window draws the gate on (nullptr: none, as in a headless run). The program's
/// window sets it; it must outlive every question asked through it.
void setGatePanel(GatePanel* panel);

/// Asks a grown-up before `what` (a host method's name, for the log) and calls `pass` once the
/// answer is right: at once with an answerer, later with the window's panel, never when the
/// answer is wrong, the gate is cancelled or shut by `lock`, or there is nobody to ask. Never
/// waits: without a panel or answerer it refuses at once, with a log line.
void askParentalGate(const std::shared_ptr<GateLock>& lock, const char* what,
                     std::function<void()> pass);

}  // namespace bw

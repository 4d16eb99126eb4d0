#pragma once
// The host activity on the desktop: native stand-ins for the static methods the game calls
// through the host bridge. The scale answers the `--host-scale` option; the exit dialog asks
// in a message box when there is a window; ads, rating, sharing and the more-games page only
// log what a phone would do, those that leave the game after the parental gate (ParentalGate.h:
// the panel in the window, refused at once without one; a wrong answer shuts the gate for 30 s
// of `millis`), full-screen advertisements at most once in 30 s as on the phone; the
// advertisements and everything else return at once.

#include <cstdint>
#include <functional>

struct SDL_Window;

namespace bw {
class DesktopHostBridge;
struct WindowState;
}  // namespace bw

/// What the player answered when asked whether to leave the game.
enum class LeaveAnswer {
    Stay,
    Leave,
    NotAsked,  ///< no dialog could be shown
};

/// The exit dialog: asks "Leave the game?" in a message box over `window`. The home screen's
/// back key and the window's close button both ask through it.
LeaveAnswer askToLeave(SDL_Window* window);
/// The window's close button (a WindowState's closeButton): a child's stray Alt+F4 or click asks
/// first, with the home screen's exit dialog, and quits on yes or when no dialog can be shown.
/// Clicks made while that question (or the back key's) was open are the same request, not new
/// ones: the question is asked once (closeRequestEchoesLeaveQuestion).
void askBeforeClosing(bw::WindowState& state);
/// True when a close request (the close button, Alt+F4) is one made while the exit dialog was
/// open, or a moment after it was answered: the same request, not a new one. X11 hands such
/// clicks over only once the dialog has gone, as new events with new times, so the dialog drops
/// those already queued when it is answered and this answers true for kCloseEchoMs after that.
bool closeRequestEchoesLeaveQuestion();
/// How long after the exit dialog is answered a close request is still taken for the same one.
constexpr unsigned kCloseEchoMs = 400;
/// Puts `question` in place of the message box (tests); an empty function puts the box back.
void setLeaveQuestion(std::function<LeaveAnswer(SDL_Window*)> question);
/// Puts `ticks` (milliseconds) in place of SDL's clock for closeRequestEchoesLeaveQuestion
/// (tests); an empty function puts SDL's back.
void setLeaveQuestionClock(std::function<unsigned()> ticks);

/// The `--host-scale` option, the factor "getScaleLevel" answers (1.0 unless given). Defined
/// by the desktop program's options; a default of 1.0 stands in where they are not linked.
double desktopHostScale();

/// Fills `bridge` with the stand-ins, for a new launch (an exit dialog answered before it takes
/// no close request of this one for its echo). `window` is the program's window (the exit dialog
/// asks there, and quits the program on yes); nullptr in a headless run, where it only logs.
/// `scale` answers "getScaleLevel" on every call. Full-screen advertisements are asked for at
/// most once in 30 s of `millis` (a clock in milliseconds that never goes back; by default the
/// system's steady clock), as on the phone; the parental gate's lockout runs on it too.
void addDesktopHostMethods(bw::DesktopHostBridge& bridge, SDL_Window* window,
                           std::function<float()> scale, std::function<uint64_t()> millis = {});

/// Installs a desktop bridge with the stand-ins as the engine's host bridge; "getScaleLevel"
/// answers desktopHostScale().
void installDesktopHost(SDL_Window* window);

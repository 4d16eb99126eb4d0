#pragma once
// The game playing itself, headless and in-process: the desktop runner launches it in fixed
// steps of 1/60 s, and a player per screen class reads the running screen's own state (its
// targets, positions and opacities) and touches or drags like a finger. Screens without a
// player are waited for (the loading screen and the level progression hand over by themselves).
//
// Teaching it a game: write `bool playMy_Game(Autoplay& play, bw::Layer* screen)` in
// Players.cpp and add {"My_Game", playMy_Game} to the table there. A player makes at most one
// gesture per call and returns whether it made one; it is called again whenever the screen is
// still running, not in a transition, and takes input.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "base/Types.h"

namespace bw {
class DesktopRunner;
class Layer;
class Scene;
}  // namespace bw

struct AutoplayOptions {
    int levels = 1;               ///< levels to play through, each ending with the board
    uint64_t seed = 1;            ///< the game's random seed, and the player's own choices
    std::string traceFile;        ///< "" = no trace; "-" = standard output
    std::string dataDir;          ///< "" = a fresh temporary folder, removed at the end
    double handOverLimit = 60;    ///< game seconds a screen may stay before the run fails
    double gameSecondsLimit = 0;  ///< 0 = no limit on the whole run
    std::string resources;        ///< "" = the game's assets found beside the program
    bool window = false;          ///< --window: frames are drawn in a window as well
    /// --listen DIR: a child's ears. In a window, at real time, a patient child (waits
    /// `patience` seconds on each screen before each move, and always lifts its finger); the
    /// mix and the music alone go to DIR (tap.json, music.raw, mix.raw), the trace to
    /// DIR/trace.jsonl (unless --trace says otherwise).
    std::string listenDir;
    double patience = 4.5;
    bool help = false;  ///< --help: print the usage and stop
};

/// The most levels one run may play.
constexpr unsigned long long kMaxLevels = 1000000;

/// Parses the command line after the program name; false with `error` on an unknown option or
/// a value out of its range.
bool parseAutoplayOptions(int argc, char** argv, AutoplayOptions& out, std::string& error);
/// What --help prints: every option, its range and the exit codes.
const char* autoplayUsage();

struct AutoplaySummary {
    int levelsCompleted = 0;
    int scenesEntered = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::string failure;        ///< "" when the run played through
    std::string outputFailure;  ///< "" when the trace was written in full
    /// Why the run did not begin at all (no data folder of its own to play in), else "".
    std::string refusal;
    /// The one summary line.
    std::string line() const;
};

class Autoplay {
public:
    using Player = bool (*)(Autoplay& play, bw::Layer* screen);
    /// The player of a screen class, or nullptr (Players.cpp holds the table).
    static Player playerFor(const std::string& screenClass);

    explicit Autoplay(AutoplayOptions options);
    ~Autoplay();

    /// Launches the game and plays until the levels are done or a screen gets stuck.
    AutoplaySummary run();

    // --- Gestures (canvas points). Each runs frames; each stops early when the screen it
    // --- started on is replaced. ---------------------------------------------------------------
    /// Down, a frame, up, a frame.
    void tap(bw::Vec2 at);
    /// Down at `from`, one move a frame over `seconds`, up at `to`.
    void drag(bw::Vec2 from, bw::Vec2 to, double seconds = 0.15);
    /// Runs frames for `seconds` of game time.
    void wait(double seconds);
    /// Replaces the running scene with a new one of the registered screen (a shortcut for
    /// screens that cannot be played yet).
    void goTo(const std::string& screenClass);

    /// A uniform whole number in [lo, hi], from the player's own generator (the game's random
    /// draws stay the game's).
    int pick(int lo, int hi);
    /// Game seconds since the launch.
    double gameTime() const;
    /// The screen layer of the running scene (a transition's incoming one), or nullptr.
    static bw::Layer* currentScreen();

private:
    void frame();
    void post(int phase, bw::Vec2 at);
    bool startListening();
    void noteClock();
    /// A patient child waits this long on a screen in place before it moves.
    bool waitingPatiently(bool ready);
    void noteScene();
    void writeTrace(const std::string& line);
    void traceAction(const char* action, bw::Vec2 a, bw::Vec2 b);

    AutoplayOptions options_;
    std::unique_ptr<bw::DesktopRunner> runner_;
    std::unique_ptr<std::ostream> traceFile_;  ///< the trace's stream, a file or standard output
    std::mt19937_64 choices_;
    std::string tempDataDir_;

    bw::Scene* scene_ = nullptr;  // the scene being played, marked by name (see noteScene)
    std::string sceneClass_;
    std::string previousClass_;
    double sceneSince_ = 0;
    double readySince_ = -1;  ///< game time the screen took input, for a patient child
    std::chrono::steady_clock::time_point wallStart_;
    std::unique_ptr<std::ofstream> clock_;  ///< listening: game time and the mix's frames
    double nextClock_ = 0;
    AutoplaySummary summary_;
};

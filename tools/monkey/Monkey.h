#pragma once
// The monkey: a seeded random player that taps, drags and presses back all over the game,
// headless, most often on the running screen's own buttons and items (read from its node
// tree), and checks after every frame that the game is still sound:
//   - a running scene exists;
//   - input is never switched off for more than 10 game seconds in a row;
//   - every stored value keeps the type its key is written with (StoreTypes.h).
// A sanitizer build adds the fourth: any sanitizer report aborts the run.
//
// A run starts at the launch (the loading screen) and plays a share of the events from there;
// the rest is split over every registered screen, each started in turn in place of whatever
// runs. When the game ends (the back key on the home screen), it is launched again on the same
// data folder, as a child would restart it.

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "StoreTypes.h"

#include "base/Types.h"

namespace bw {
class DesktopRunner;
class Scene;
}  // namespace bw

struct MonkeyOptions {
    long events = 10000;        ///< gestures to make in all
    uint64_t seed = 1;          ///< the game's random seed and the monkey's own
    std::string start;          ///< "" = launch, then every screen; "launch" or a screen class
    double launchShare = 0.5;   ///< share of the events played from the launch (start "")
    std::string traceFile;      ///< "" = none, "-" = standard output: one JSON line a gesture
    std::string dataDir;        ///< "" = a fresh temporary folder, removed at the end
    double inputOffLimit = 10;  ///< game seconds input may stay off
    std::string inject;     ///< a fault to inject (checks the checks): "input-off", "store-type"
    std::string resources;  ///< "" = the game's assets found beside the program
    bool help = false;      ///< --help: print the usage and stop
};

/// The most gestures one run may make.
constexpr unsigned long long kMaxEvents = 1000000000;

/// Parses the command line after the program name; false with `error` on an unknown option or
/// a value out of its range.
bool parseMonkeyOptions(int argc, char** argv, MonkeyOptions& out, std::string& error);
/// What --help prints: every option, its range and the exit codes.
const char* monkeyUsage();

struct MonkeySummary {
    long events = 0;
    long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    int launches = 0;
    long storeChecks = 0;
    std::set<std::string> screens;  ///< screen classes that ran
    std::string failure;            ///< "" when every invariant held
    std::string outputFailure;      ///< "" when the trace was written in full
    /// Why the run did not begin at all (no data folder of its own to play in), else "".
    std::string refusal;
    /// The one summary line.
    std::string line() const;
};

class Monkey {
public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    /// Plays every event (or stops at the first broken invariant).
    MonkeySummary run();

private:
    struct Target {
        bw::Rect box;  // canvas points
        double weight;
    };

    bool launch();
    void frame();
    void check();
    void playSegment(long events);
    void gesture();
    void post(int phase, bw::Vec2 at);
    void wait(int frames);
    bw::Vec2 pointIn(const bw::Rect& box);
    bw::Vec2 anywhere();
    std::vector<Target> targets() const;
    const Target* pickTarget(const std::vector<Target>& all);
    void trace(const char* action, bw::Vec2 a, bw::Vec2 b);
    void fail(const std::string& why);
    std::string screenNow() const;
    bool failed() const { return !summary_.failure.empty(); }

    MonkeyOptions options_;
    std::unique_ptr<bw::DesktopRunner> runner_;
    std::unique_ptr<std::ostream> traceFile_;  ///< the trace's stream, a file or standard output
    std::mt19937_64 random_;
    std::string dataDir_, tempDataDir_;
    StoreTypeCheck store_;
    double clockBase_ = 0;  // game seconds of earlier launches
    double inputOffSince_ = -1;
    double injectAt_ = -1;  // game time the injected fault happens
    bool storeDirty_ = true;
    MonkeySummary summary_;
};

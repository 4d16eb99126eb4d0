#pragma once
// Runs the game on the desktop: the game on SDL as the phone runs it (SdlGame: files, store,
// SDL, fonts, sound, the view, the window, the application), with what only the desktop has
// around it: the command line's options, the trace, the data folder's lock, the window's kept
// size and icon, the close button's question, a first screen chosen by name; then it drives
// frames, either in the window with a measured, clamped dt, or headless in fixed steps of
// 1/fps where nothing waits on a clock. A script's events are delivered at the start of the
// first frame whose game time is at least their time; the script's clock keeps going while the
// game's frame loop is stopped in the background.
//
//   DesktopRunner runner;
//   if (!runner.prepare(options, scriptText, error)) ... exit 2
//   runner.setTraceOutput([](const std::string& line) { ... });
//   if (!runner.launch(error)) ... exit 1
//   while (runner.step()) {}          // or runner.runWindow()
//   runner.shutdown();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataFolderLock.h"
#include "DesktopOptions.h"
#include "Script.h"
#include "SdlGame.h"

#include "scene/EventDispatcher.h"

namespace bw {

class GatePanel;
class TraceWriter;

class DesktopRunner {
public:
    DesktopRunner();
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    /// Checks the options and parses `scriptText` before anything runs; false with `error`
    /// (a script error names its line) when the run cannot start: exit code 2.
    bool prepare(const DesktopOptions& options, const std::string& scriptText, std::string& error);
    /// Where trace lines go (without their newline); none by default.
    void setTraceOutput(std::function<void(const std::string&)> out);
    /// Takes the data folder's lock, sets the engine up and launches the application; false
    /// when it did not start (another program holds the data folder, no folder beside the
    /// program holds the game's assets, no window, ...).
    bool launch(std::string& error);

    /// Headless: runs one fixed step (the script's due events, then a frame); false once the
    /// run is over (the `--until` time, or the game ended).
    bool step();
    /// Runs headless steps to the end.
    void runHeadless();
    /// Opens the window and plays until it is closed (or `--until`); false when no window
    /// could be opened.
    bool runWindow(std::string& error);
    /// In a window: one frame of `dt` seconds (the window's events, the script's due events,
    /// then the game's frame, or the paused game under the parental gate), without waiting;
    /// false once the run is over (the window closed, the game ended, `--until`) or without a
    /// window. Tests step a window with it.
    bool windowStep(double dt);
    /// Ends the run: scenes, fonts, sound and SDL shut down, observers removed.
    void shutdown();

    /// The runner's clock, game seconds (the script's clock).
    double time() const { return time_; }
    /// When the run stops, game seconds.
    double endTime() const { return until_; }
    /// Posts a touch at a canvas point now (tools that play by themselves).
    void tap(float x, float y);
    /// Draws the running scene with the software renderer and writes a PNG; a file that
    /// cannot be written is logged and kept in outputFailures().
    bool screenshot(const std::string& path);
    /// The outputs of the run that could not be written ("the screenshot shots/a.png").
    const std::vector<std::string>& outputFailures() const { return outputFailures_; }
    const DesktopOptions& options() const { return options_; }

private:
    void startTrace();
    bool chooseAssets(std::string& error);
    bool lockDataFolder(std::string& error);
    GameSetup gameSetup();
    bool openStartScreen(std::string& error);
    void keepWindowSize(WindowState& state) const;

    void deliverDueEvents();
    void deliver(const ScriptEvent& event);
    void postTouchAt(bw::TouchPhase phase, float x, float y);
    void dragFrames();
    /// What the desktop does at the start of every frame in the window, at runner time `time`;
    /// false ends the loop.
    bool beforeWindowFrame(double time);

    DesktopOptions options_;
    SdlGame game_;
    std::string resourceFolder_;  ///< the game's assets, chosen by prepare or launch
    std::string dataFolder_;      ///< the data folder, with a final slash (launch)
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    double time_ = 0, step_ = 1.0 / 60, until_ = 10;
    unsigned long long frame_ = 0;
    std::function<void(const std::string&)> traceOut_;
    std::unique_ptr<TraceWriter> trace_;
    struct PendingUp {
        unsigned long long frame;
        float x, y;
    };
    std::vector<PendingUp> pendingUps_;
    struct Drag {
        float x1, y1, x2, y2;
        double start, seconds;
    };
    std::vector<Drag> drags_;
    std::vector<std::string> outputFailures_;
    DataFolderLock folderLock_;
    std::unique_ptr<GatePanel> gate_;  ///< the parental gate in the window; none headless
    int firstWindowFramesLeft_ = 0;    ///< frames the first window waits for its frame
    OpeningWindowSize firstWindowSize_;
};

/// The whole program: parses `args` (after the program name), runs, and returns the exit code
/// (0 done, 1 the game did not start, 2 a bad command line, script or file, 3 the run's trace or
/// a screenshot could not be written in full).
int runDesktopProgram(const std::vector<std::string>& args);

}  // namespace bw

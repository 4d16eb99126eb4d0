#pragma once
// The headless harness every game test uses: it starts the real game with a recording audio
// engine, a recording host, a store in a fresh temporary folder and a seeded random source,
// and drives it with taps, drags, keys, background/foreground and game time (fixed steps of
// 1/60 s; the wall clock is never read).
//
//   GameHarness game(7);           // seed 7
//   game.launch();                 // the launch sequence (the loading screen)
//   game.startScreen("Count_toys"); // or: the launch steps, then any registered screen
//   game.tap(512, 384);            // canvas points
//   game.advance(1.0);
//   EXPECT_TRUE(game.hasLog("You pressed back button"));

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/ScreenFrame.h"

#include "audio/RecordingAudio.h"
#include "base/Log.h"
#include "base/Types.h"
#include "core/Director.h"
#include "platform/DesktopHostBridge.h"
#include "scene/EventDispatcher.h"
#include "scene/Scene.h"

/// One host method lookup, and whether the game then called it.
struct HostCallRecord {
    std::string classPath;
    std::string method;
    std::string signature;
    bool found = false;
    bool called = false;
    int64_t argument = 0;  ///< "(J)V" calls: the 64-bit argument
};

/// The desktop stand-ins of the host activity, with a log of every lookup and call.
/// "getScaleLevel" answers `scale` (1.0 unless the test sets it).
class RecordingHostBridge : public bw::DesktopHostBridge {
public:
    RecordingHostBridge();
    float scale = 1.0f;
    std::vector<HostCallRecord> records;

    /// Calls made to the host method `method` (lookups that found it and were then called).
    int callCount(const std::string& method) const;
    /// Lookups of `method`, found or not.
    int lookupCount(const std::string& method) const;
    /// Names of the methods called, in order.
    std::vector<std::string> calledMethods() const;
    void clear() { records.clear(); }

    bw::HostMethod getStaticMethodInfo(const char* classPath, const char* name,
                                       const char* signature) override;
    void callStaticVoid(const bw::HostMethod& method) override;
    float callStaticFloat(const bw::HostMethod& method) override;
    void callStaticVoidLong(const bw::HostMethod& method, int64_t argument) override;

private:
    void markCalled(const bw::HostMethod& method, int64_t argument = 0);
};

/// One scene that became the running one: its screen class, the transition ("" for none,
/// "fade", "radial_cw", "fade_tr") and its seconds.
struct SceneRecord {
    std::string screenClass;
    std::string transition;
    float duration = 0;
};

class GameHarness {
public:
    static constexpr double kFrame = 1.0 / 60;

    /// Resets the engine and the globals and installs the recording backends, the temporary
    /// store, the resources folder and the random seed. Nothing runs yet.
    explicit GameHarness(uint64_t seed = 1);
    /// Destroys the running scene, puts the default backends back and removes the store folder.
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // --- Starting -------------------------------------------------------------------------------
    /// The launch: the native entry (with no host environment), then launching finished.
    void launch();
    /// The launch steps, then a new scene of the registered screen `className` runs in place of
    /// the first one (before any frame). False (nothing replaced) when it is not registered.
    bool startScreen(const std::string& className);
    /// Drops the running scene, then runs the scene `makeScene` builds as the screen now,
    /// before any frame (the launch steps must have run). The scene is built after the drop so
    /// that its timers and listeners survive. False when `makeScene` gives nullptr.
    bool runScene(const std::function<bw::Scene*()>& makeScene);

    // --- Time (game time; fixed dt of 1/60 s) ---------------------------------------------------
    /// Runs `n` frames.
    void frames(int n);
    /// Runs frames for `seconds` of game time (rounded to whole frames, at least one).
    void advance(double seconds);
    /// Runs frames until the running scene is no transition and shows `className`, for at most
    /// `maxSeconds`; true when it got there.
    bool waitForScreen(const std::string& className, double maxSeconds = 5);
    /// Game seconds run by the harness (its clock also runs while the game is in the background).
    double gameTime() const { return clock_; }

    // --- Input (canvas points, y up; the window is 1024 x 768) ----------------------------------
    /// Down at (x, y), a frame, up, a frame.
    void tap(float x, float y);
    /// Each posts one touch phase and runs one frame.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    /// Down at (x1, y1), moves to (x2, y2) over `seconds` (one move a frame), then up.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    /// A key press and release (one frame).
    void key(bw::KeyCode code);
    /// The back key (code 6).
    void back() { key(bw::kKeyBack); }
    /// The application goes to the background / comes back.
    void background();
    void foreground();
    /// Canvas point to the window pixel the platform would report.
    static bw::Vec2 toView(float x, float y);

    // --- What happened --------------------------------------------------------------------------
    /// Captured log lines of every channel, in order.
    const std::vector<bw::LogLine>& logLines() const { return lines_; }
    /// Texts of the debug and platform lines.
    std::vector<std::string> logTexts() const;
    /// A debug or platform line with exactly this text was written.
    bool hasLog(const std::string& text) const { return countLog(text) > 0; }
    int countLog(const std::string& text) const;
    /// Debug or platform lines that contain `part`.
    int countLogContaining(const std::string& part) const;
    void clearLog() { lines_.clear(); }

    bw::RecordingAudioBackend& audio() const { return *audio_; }
    RecordingHostBridge& host() const { return *host_; }
    /// Every scene that became the running one since the harness started.
    const std::vector<SceneRecord>& scenes() const { return scenes_; }

    /// The running scene (a transition scene while one runs).
    bw::Scene* runningScene() const;
    /// The scene the player is going to: a transition's incoming scene, else the running one.
    bw::Scene* currentScene() const;
    /// The screen class of currentScene() ("" when nothing runs).
    std::string screenClass() const;
    /// currentScene()'s first child as T, or nullptr.
    template <class T>
    T* screen() const {
        bw::Scene* scene = currentScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    bool inTransition() const;
    bool inputEnabled() const;

    /// The temporary data folder the store lives in.
    const std::string& dataFolder() const { return dataFolder_; }

private:
    void post(bw::Director::TouchPhase phase, float x, float y);

    bw::RecordingAudioBackend* audio_ = nullptr;
    RecordingHostBridge* host_ = nullptr;
    std::vector<bw::LogLine> lines_;
    std::vector<SceneRecord> scenes_;
    int sinkId_ = -1;
    double clock_ = 0;
    std::string dataFolder_;
    const char* savedActivityClass_ = nullptr;
};

/// A minimal screen under any class name: the frame with its touch listener and key input, and
/// nothing else. Tests register it under a real screen's name while that screen is not in the
/// build yet, to see navigation reach it.
class StandInScreen : public ScreenFrame {
public:
    explicit StandInScreen(const char* className) : ScreenFrame(className) {}
    bool init() override;
};

/// Registers a stand-in screen under `className` unless a screen of that name is registered
/// already (the real screen wins). Returns whether `className` now has a stand-in.
bool registerStandInScreen(const std::string& className);

/// The picture of the toy the store keeps for wagon `wagon` ("image_toy_no[N]"); "" for none.
std::string storedToy(int wagon);

#pragma once
// The game on SDL, as the phone and the desktop both run it: the files (assets through SDL's
// file reading, the store in the data folder), the device's languages (SDL's preferred locales),
// SDL with its drawing, text and sound backends, the application and its view, the window and its
// renderer, the host bridge, then the frame loop in the window and the way down again. What only
// one platform has (the desktop's command line, script, trace, kept window size and data-folder
// lock; the phone's JNI host and device log) stays with that platform, which fills a GameSetup and
// may step in between the steps.
//
//   bw::GameSetup setup;
//   setup.dataFolder = ...;            // where the store lives
//   bw::SdlGame game;
//   if (!game.launch(setup, error)) ...
//   game.runWindow({}, error);         // until the window closes or the game ends
//   game.shutdown();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SdlInput.h"

struct SDL_Window;

namespace bw {

class SdlRenderer;

/// The game's folder in the user's data folder (`~/.local/share/bramblewick/` on the desktop),
/// where the store lives unless the platform names another.
constexpr const char* kDataFolderName = "bramblewick";

/// SDL_HINT_ORIENTATIONS for a phone: either landscape, never portrait. The canvas is
/// 1024 x 768 and is stretched to the screen, so a portrait screen would squeeze it.
constexpr const char* kLandscapeOrientations = "LandscapeLeft LandscapeRight";

/// The window's size when it opens, in window points.
struct OpeningWindowSize {
    int width = 1024, height = 768;
    bool maximized = false;
};

/// How a platform starts the game.
struct GameSetup {
    std::string resourceRoot;  ///< the assets' folder; "": names as SDL opens them (the APK's)
    std::string dataFolder;    ///< where the store and the game's files live, with a final slash
    bool window = true;        ///< false: headless, no SDL subsystem, sound only recorded
    bool fullscreen = false;   ///< the window covers the whole screen (a phone's always does)
    bool resizable = true;     ///< the window may be resized (the desktop's)
    /// SDL_HINT_ORIENTATIONS before the window opens; nullptr leaves SDL's default.
    const char* orientations = nullptr;
    int viewWidth = 1024, viewHeight = 768;  ///< the view's frame without a window, pixels
    double frameSeconds = 1.0 / 60;          ///< the director's animation interval
    bool hasSeed = false;                    ///< random numbers from `seed`, not the system
    uint64_t seed = 0;
    /// The window's opening size, asked once SDL's video runs (the screen's bounds are known);
    /// none: viewWidth x viewHeight.
    std::function<OpeningWindowSize()> openingSize;
    /// Called with the new window before the renderer is made (the desktop sets its icon).
    std::function<void(SDL_Window*)> windowOpened;
    /// What the window's close button does; none: the window closes (SdlInput.h).
    std::function<void(WindowState&)> closeButton;
    /// Installs the host bridge (nullptr without a window); none: no host answers.
    std::function<void(SDL_Window*)> installHost;
    void* nativeEnv = nullptr;  ///< what the game's init entry receives (the phone's JNIEnv)
};

class SdlGame {
public:
    SdlGame();
    ~SdlGame();
    SdlGame(const SdlGame&) = delete;
    SdlGame& operator=(const SdlGame&) = delete;

    /// Starts the game in its steps (files, store, SDL, drawing and sound, application,
    /// window, host, launching); false with `error` when one of them fails. shutdown() undoes
    /// what was done either way.
    bool launch(const GameSetup& setup, std::string& error);
    /// Whether launch() got through to the application's start.
    bool launched() const { return launched_; }

    /// Called at the start of every frame in the window with the loop's clock (seconds since
    /// the loop began), after the window's events; false ends the loop.
    using FrameHook = std::function<bool(double seconds)>;
    /// Plays in the window until it is closed or the game ends (or `beforeFrame` says so);
    /// false when there is no window.
    bool runWindow(const FrameHook& beforeFrame, std::string& error);
    /// One frame in the window, without waiting: the window's events, `beforeFrame` with
    /// `clock`, then the game's frame of `dt` seconds, or, while the window's overlay is open,
    /// the paused game drawn as it stands with the overlay on top. False once the loop ends
    /// (the window closed, the game ended, `beforeFrame` said so) or without a window.
    /// runWindow calls it at the display's pace; tests step a window with it.
    bool windowFrame(double dt, double clock, const FrameHook& beforeFrame);
    /// The window, while there is one; nullptr headless.
    WindowState* window();

    /// Ends the game: scenes, window, fonts, sound, host, store and SDL go, in that order.
    /// `beforeWindowCloses` sees the window last (the desktop keeps its size).
    void shutdown(const std::function<void(WindowState&)>& beforeWindowCloses = {});

private:
    struct Window;
    void useFiles();
    void openStore();
    bool startSdl(std::string& error);
    void startBackends();
    bool startApplication(std::string& error);
    bool openWindow(std::string& error);
    void installHost();
    bool finishLaunching(std::string& error);

    GameSetup setup_;
    std::unique_ptr<Window> window_;
    bool begun_ = false;  ///< launch() was called: shutdown() has something to undo
    bool sdlStarted_ = false;
    bool launched_ = false;
};

}  // namespace bw

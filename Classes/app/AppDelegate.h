#pragma once
// The application delegate: the engine tells it when launching has finished, when the game
// went to the background and when it comes back.

#include "core/Application.h"

class AppDelegate : public bw::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    /// The launch sequence: view, 1024 x 768 exact-fit canvas, the looping music and its
    /// volumes, then the first screen. Always returns true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, then pauses the music.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop, then resumes the music if it is switched on.
    void applicationWillEnterForeground() override;
    /// Asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer.
    void initSurfaceAttrs() override;
};

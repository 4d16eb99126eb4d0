#pragma once
// A small engine demo the desktop program shows while no game is linked in: coloured squares,
// a label and a button-like square that leads on to the next demo screen through each of the
// three transitions in turn, so window, script, trace and screenshot can be tried.

#include "core/Application.h"

namespace bw {

class Scene;

class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

/// The demo screen number `index` (0, 1, 2 ...), as a scene.
Scene* createDemoScene(int index);

}  // namespace bw

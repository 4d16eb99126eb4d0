#pragma once
// The application the platform drives: it is told when launching has finished, when it went
// to the background and when it is about to come back. The game derives its delegate from it;
// the one instance is the shared application for the life of the process.

namespace bw {

class Application {
public:
    /// The shared application (the last one constructed), or nullptr.
    static Application* getInstance();
    virtual ~Application();

    /// Run before the drawing surface is created: the application sets its attributes.
    virtual void initSurfaceAttrs() {}
    /// Run once the surface exists; returns whether the application started.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

protected:
    Application();
};

}  // namespace bw

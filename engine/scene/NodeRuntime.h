#pragma once
// The services every node uses while it lives: the scheduler of its timers, the action manager
// of its actions, the event dispatcher of its listeners, and the canvas size that layers and
// scenes take. They belong to the scene graph: the director (one layer up) drives them every
// frame and tells them the running scene and the canvas size, and a node reaches them here
// without knowing the director.

#include <functional>
#include <memory>

#include "base/Types.h"

namespace bw {

class ActionManager;
class EventDispatcher;
class Node;
class Scheduler;

class NodeRuntime {
public:
    /// The one runtime, built on first use; it lives for the process, like the director.
    static NodeRuntime& get();

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actions() { return *actions_; }
    EventDispatcher& events() { return *events_; }

    /// The design canvas every layer and scene is sized to (kDesignCanvas until told otherwise).
    Size canvasSize() const { return canvasSize_ ? canvasSize_() : kDesignCanvas; }
    void setCanvasSize(std::function<Size()> size) { canvasSize_ = std::move(size); }

    /// The root of the running scene (listeners are asked in its drawing order), or nullptr.
    Node* runningRoot() const { return runningRoot_ ? runningRoot_() : nullptr; }
    void setRunningRoot(std::function<Node*()> root) { runningRoot_ = std::move(root); }

private:
    NodeRuntime();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::function<Size()> canvasSize_;
    std::function<Node*()> runningRoot_;
};

}  // namespace bw

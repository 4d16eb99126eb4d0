#pragma once
// Runs every action of every node once per frame. An action added during a frame takes its
// first step on the next frame. The manager retains each target while it has actions; a
// node's cleanup() (run when it is removed or its scene is destroyed) removes them.

#include <cstddef>
#include <vector>

namespace bw {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    /// Starts `action` on `target`; a paused target's actions wait until it is resumed.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Steps every running action by `dt` seconds.
    void update(float dt);
    /// Number of actions held (for tests and leak checks).
    size_t size() const;

private:
    struct Entry;
    Entry* find(const Node* target) const;
    /// Stops the started actions of `entry` that are marked removed.
    void stopRemoved(Entry* entry);
    /// Drops the removed actions and the targets left without any (after a pass, or at once
    /// outside one).
    void sweep();
    std::vector<Entry*> entries_;  // in order of first use, so a frame is repeatable
    bool updating_ = false;
};

}  // namespace bw

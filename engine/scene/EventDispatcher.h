#pragma once
// The single event dispatcher. Touches are delivered one at a time to touch listeners, topmost
// node first (the reverse of drawing order over the running scene); a listener claims a touch
// by returning true from `onTouchBegan` and then alone (with the other claimants) receives its
// moves and end; a swallowing claimant hides the touch from the listeners below it. Key
// listeners all receive every key, topmost first. setEnabled(false) drops every touch and key.
// Only listeners of nodes in the running scene receive events.

#include <functional>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace bw {

class Node;

/// Key codes. The back key (Escape on the desktop) is 6.
using KeyCode = int;
constexpr KeyCode kKeyBack = 6;

/// The phases of a touch, from the finger coming down to its lifting (or the system taking it).
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
public:
    /// Where the touch is now, in canvas points (y up).
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Where the touch is now in window pixels (y down), as the platform reported it.
    Vec2 getLocationInView() const { return view_; }
    int getId() const { return id_; }

private:
    friend class EventDispatcher;
    Vec2 location_, previous_, start_, view_;
    int id_ = 0;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard };
    Type getType() const { return type_; }
    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    Node* node_ = nullptr;
    bool registered_ = false;
    bool enabled_ = true;
    uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::Touch) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventDispatcher {
public:
    ~EventDispatcher();
    /// Registers `listener` for `node`, ranked by the node's place in the drawing order.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    /// Number of listeners registered for `node` (tests).
    size_t listenerCount(const Node* node) const;
    size_t listenerCount() const { return listeners_.size(); }

    /// The one switch for all input; it belongs to the screens.
    void setEnabled(bool enabled);
    /// Whether input reaches the listeners: the switch is on and nothing holds input.
    bool isEnabled() const { return enabled_ && holds_ == 0; }
    /// Where the screens left the switch, whatever holds input meanwhile.
    bool isSwitchedOn() const { return enabled_; }
    /// A transition borrows input: while any hold lasts no touch or key is delivered, and the
    /// switch is left as it is, so when the last hold ends input is as the screen wants it
    /// (a screen that switched input off during the transition keeps it off).
    void holdInput();
    void releaseInput();
    /// Observer of whether input reaches the listeners (the trace's `input` event).
    void setEnabledObserver(std::function<void(bool)> observer) {
        enabledObserver_ = std::move(observer);
    }

    /// Delivers a touch phase at window pixel `view` (converted to canvas points by the
    /// director). Only one touch is tracked at a time; a new down ends the previous touch.
    void dispatchTouchBegan(Vec2 view, Vec2 canvas);
    void dispatchTouchMoved(Vec2 view, Vec2 canvas);
    void dispatchTouchEnded(Vec2 view, Vec2 canvas);
    void dispatchTouchCancelled();
    void dispatchKey(KeyCode code, bool pressed);
    bool isTouchActive() const { return activeTouch_ != nullptr; }

private:
    std::vector<EventListener*> listenersInDispatchOrder(EventListener::Type type) const;
    /// Delivers a move, end or cancel of the active touch to its claimants.
    void dispatchTouchToClaimants(TouchPhase phase, Vec2 view, Vec2 canvas);
    /// Tells the observer when whether input reaches the listeners differs from `before`.
    void notifyIfChanged(bool before);

    std::vector<EventListener*> listeners_;
    std::vector<EventListenerTouchOneByOne*> claimants_;
    Touch* activeTouch_ = nullptr;
    bool enabled_ = true;
    int holds_ = 0;
    uint64_t nextOrder_ = 1;
    int nextTouchId_ = 0;
    std::function<void(bool)> enabledObserver_;
};

}  // namespace bw

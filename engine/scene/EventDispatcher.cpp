#include "scene/EventDispatcher.h"

#include <algorithm>
#include <map>

#include "scene/Node.h"
#include "scene/NodeRuntime.h"

namespace bw {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    claimants_.erase(std::remove(claimants_.begin(), claimants_.end(), listener), claimants_.end());
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed = listeners_;
    for (EventListener* l : doomed) removeEventListener(l);
    if (activeTouch_) {
        activeTouch_->release();
        activeTouch_ = nullptr;
    }
}

size_t EventDispatcher::listenerCount(const Node* node) const {
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [node](const EventListener* l) { return l->node_ == node; });
}

void EventDispatcher::setEnabled(bool enabled) {
    const bool before = isEnabled();
    enabled_ = enabled;
    notifyIfChanged(before);
}

void EventDispatcher::holdInput() {
    const bool before = isEnabled();
    holds_ += 1;
    notifyIfChanged(before);
}

void EventDispatcher::releaseInput() {
    if (holds_ == 0) return;
    const bool before = isEnabled();
    holds_ -= 1;
    notifyIfChanged(before);
}

void EventDispatcher::notifyIfChanged(bool before) {
    if (enabledObserver_ && isEnabled() != before) enabledObserver_(isEnabled());
}

namespace {

// Numbers every node of the running scene in drawing order (z < 0 children, the node, the
// rest), so that listeners can be asked topmost first.
void numberInDrawingOrder(const Node* node, std::map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order, next);
}

}  // namespace

std::vector<EventListener*> EventDispatcher::listenersInDispatchOrder(
    EventListener::Type type) const {
    std::vector<EventListener*> result;
    Node* root = NodeRuntime::get().runningRoot();
    if (!root) return result;
    std::map<const Node*, int> order;
    int next = 0;
    numberInDrawingOrder(root, order, next);
    for (EventListener* l : listeners_) {
        if (l->type_ != type || !l->enabled_ || !l->node_ || !l->node_->isRunning()) continue;
        if (order.count(l->node_)) result.push_back(l);
    }
    std::stable_sort(result.begin(), result.end(),
                     [&](const EventListener* a, const EventListener* b) {
                         int oa = order.at(a->node_), ob = order.at(b->node_);
                         if (oa != ob) return oa > ob;  // topmost (drawn last) first
                         return a->order_ > b->order_;  // on one node, the later listener first
                     });
    return result;
}

void EventDispatcher::dispatchTouchBegan(Vec2 view, Vec2 canvas) {
    if (activeTouch_) dispatchTouchCancelled();
    if (!isEnabled()) return;
    activeTouch_ = new Touch();
    activeTouch_->id_ = nextTouchId_++;
    activeTouch_->location_ = activeTouch_->previous_ = activeTouch_->start_ = canvas;
    activeTouch_->view_ = view;
    // Snapshot: listeners added while this touch is dispatched wait for the next touch.
    std::vector<EventListener*> listeners = listenersInDispatchOrder(EventListener::Type::Touch);
    for (EventListener* l : listeners) l->retain();
    for (EventListener* l : listeners) {
        // Like keys, a touch reaches every listener that was asked when it began, even if a
        // handler switches input off on the way; the switch holds from the next event on.
        if (!activeTouch_) break;
        if (!l->registered_) continue;
        auto* touch = static_cast<EventListenerTouchOneByOne*>(l);
        if (!touch->onTouchBegan) continue;
        Event event;
        Touch* t = activeTouch_;
        t->retain();
        bool claimed = touch->onTouchBegan(t, &event);
        t->release();
        if (claimed && touch->registered_) {
            claimants_.push_back(touch);
            if (touch->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
}

void EventDispatcher::dispatchTouchToClaimants(TouchPhase phase, Vec2 view, Vec2 canvas) {
    if (!activeTouch_) return;
    Touch* t = activeTouch_;
    t->retain();
    t->previous_ = t->location_;
    t->location_ = canvas;
    t->view_ = view;
    std::vector<EventListenerTouchOneByOne*> claimants = claimants_;
    for (auto* l : claimants) l->retain();
    for (auto* l : claimants) {
        if (!l->registered_) continue;
        if (std::find(claimants_.begin(), claimants_.end(), l) == claimants_.end()) continue;
        Event event;
        if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(t, &event);
        if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(t, &event);
        if (phase == TouchPhase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(t, &event);
        if (event.isStopped()) break;
    }
    for (auto* l : claimants) l->release();
    t->release();
}

void EventDispatcher::dispatchTouchMoved(Vec2 view, Vec2 canvas) {
    if (!isEnabled()) return;
    dispatchTouchToClaimants(TouchPhase::Moved, view, canvas);
}

void EventDispatcher::dispatchTouchEnded(Vec2 view, Vec2 canvas) {
    if (isEnabled()) dispatchTouchToClaimants(TouchPhase::Ended, view, canvas);
    claimants_.clear();
    if (activeTouch_) {
        activeTouch_->release();
        activeTouch_ = nullptr;
    }
}

void EventDispatcher::dispatchTouchCancelled() {
    if (activeTouch_ && isEnabled())
        dispatchTouchToClaimants(TouchPhase::Cancelled, activeTouch_->view_,
                                 activeTouch_->location_);
    claimants_.clear();
    if (activeTouch_) {
        activeTouch_->release();
        activeTouch_ = nullptr;
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!isEnabled()) return;
    std::vector<EventListener*> listeners = listenersInDispatchOrder(EventListener::Type::Keyboard);
    for (EventListener* l : listeners) l->retain();
    for (EventListener* l : listeners) {
        // Keys are not cut off by a handler that switches input off: every listener that was
        // registered when the key came gets it (the back key reaches a popup and the screen
        // beneath it in the same frame).
        if (!l->registered_) continue;
        auto* key = static_cast<EventListenerKeyboard*>(l);
        Event event;
        if (pressed && key->onKeyPressed) key->onKeyPressed(code, &event);
        if (!pressed && key->onKeyReleased) key->onKeyReleased(code, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
}

}  // namespace bw

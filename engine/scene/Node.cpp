#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "base/Scheduler.h"
#include "scene/ActionManager.h"
#include "scene/EventDispatcher.h"
#include "scene/NodeRuntime.h"
#include "scene/Scene.h"

namespace bw {
namespace {

uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

uint64_t Node::visualChanges_ = 0;

uint64_t Node::visualChangeCount() {
    return visualChanges_;
}

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // Children are detached without cleanup here: cleanup() already ran when this node was
    // removed with cleanup, and a destroyed parent must not call into freed listeners.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    NodeRuntime& runtime = NodeRuntime::get();
    runtime.actions().removeAllActionsFromTarget(this);
    runtime.scheduler().unscheduleAllForTarget(this);
    runtime.events().removeEventListenersForTarget(this);
}

// --- Tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    insertChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    insertChild(child, localZOrder, tag);
}

void Node::insertChild(Node* child, int localZOrder, int tag) {
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    child->noteVisualChange();
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->noteVisualChange();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.back(), true);
}

void Node::removeChildByTag(int tag) {
    if (Node* child = getChildByTag(tag)) removeChild(child, true);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
    noteVisualChange();
}

// --- Geometry -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (position == position_) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (scaleX == scaleX_) return;
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == scaleY_) return;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorForPosition_) return;
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

// Forced inline into the loop over moved children in visitChildren: a call for each child
// there held back the overlap of one child's trigonometry with the next (about 5 % of a frame
// of 300 turning sprites). Elsewhere it is reached through updateTransform.
__attribute__((always_inline)) inline void Node::computeTransform() const {
    // p' = T(position [+ anchor when the anchor is ignored for position]) * R * S * T(-anchor)
    // Most nodes are not turned: cos 0 and sin -0 are exact, so the library call is skipped.
    // The angle comes first, so that nothing worked out below has to be kept across the call.
    float c = 1, s = -0.0f;
    if (rotation_ != 0) {
        float radians = -rotation_ * kDegreesToRadians;  // clockwise positive on a y-up canvas
        c = std::cos(radians);
        s = std::sin(radians);
    }
    Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    Vec2 origin = position_;
    if (ignoreAnchorForPosition_) origin += anchorPoints;
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = origin.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = origin.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    transform_ = t;
    transformDirty_ = false;
}

void Node::updateTransform() const {
    computeTransform();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().after(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    Rect content(0, 0, contentSize_.width, contentSize_.height);
    return getNodeToParentTransform().applyToRect(content);
}

Rect Node::getBoundingBoxOnCanvas() const {
    Rect content(0, 0, contentSize_.width, contentSize_.height);
    return getNodeToWorldTransform().applyToRect(content);
}

// --- Appearance -----------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    noteVisualChange();
}

void Node::setColor(const Color3B& color) {
    if (color == color_) return;
    color_ = color;
    noteVisualChange();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    noteVisualChange();
}

// --- Life -----------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    NodeRuntime& runtime = NodeRuntime::get();
    runtime.actions().resumeTarget(this);
    runtime.scheduler().resumeTarget(this);
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    running_ = false;
    NodeRuntime& runtime = NodeRuntime::get();
    runtime.actions().pauseTarget(this);
    runtime.scheduler().pauseTarget(this);
    std::vector<Node*> children = getChildren();
    for (Node* child : children)
        if (child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    NodeRuntime::get().events().removeEventListenersForTarget(this);
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->cleanup();
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    NodeRuntime::get().actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    NodeRuntime::get().actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    NodeRuntime::get().actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    NodeRuntime::get().actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return NodeRuntime::get().actions().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return NodeRuntime::get().actions().getNumberOfRunningActionsInTarget(this);
}

// --- Scheduled callbacks --------------------------------------------------------------------

void Node::schedule(Callback callback, const std::string& key) {
    schedule(std::move(callback), key, 0, kRepeatForever, 0);
}

void Node::schedule(Callback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    NodeRuntime::get().scheduler().schedule(std::move(callback), this, key, interval, repeat, delay,
                                            !running_);
}

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    NodeRuntime::get().scheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    NodeRuntime::get().scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return NodeRuntime::get().scheduler().isScheduled(key, this);
}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const AffineTransform& parentToCanvas) {
    if (!visible_) return;
    // The full product also under a parent that only moves: testing for that case cost more
    // than the multiplications it saved, and adding the zeros changes no number.
    const AffineTransform toCanvas = parentToCanvas.after(nodeToParent());
    if (children_.empty())
        draw(queue, toCanvas);
    else
        visitChildren(queue, toCanvas);
}

// Apart from visit, which most nodes (sprites, labels: no children) leave through draw alone:
// the loops' registers are then saved only by nodes with children.
void Node::visitChildren(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (childrenDirty_) sortChildrenIfNeeded();
    // Moved children first, in one tight loop: their transforms do not depend on each other,
    // so the processor overlaps the trigonometry of one with the next.
    for (Node* child : children_)
        if (child->transformDirty_) child->computeTransform();
    // Indexed, not iterated: a child's draw may add nodes (the vector may grow).
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(queue, toCanvas);
    draw(queue, toCanvas);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, toCanvas);
}

void Node::draw(RenderQueue&, const AffineTransform&) {}

}  // namespace bw

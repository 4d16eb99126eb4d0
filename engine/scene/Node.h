#pragma once
// The scene-graph node: a transform (position, anchor, scale, rotation), colour and opacity,
// visibility, a tag and a local z-order, a parent and ordered children. Nodes own their
// children (retained), run actions and scheduled callbacks, and carry event listeners.
//
// Transform rule (node to parent): translate to position, rotate (degrees, clockwise
// positive), scale, translate by minus the anchor in points. Nodes that ignore the anchor for
// their position (Layer, Scene, LayerColor, Menu) use their position as their bottom-left
// corner but still scale and rotate about the anchor.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace bw {

class Action;
class RenderQueue;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    /// Second-phase construction; subclasses call the base and return false on failure.
    virtual bool init();
    ~Node() override;

    // --- Tree -------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    /// Removes a child; with cleanup its actions, timers and listeners are stopped too.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeChildByTag(int tag);
    Node* getChildByTag(int tag) const;
    /// Children in drawing order: by local z-order, then by insertion order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// The scene this node belongs to, or nullptr.
    Scene* getScene() const;

    // --- Geometry ---------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    /// Anchor as a fraction (0..1) of the content size.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale) {
        setScaleX(scale);
        setScaleY(scale);
    }
    void setScale(float scaleX, float scaleY) {
        setScaleX(scaleX);
        setScaleY(scaleY);
    }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale (the engine's single-value scale reads x).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    /// Node to parent transform.
    AffineTransform getNodeToParentTransform() const { return nodeToParent(); }
    /// Node to canvas (scene) transform, through every parent.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Axis-aligned box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;
    /// Axis-aligned box of the content rectangle on the canvas, after every parent.
    Rect getBoundingBoxOnCanvas() const;

    // --- Appearance -------------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- Life -------------------------------------------------------------------------------
    /// Called when the node joins the running scene; resumes its actions and timers.
    virtual void onEnter();
    /// Called when the node leaves the running scene; pauses its actions and timers.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops actions and timers and removes listeners of this node and all its children.
    virtual void cleanup();

    // --- Actions ----------------------------------------------------------------------------
    /// Starts an action on this node (it takes its first step on the next frame).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Scheduled callbacks ----------------------------------------------------------------
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;
    /// Calls `callback` every frame under `key` (the key unschedules it).
    void schedule(Callback callback, const std::string& key);
    /// Calls `callback` every `interval` seconds (0 = every frame), `repeat` more times after
    /// the first (kRepeatForever = for ever), first call after `delay` seconds.
    void schedule(Callback callback, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0);
    /// Calls `callback` once after `delay` seconds (0 = on the next frame).
    void scheduleOnce(Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Drawing and inspection -------------------------------------------------------------
    /// Draws this node and its children into `queue`: z < 0 children, the node, the rest.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToCanvas);
    /// Draws the node itself (nothing for a plain node). `toCanvas` is node to canvas.
    virtual void draw(RenderQueue& queue, const AffineTransform& toCanvas);
    /// The class name the trace shows ("Sprite", "Label", or a screen's own class).
    virtual std::string getDescription() const { return "Node"; }
    /// The picture shown, for the trace ("" when none).
    virtual std::string getImageName() const { return {}; }
    /// The text shown, for the trace (labels).
    virtual std::string getText() const { return {}; }
    /// Order of arrival among siblings (insertion order, used to break z-order ties).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    /// Counts, over every node, the changes that can alter what a frame shows: a node moved,
    /// scaled, turned, faded, recoloured, shown, hidden or reordered, given another picture or
    /// text, added or removed; live particles and running transitions count every frame. The
    /// director draws a frame only when this moved since the last frame it drew.
    static uint64_t visualChangeCount();

protected:
    Node();
    /// Notes a change to how this node (and so its scene) looks; see visualChangeCount. Every
    /// ancestor that keeps a picture of its children hears of it (descendantsChanged_).
    void noteVisualChange() {
        ++visualChanges_;
        for (Node* node = parent_; node; node = node->parent_)
            if (node->watchesDescendants_) node->descendantsChanged_ = true;
    }
    void markTransformDirty() {
        transformDirty_ = true;
        noteVisualChange();
    }
    /// Set by a node that keeps a picture of its children: it then learns of their changes
    /// through descendantsChanged_, which it clears when it takes the picture again.
    bool watchesDescendants_ = false;
    bool descendantsChanged_ = false;
    void sortChildrenIfNeeded() const;
    /// The node to parent transform, worked out again only after a change.
    const AffineTransform& nodeToParent() const {
        if (transformDirty_) updateTransform();
        return transform_;
    }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    // Side by side in a vertex's order (r, g, b, a): a quad's colour is then one load.
    Color3B color_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    bool ignoreAnchorForPosition_ = false;
    int tag_ = -1;
    int localZOrder_ = 0;
    std::string name_;

private:
    static uint64_t visualChanges_;  // see visualChangeCount
    void insertChild(Node* child, int localZOrder, int tag);
    void detachChild(Node* child, bool cleanup);
    /// Works transform_ out again and clears transformDirty_ (computeTransform is its inline body).
    void updateTransform() const;
    void computeTransform() const;
    /// The part of visit for a node with children; kept out of visit (see Node.cpp).
    __attribute__((noinline)) void visitChildren(RenderQueue& queue,
                                                 const AffineTransform& toCanvas);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    uint64_t orderOfArrival_ = 0;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

}  // namespace bw

#pragma once
// A window-sized node that screens derive from. It can receive key releases through
// onKeyReleased once key input is turned on (setKeypadEnabled / setKeyboardEnabled).
// LayerColor is a layer filled with one colour.

#include "scene/EventDispatcher.h"
#include "scene/Node.h"

namespace bw {

class EventListenerKeyboard;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;
    std::string getDescription() const override { return "Layer"; }

    /// Turns key input on or off: while on, every key release reaches onKeyReleased.
    void setKeypadEnabled(bool enabled);
    void setKeyboardEnabled(bool enabled) { setKeypadEnabled(enabled); }
    bool isKeypadEnabled() const { return keyListener_ != nullptr; }

    virtual void onKeyPressed(KeyCode, Event*) {}
    virtual void onKeyReleased(KeyCode, Event*) {}

protected:
    Layer() = default;

private:
    EventListenerKeyboard* keyListener_ = nullptr;
};

class LayerColor : public Layer {
public:
    /// A window-sized layer of `color`.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(RenderQueue& queue, const AffineTransform& toCanvas) override;
    std::string getDescription() const override { return "LayerColor"; }

protected:
    LayerColor() = default;
};

}  // namespace bw

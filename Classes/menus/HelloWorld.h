#pragma once
// A bare screen, a background picture and nothing else, that the rate-us popup's back key
// opens. Its back key asks the host whether to leave the game.

#include "frame/ScreenFrame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class HelloWorld : public ScreenFrame {
public:
    static HelloWorld* create() { return createLayer<HelloWorld>(); }
    static bw::Scene* createScene() { return createSceneWith<HelloWorld>(); }

    HelloWorld() : ScreenFrame("HelloWorld") {}
    bool init() override;

    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    bw::Sprite* bg_sprite = nullptr;
};

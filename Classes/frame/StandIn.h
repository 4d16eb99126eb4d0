#pragma once
// A stand-in for a screen that is not in a build: it shows a background and the name of the
// screen it stands for, and then does what that screen hands over to. The back key does what
// the real screen's back key does. Every screen of the game is in the build, so the game itself
// never shows one (its screens change through ScreenFrame::replaceWithScreen); the autoplay
// tool still recognises stand-ins.

#include <string>

#include "frame/ScreenFrame.h"

namespace bw {
class Label;
class Scene;
class Sprite;
}  // namespace bw

class StandIn : public ScreenFrame {
public:
    /// A stand-in for the screen class `target` (nullptr when the build fails).
    static StandIn* createFor(const std::string& target);
    static bw::Scene* createSceneFor(const std::string& target);

    StandIn() : ScreenFrame("StandIn") {}
    bool init() override;

    /// The class name of the screen this one stands for.
    const std::string& standsInFor() const { return target_; }

    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    void onKeyReleased(bw::KeyCode code, bw::Event* event) override;

    bw::Sprite* bg_sprite = nullptr;
    bw::Label* name_label = nullptr;

private:
    /// What the real screen leads to 1 s after it is shown (its hand-over).
    void handOverAsTarget();

    std::string target_;
};

/// Replaces the running scene with a new scene of the registered screen `className`, or with a
/// stand-in for it while it is not in the build (through the transition, if any, of `seconds`).
void replaceWithScreenOrStandIn(const std::string& className,
                                ScreenFrame::SceneChange change = ScreenFrame::SceneChange::None,
                                float seconds = 0);

#pragma once
// The first screen: for 10 s an animated landscape (drifting clouds, rocking trees, three birds
// crossing the sky, the title dropping in, a growing "loading" picture, a boy and a girl
// walking in), then the home screen. Nothing on it reacts to touch; the back key asks the host
// whether to leave.

#include "frame/ScreenFrame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Loading_Screen : public ScreenFrame {
public:
    Loading_Screen() : ScreenFrame("Loading_Screen") {}

    /// A new scene holding one loading screen.
    static bw::Scene* createScene() { return createSceneWith<Loading_Screen>(); }
    /// Lays out and starts the landscape and schedules the home screen for 10 s later.
    bool init() override;

    /// Writes the position line "x= %f  y = %f" of the touch.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;
    /// Replaces the running scene with a new home screen, without a transition.
    void Replace_scene(float);

    float win_width = 0, win_height = 0;
    float scale_x = 0, scale_y = 0;
    bw::Sprite* background = nullptr;
    bw::Sprite* bird1 = nullptr;
    bw::Sprite* bird2 = nullptr;
    bw::Sprite* bird3 = nullptr;
    bw::Sprite* boy = nullptr;
    bw::Sprite* girl = nullptr;
    bw::Sprite* loading_picture = nullptr;
    bw::Sprite* tree1 = nullptr;
    bw::Sprite* tree2 = nullptr;
    bw::Sprite* tree3 = nullptr;
    bw::Sprite* title = nullptr;
    bw::Sprite* cloud1 = nullptr;
    bw::Sprite* cloud2 = nullptr;
    bw::Sprite* cloud3 = nullptr;

private:
    /// A point of this screen's 768 x 1024 grid on the canvas.
    bw::Vec2 grid(float x, float y) const;
    /// A sprite of `file` at grid point (x, y), scaled like every sprite here, added on top.
    bw::Sprite* addSprite(const char* file, float x, float y);
};

// What the three transitions show at 25, 50 and 75 % of their time, probed in pictures of the
// software renderer, and that input stays off while each runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CanvasView.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

using namespace bw;

namespace {

const Color4B kOld(220, 30, 30, 255);  // the outgoing scene: red
const Color4B kNew(30, 30, 220, 255);  // the incoming scene: blue

Scene* plainScene(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

bool near(Color4B c, Color4B want, int tolerance = 12) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class TransitionPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        CanvasView* view = CanvasView::create("test");
        view->setFrameSize(1024, 768);
        Director::getInstance()->setCanvasView(view);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Starts `make(1 s, blue scene)` over the red scene; the transition starts in frame 1.
    TransitionScene* start(const std::function<TransitionScene*(Scene*)>& make) {
        Director* d = Director::getInstance();
        d->runWithScene(plainScene(kOld));
        TransitionScene* t = make(plainScene(kNew));
        d->replaceScene(t);
        d->mainLoop(kStep);
        EXPECT_EQ(d->getRunningScene(), t);
        return t;
    }
    // Steps to `fraction` of a one-second transition and draws the window.
    PixelPicture at(TransitionScene* t, float fraction) {
        while (t->getProgress() < fraction - 1e-4f) Director::getInstance()->mainLoop(kStep);
        EXPECT_NEAR(t->getProgress(), fraction, 1e-3f);
        EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
        RenderQueue queue;
        Director::getInstance()->drawScene(queue);
        PixelPicture picture;
        EXPECT_TRUE(drawQueueToPicture(queue, 1024, 768, Color4B(0, 0, 0, 255), picture));
        return picture;
    }
    void finish() {
        for (int i = 0;
             i < 200 && dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene());
             ++i)
            Director::getInstance()->mainLoop(kStep);
        EXPECT_FALSE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
        EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    }
    static constexpr float kStep = 0.05f;
};

// A point at `turn` (0..1 clockwise from 12 o'clock) and `radius` points from the centre.
Vec2 clock(float turn, float radius) {
    return {512 + radius * std::sin(turn * 6.2831853f), 384 + radius * std::cos(turn * 6.2831853f)};
}

}  // namespace

TEST_F(TransitionPictureTest, RadialWipeUncoversClockwiseFromTwelve) {
    TransitionScene* t = start([](Scene* s) { return TransitionRadialCW::create(1.0f, s); });
    for (float p : {0.25f, 0.5f, 0.75f}) {
        PixelPicture picture = at(t, p);
        // Just clockwise of 12 the new scene shows, just anticlockwise the old one.
        Color4B after12 = picture.atCanvas(clock(0.02f, 300).x, clock(0.02f, 300).y);
        Color4B before12 = picture.atCanvas(clock(0.98f, 300).x, clock(0.98f, 300).y);
        EXPECT_TRUE(near(after12, kNew)) << p << " " << show(after12);
        EXPECT_TRUE(near(before12, kOld)) << p << " " << show(before12);
        // The edge of the wedge is the hand at p of the turn.
        Vec2 behind = clock(p - 0.03f, 250), ahead = clock(p + 0.03f, 250);
        EXPECT_TRUE(near(picture.atCanvas(behind.x, behind.y), kNew)) << p;
        EXPECT_TRUE(near(picture.atCanvas(ahead.x, ahead.y), kOld)) << p;
        // Corners: the top-right one is uncovered once the hand has passed it (p > 0.15).
        EXPECT_TRUE(near(picture.atCanvas(1020, 764), p > 0.15f ? kNew : kOld)) << p;
    }
    finish();
}

TEST_F(TransitionPictureTest, FadeGoesThroughBlack) {
    TransitionScene* t = start([](Scene* s) { return TransitionFade::create(1.0f, s); });
    Color4B quarter = at(t, 0.25f).atCanvas(512, 384);
    Color4B middle = at(t, 0.5f).atCanvas(512, 384);
    Color4B late = at(t, 0.75f).atCanvas(512, 384);
    EXPECT_TRUE(near(quarter, Color4B(110, 15, 15, 255), 14)) << show(quarter);  // old, half dark
    EXPECT_TRUE(near(middle, Color4B(0, 0, 0, 255), 4)) << show(middle);
    EXPECT_TRUE(near(late, Color4B(15, 15, 110, 255), 14)) << show(late);  // new, half dark
    finish();
}

TEST_F(TransitionPictureTest, TiledFadeShrinksTilesFromBottomLeftToTopRight) {
    TransitionScene* t = start([](Scene* s) { return TransitionTiledFadeTR::create(1.0f, s); });
    // 16 x 12 tiles of 64 points; tile (i, j) from the bottom-left, centre at its middle.
    auto centre = [](int i, int j) { return Vec2(64.0f * i + 32, 64.0f * j + 32); };
    auto edge = [](int i, int j) { return Vec2(64.0f * i + 3, 64.0f * j + 3); };  // near a corner
    for (float p : {0.25f, 0.5f, 0.75f}) {
        PixelPicture picture = at(t, p);
        Vec2 bl = centre(0, 0), tr = centre(15, 11), trEdge = edge(15, 11);
        EXPECT_TRUE(near(picture.atCanvas(bl.x, bl.y), kNew)) << p;  // gone at once
        EXPECT_TRUE(near(picture.atCanvas(tr.x, tr.y), kOld)) << p;  // still there
        // The top-right tile is whole until the wave reaches it, shrunk after.
        float n = 28 * p, d = std::pow(26 / n, 6.0f);
        EXPECT_TRUE(near(picture.atCanvas(trEdge.x, trEdge.y), d >= 1 ? kOld : kNew)) << p;
        if (p == 0.5f) {
            // Half way (n = 14) tile (4, 3) is a speck ((7/14)^6), tile (9, 8) still whole.
            Vec2 passed = edge(4, 3), ahead = edge(9, 8);
            EXPECT_TRUE(near(picture.atCanvas(passed.x, passed.y), kNew));
            EXPECT_TRUE(near(picture.atCanvas(ahead.x, ahead.y), kOld));
        }
    }
    finish();
}

TEST_F(TransitionPictureTest, NothingIsLeftOfTheOldSceneAfterTheEnd) {
    for (int kind = 0; kind < 3; ++kind) {
        SetUp();
        start([kind](Scene* s) -> TransitionScene* {
            if (kind == 0) return TransitionFade::create(1.0f, s);
            if (kind == 1) return TransitionRadialCW::create(1.0f, s);
            return TransitionTiledFadeTR::create(1.0f, s);
        });
        finish();
        RenderQueue queue;
        Director::getInstance()->drawScene(queue);
        PixelPicture picture;
        ASSERT_TRUE(drawQueueToPicture(queue, 1024, 768, Color4B(0, 0, 0, 255), picture));
        for (Vec2 p : {Vec2(10, 10), Vec2(512, 384), Vec2(1014, 758)})
            EXPECT_TRUE(near(picture.atCanvas(p.x, p.y), kNew)) << kind;
    }
}

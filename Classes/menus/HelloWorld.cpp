#include "menus/HelloWorld.h"

#include "frame/CanvasScale.h"
#include "frame/ScreenRegistry.h"

#include "core/Director.h"
#include "scene/Sprite.h"

namespace {
// The picture is placed on the 768 x 1024 grid of the first screens.
const bw::Vec2 kBackgroundAt(384, 512);
}  // namespace

bool HelloWorld::init() {
    if (!initFrame()) return false;
    CanvasScale canvas = CanvasScale::current();
    bg_sprite = bw::Sprite::create("BACKGROUND.png");
    bg_sprite->setPosition(kBackgroundAt);
    bg_sprite->setScale(canvas.x, canvas.y);
    addChild(bg_sprite);
    addTouchListener();
    enableKeyInputAfter1s();
    return true;
}

void HelloWorld::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logTouchXY(canvasPoint(touch));
}

BW_REGISTER_SCREEN(HelloWorld);

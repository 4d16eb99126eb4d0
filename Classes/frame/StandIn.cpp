#include "frame/StandIn.h"

#include <new>

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "action/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

constexpr float kShownSeconds = 1.0f;
constexpr int kWagons = 4;
constexpr float kNameSize = 48;

bw::Scene* withChange(bw::Scene* scene, ScreenFrame::SceneChange change, float seconds) {
    switch (change) {
        case ScreenFrame::SceneChange::None:
            return scene;
        case ScreenFrame::SceneChange::Fade:
            return bw::TransitionFade::create(seconds, scene);
        case ScreenFrame::SceneChange::RadialCW:
            return bw::TransitionRadialCW::create(seconds, scene);
        case ScreenFrame::SceneChange::TiledFadeTR:
            return bw::TransitionTiledFadeTR::create(seconds, scene);
    }
    return scene;
}

}  // namespace

void replaceWithScreenOrStandIn(const std::string& className, ScreenFrame::SceneChange change,
                                float seconds) {
    if (isScreenRegistered(className)) {
        ScreenFrame::replaceWithScreen(className, change, seconds);
        return;
    }
    bw::Scene* scene = StandIn::createSceneFor(className);
    if (!scene) return;
    bw::log("screen %s is not in this build; a stand-in shows its place", className.c_str());
    bw::Director::getInstance()->replaceScene(withChange(scene, change, seconds));
}

StandIn* StandIn::createFor(const std::string& target) {
    auto* layer = new (std::nothrow) StandIn();
    if (!layer) return nullptr;
    layer->target_ = target;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bw::Scene* StandIn::createSceneFor(const std::string& target) {
    return wrapInScene(createFor(target));
}

bool StandIn::init() {
    if (!initFrame()) return false;
    bw::Size win = bw::Director::getInstance()->getWinSize();
    bw::Vec2 centre(win.width / 2, win.height / 2);
    bg_sprite = bw::Sprite::create("TrainView_Train_view_Bg.png");
    bg_sprite->setPosition(centre);
    bg_sprite->setScale(win.width / 1024, win.height / 768);
    addChild(bg_sprite);
    name_label = bw::Label::createWithSystemFont(target_, "", kNameSize);
    name_label->setTextColor(bw::Color4B(58, 46, 42, 255));
    name_label->setPosition(centre);
    addChild(name_label, 1);

    // The home screen waits for its play button (any tap here); every game hands over.
    if (target_ != "Main_Screen")
        runAction(bw::Sequence::create(bw::DelayTime::create(kShownSeconds),
                                       bw::CallFunc::create([this] { handOverAsTarget(); }),
                                       nullptr));
    addTouchListener();
    enableKeyInput();
    return true;
}

void StandIn::handOverAsTarget() {
    if (target_ == "Board_view") {
        // The board game empties the train and starts a new one, which opens the next level.
        train_toy = 0;
        is_trainview_complete = false;
        for (int n = 1; n <= kWagons; ++n) storeDelete(stored_key::image_toy_no(n));
        replaceWithScreenOrStandIn("Train_view");
        return;
    }
    GoTo_PlayArea();
}

bool StandIn::onTouchBegan(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
    if (target_ == "Main_Screen") replaceWithScreenOrStandIn("Level_Screen");
    return true;
}

void StandIn::onKeyReleased(bw::KeyCode code, bw::Event*) {
    if (code != bw::kKeyBack) return;
    handleBackKey(target_);
}

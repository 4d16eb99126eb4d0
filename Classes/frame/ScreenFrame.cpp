#include "frame/ScreenFrame.h"

#include "app/AdmobHelper.h"
#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "action/CompositeActions.h"
#include "action/InstantActions.h"
#include "action/IntervalActions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

namespace {
constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;

// Keys of the frame's scheduled callbacks.
constexpr const char* kDelayKey = "delay_5_second";
constexpr const char* kPollKey = "getscale_method";
constexpr const char* kViewScaleKey = "view_scale";
constexpr const char* kKeypadKey = "set_keypad_enable";

constexpr float kViewScaleSeconds = 1.0f;
constexpr float kKeyInputDelay = 1.0f;

// The level button of the mini-games, top left.
constexpr const char* kLevelButtonImage = "Setting_Menu.png";
constexpr float kLevelButtonX = 80.303284f;
constexpr float kLevelButtonY = 687.69812f;
constexpr int kLevelButtonZ = 500;
constexpr const char* kTapSound = "Tap.mp3";
constexpr float kLevelWipeSeconds = 1.0f;

bw::Size winSize() {
    return bw::Director::getInstance()->getWinSize();
}

float averageScale() {
    bw::Size size = winSize();
    return (size.width / kDesignWidth + size.height / kDesignHeight) / 2;
}

void setInputEnabled(bool enabled) {
    bw::Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}
}  // namespace

// --- Factories --------------------------------------------------------------------------------

bw::Scene* ScreenFrame::wrapInScene(bw::Layer* layer) {
    if (!layer) return nullptr;
    bw::Scene* scene = bw::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool ScreenFrame::initFrame(bool topCentreAnchor) {
    if (!bw::Layer::init()) return false;
    // Scaling a screen (the vertical fit) keeps its top edge in place.
    if (topCentreAnchor) setAnchorPoint(bw::Vec2(0.5f, 1.0f));
    return true;
}

// --- Input ------------------------------------------------------------------------------------

void ScreenFrame::addTouchListener() {
    auto* listener = bw::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](bw::Touch* t, bw::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](bw::Touch* t, bw::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](bw::Touch* t, bw::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](bw::Touch* t, bw::Event* e) { onTouchCancelled(t, e); };
    // Not swallowed: the layers beneath (a mini-game under its train) see the touch as well.
    listener->setSwallowTouches(false);
    bw::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
}

void ScreenFrame::enableKeyInput() {
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    setInputEnabled(true);
}

void ScreenFrame::enableKeyInputAfter1s() {
    scheduleOnce([this](float dt) { set_keypad_enable(dt); }, kKeyInputDelay, kKeypadKey);
}

void ScreenFrame::set_keypad_enable(float) {
    enableKeyInput();
}

void ScreenFrame::set_touch_enable() {
    setInputEnabled(true);
}

void ScreenFrame::set_touch_disable() {
    setInputEnabled(false);
}

bool ScreenFrame::onTouchBegan(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
    return true;
}

void ScreenFrame::onTouchMoved(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
}

void ScreenFrame::onTouchEnded(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
}

void ScreenFrame::onTouchCancelled(bw::Touch*, bw::Event*) {}

void ScreenFrame::onKeyReleased(bw::KeyCode code, bw::Event*) {
    if (code != bw::kKeyBack) return;
    handleBackKey(className_);
}

bw::Vec2 ScreenFrame::canvasPoint(bw::Touch* touch) {
    return bw::Director::getInstance()->convertToGL(touch->getLocationInView());
}

bw::Vec2 ScreenFrame::touchPoint(bw::Touch* touch) const {
    return convertToNodeSpace(canvasPoint(touch));
}

// --- Vertical fit -----------------------------------------------------------------------------

void ScreenFrame::startVerticalFit() {
    scheduleOnce([this](float dt) { delay_5_second(dt); }, 0, kDelayKey);
}

void ScreenFrame::delay_5_second(float) {
    schedule([this](float dt) { getscale_method(dt); }, kPollKey);
}

void ScreenFrame::getscale_method(float) {
    if (scale_view == 1.0f) {
        AdmobHelper::getScale_View();
        bw::log("continues call= %f", scale_view);
        return;
    }
    unschedule(kPollKey);
    bw::log("not zero call= %f", scale_view);
    schedule([this](float dt) { view_scale(dt); }, kViewScaleKey);
}

void ScreenFrame::view_scale(float) {
    if (getScaleY() != 1.0f) return;
    bw::Size size = winSize();
    runAction(bw::Sequence::create(bw::ScaleTo::create(kViewScaleSeconds, size.width / kDesignWidth,
                                                       size.height / kDesignHeight * scale_view),
                                   nullptr));
    unschedule(kViewScaleKey);
    bw::log("zorvan_VIEW_SCALE= %f", scale_view);
}

// --- Level button and navigation --------------------------------------------------------------

void ScreenFrame::addLevelButton() {
    level_item = bw::MenuItemImage::create(kLevelButtonImage, kLevelButtonImage,
                                           [this](bw::Ref* sender) { level_clicked(sender); });
    level_item->setScale(averageScale());
    level_menu = bw::Menu::create(level_item, nullptr);
    level_menu->setPosition(bw::Vec2(kLevelButtonX, kLevelButtonY));
    addChild(level_menu, kLevelButtonZ);
}

void ScreenFrame::level_clicked(bw::Ref*) {
    bw::AudioEngine::getInstance()->playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
    replaceWithScreen("Level_Screen", SceneChange::RadialCW, kLevelWipeSeconds);
}

void ScreenFrame::GoTo_PlayArea() {
    replaceWithScreen("Level");
}

bool ScreenFrame::replaceWithScreen(const std::string& className, SceneChange change,
                                    float seconds) {
    bw::Scene* scene = createScreenScene(className);
    if (!scene) {
        bw::log("screen %s is not in this build; staying here", className.c_str());
        return false;
    }
    switch (change) {
        case SceneChange::None:
            break;
        case SceneChange::Fade:
            scene = bw::TransitionFade::create(seconds, scene);
            break;
        case SceneChange::RadialCW:
            scene = bw::TransitionRadialCW::create(seconds, scene);
            break;
        case SceneChange::TiledFadeTR:
            scene = bw::TransitionTiledFadeTR::create(seconds, scene);
            break;
    }
    bw::Director::getInstance()->replaceScene(scene);
    return true;
}

bool ScreenFrame::checkInList(std::vector<int>& list, int value) {
    for (int entry : list)
        if (entry == value) return true;
    return false;
}

// --- Position log -----------------------------------------------------------------------------

void ScreenFrame::logTouchXY(bw::Vec2 p) {
    bw::log("x= %f  y = %f", p.x, p.y);
}

void ScreenFrame::logTouchXY2(bw::Vec2 p) {
    bw::log("x= %2f  y = %2f", p.x, p.y);
}

void ScreenFrame::logPositionLine(const char* array, int index, bw::Vec2 p) {
    bw::log("%s[%d]->setPosition(Vec2(%f, %f));", array, index, p.x, p.y);
}

void ScreenFrame::logPositionLineAndAdvance(const char* array, bw::Vec2 p) {
    logPositionLine(array, temp, p);
    temp += 1;
}

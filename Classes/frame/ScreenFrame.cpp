#include "frame/ScreenFrame.h"

#include "app/Globals.h"
#include "frame/BackKeyTable.h"
#include "frame/CanvasScale.h"
#include "frame/Celebration.h"
#include "frame/Navigation.h"
#include "frame/Sounds.h"
#include "frame/VerticalFit.h"

#include "base/Log.h"
#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

namespace {

// Key of the frame's scheduled callback.
constexpr const char* kKeypadKey = "set_keypad_enable";

constexpr float kKeyInputDelay = 1.0f;

// The level button of the mini-games, top left.
constexpr const char* kLevelButtonImage = "Setting_Menu.png";
constexpr float kLevelButtonX = 80.303284f;
constexpr float kLevelButtonY = 687.69812f;
constexpr int kLevelButtonZ = 500;
constexpr float kLevelWipeSeconds = 1.0f;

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

bool ScreenFrame::onTouchBegan(bw::Touch*, bw::Event*) {
    return true;
}

void ScreenFrame::onTouchMoved(bw::Touch*, bw::Event*) {}

void ScreenFrame::onTouchEnded(bw::Touch*, bw::Event*) {}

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

// --- Vertical fit and celebration -------------------------------------------------------------

void ScreenFrame::startVerticalFit() {
    vertical_fit::start(this);
}

void ScreenFrame::delay_5_second(float) {
    vertical_fit::startPolling(this);
}

void ScreenFrame::getscale_method(float) {
    vertical_fit::poll(this);
}

void ScreenFrame::view_scale(float) {
    vertical_fit::scaleToHost(this);
}

void ScreenFrame::partice(float) {
    celebration_effect = celebrate(this, bw::Vec2(celebration_x, celebration_y));
}

// --- Level button and navigation --------------------------------------------------------------

void ScreenFrame::addLevelButton() {
    level_item = bw::MenuItemImage::create(kLevelButtonImage, kLevelButtonImage,
                                           [this](bw::Ref* sender) { level_clicked(sender); });
    level_item->setScale(CanvasScale::current().average);
    level_menu = bw::Menu::create(level_item, nullptr);
    level_menu->setPosition(bw::Vec2(kLevelButtonX, kLevelButtonY));
    addChild(level_menu, kLevelButtonZ);
}

void ScreenFrame::level_clicked(bw::Ref*) {
    sound::playTap();
    replaceWithScreen("Level_Screen", SceneChange::RadialCW, kLevelWipeSeconds);
}

void ScreenFrame::GoTo_PlayArea() {
    replaceWithScreen("Level");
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

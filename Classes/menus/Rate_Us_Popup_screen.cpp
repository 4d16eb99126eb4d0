#include "menus/Rate_Us_Popup_screen.h"

#include "app/AdmobHelper.h"
#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/ModalBackdrop.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"

#include "action/Actions.h"
#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

constexpr int kBackdropTag = 1000;
constexpr int kRateTag = 2000;
constexpr int kCancelTag = 3000;

// The popup is laid out on a 768 x 1024 grid (stretched to the canvas).
constexpr float kGridWidth = 768;
constexpr float kGridHeight = 1024;
const bw::Vec2 kBoardAt(384, 512);
const bw::Vec2 kTitleAt(384.997955f, 598.857361f);
const bw::Vec2 kRateAt(293.14389f, 391.198425f);
const bw::Vec2 kCancelAt(481.835602f, 391.198425f);

constexpr float kRateScale = 0.9f;
constexpr float kCancelScale = 0.7f;
// The rate button pulses between these scales, 0.8 s each way.
constexpr float kPulseSmall = 0.7f;
constexpr float kPulseLarge = 0.75f;
constexpr float kPulseSeconds = 0.8f;

constexpr float kRatedLeaveDelay = 1.0f;
const bw::Vec2 kRatedAway(3000, 3000);
const bw::Vec2 kCancelledAway(2000, 2000);
constexpr int kThirdLevelOpen = 2;

}  // namespace

bool Rate_Us_Popup_screen::init() {
    if (!initFrame()) return false;
    enableKeyInput();

    win_size = bw::Director::getInstance()->getWinSize();
    scale_x = CanvasScale::current().x;
    scale_y = CanvasScale::current().y;
    auto onGrid = [this](bw::Vec2 p) {
        return bw::Vec2(win_size.width / kGridWidth * p.x, win_size.height / kGridHeight * p.y);
    };

    bg_item =
        bw::MenuItemImage::create("LevelScreen_BG_I-Pad-Size.png", "LevelScreen_BG_I-Pad-Size.png",
                                  [this](bw::Ref* sender) { Button_TouchMethod(sender); });
    bg_item->setTag(kBackdropTag);
    bg_item->setScale(scale_x, scale_y);
    bg_menu = bw::Menu::create(bg_item, nullptr);
    bg_menu->setPosition(onGrid(kBoardAt));
    addChild(bg_menu);
    // Modal: no touch reaches the level screen, also where a vertical fit shrinks the backdrop.
    modal_backdrop::guardWholeCanvas(bg_item);

    popup_sprite = bw::Sprite::create("rate_popup.png");
    popup_sprite->setPosition(onGrid(kBoardAt));
    popup_sprite->setScale(scale_x, scale_y);
    addChild(popup_sprite);

    rate_title = bw::Sprite::create("rate_title.png");
    rate_title->setPosition(onGrid(kTitleAt));
    rate_title->setScale(scale_x, scale_y);
    addChild(rate_title);

    rate_item = bw::MenuItemImage::create("rateus_button.png", "rateus_button.png",
                                          [this](bw::Ref* sender) { rate_TouchMethod(sender); });
    rate_item->setTag(kRateTag);
    rate_item->setScale(kRateScale);
    rate_menu = bw::Menu::create(rate_item, nullptr);
    rate_menu->setPosition(onGrid(kRateAt));
    addChild(rate_menu);
    rate_item->runAction(bw::RepeatForever::create(bw::Sequence::create(
        bw::ScaleTo::create(kPulseSeconds, kPulseSmall * scale_x, kPulseSmall * scale_y),
        bw::ScaleTo::create(kPulseSeconds, kPulseLarge * scale_x, kPulseLarge * scale_y),
        nullptr)));

    cancel_item = bw::MenuItemImage::create(
        "cancel.png", "cancel.png", [this](bw::Ref* sender) { cancel_TouchMethod(sender); });
    cancel_item->setTag(kCancelTag);
    cancel_item->setScale(kCancelScale);
    cancel_menu = bw::Menu::create(cancel_item, nullptr);
    cancel_menu->setPosition(onGrid(kCancelAt));
    cancel_menu->setScale(scale_x, scale_y);
    addChild(cancel_menu);

    addTouchListener();
    enableKeyInput();
    startVerticalFit();
    return true;
}

void Rate_Us_Popup_screen::rate_TouchMethod(bw::Ref*) {
    sound::playTap();
    AdmobHelper::rateUs();
    chack_lock = bw::KeyValueStore::getInstance();
    storeInt(stored_key::kChackLockLevel, kThirdLevelOpen);
    get_rateus_item = kThirdLevelOpen;
    // The popup stays (and its buttons work) for one more second, then leaves the window.
    bw::Node* parts[] = {bg_menu, popup_sprite, rate_title, rate_item, cancel_item};
    for (bw::Node* part : parts)
        part->runAction(bw::Sequence::create(bw::DelayTime::create(kRatedLeaveDelay),
                                             bw::MoveTo::create(0, kRatedAway), nullptr));
}

void Rate_Us_Popup_screen::cancel_TouchMethod(bw::Ref*) {
    sound::playTap();
    bw::Node* parts[] = {bg_menu, popup_sprite, rate_title, rate_item, cancel_item};
    for (bw::Node* part : parts) part->setPosition(kCancelledAway);
}

void Rate_Us_Popup_screen::Button_TouchMethod(bw::Ref*) {}

void Rate_Us_Popup_screen::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logTouchXY(canvasPoint(touch));
}

BW_REGISTER_SCREEN(Rate_Us_Popup_screen);

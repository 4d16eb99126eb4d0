#include "menus/LanguageSelection.h"

#include <cstdio>

#include "app/DeviceLanguage.h"
#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/ModalBackdrop.h"
#include "frame/Navigation.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

// The language buttons: three columns, four rows.
constexpr float kButtonX[LanguageSelection::kLanguages] = {310, 510, 710, 310, 510, 710,
                                                           310, 510, 710, 310, 510};
constexpr float kButtonY[LanguageSelection::kLanguages] = {650, 650, 650, 510, 510, 510,
                                                           340, 340, 340, 180, 180};
constexpr float kButtonScale = 0.6f;
constexpr float kButtonPulseScale = 0.5f;

constexpr float kCloseX = 815, kCloseY = 725;
// Far outside the window: a closed chooser stays there, idle, until the home screen goes.
constexpr float kParkedX = 564654592, kParkedY = 56456456;
}  // namespace

bool LanguageSelection::init() {
    if (!initFrame(false)) return false;
    set_touch_enable();

    win_size = bw::Director::getInstance()->getWinSize();
    scale_x = CanvasScale::current().x;
    scale_y = CanvasScale::current().y;
    const float average = CanvasScale::current().average;
    auto callback = [this](bw::Ref* sender) { Button_TouchMethod(sender); };

    // The backdrop covers the window: a touch that misses every button lands on it, and
    // nothing reaches the home screen beneath.
    bg_item = bw::MenuItemImage::create("black_bg.png", "black_bg.png", callback);
    bg_item->setScale(scale_x, scale_y);
    bg_item->setTag(kBackdropTag);
    bg_menu = bw::Menu::create(bg_item, nullptr);
    bg_menu->setPosition(bw::Vec2(win_size.width / 2, win_size.height / 2));
    addChild(bg_menu);
    modal_backdrop::guardWholeCanvas(bg_item);  // also where a vertical fit shrinks it

    // The board slides in from the left to the middle.
    bw::Size inside = bg_item->getContentSize();
    bw::Sprite* board = bw::Sprite::create("popup.png");
    board->setPosition(bw::Vec2(inside.width / 2 - 500, inside.height / 2));
    bg_item->addChild(board);
    board->runAction(bw::MoveTo::create(1.0f, bw::Vec2(inside.width / 2, inside.height / 2)));

    close_item = bw::MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", callback);
    close_item->setScale(average);
    close_item->setTag(kCloseTag);
    close_menu = bw::Menu::create(close_item, nullptr);
    close_menu->setVisible(false);
    close_menu->setPosition(bw::Vec2(-kCloseX, kCloseY));
    close_menu->runAction(bw::Sequence::create(bw::MoveTo::create(1.0f, bw::Vec2(kCloseX, kCloseY)),
                                               bw::DelayTime::create(1.0f), bw::Show::create(),
                                               nullptr));
    addChild(close_menu);

    for (int i = 0; i < kLanguages; ++i) {
        const std::string image = bw::format("Language_%d.png", i + 1);
        bw::MenuItemImage* item = bw::MenuItemImage::create(image, image, callback);
        item->setScale(average * kButtonScale);
        item->setTag(i);
        item->setVisible(false);
        item->runAction(
            bw::Sequence::create(bw::DelayTime::create(1.0f), bw::Show::create(), nullptr));
        item->runAction(bw::RepeatForever::create(
            bw::Sequence::create(bw::ScaleTo::create(1.0f, average * kButtonScale),
                                 bw::ScaleTo::create(1.0f, average * kButtonPulseScale), nullptr)));
        lang_item[i] = item;
        lang_menu[i] = bw::Menu::create(item, nullptr);
        lang_menu[i]->setPosition(bw::Vec2(kButtonX[i], kButtonY[i]));
        addChild(lang_menu[i]);
    }

    startVerticalFit();
    return true;
}

void LanguageSelection::Button_TouchMethod(bw::Ref* sender) {
    int tag = static_cast<bw::Node*>(sender)->getTag();
    sound::playTap();

    if (tag == kCloseTag) {
        setPosition(bw::Vec2(kParkedX, kParkedY));
        return;
    }
    for (int i = 0; i <= kLanguages; ++i) {
        if (i != tag) continue;
        LanguageID = i;
        bw::log("lang_id%d", LanguageID);
        set_language = bw::KeyValueStore::getInstance();
        set_language->setIntegerForKey(stored_key::kSetLanguage, i + 1);
        set_language->flush();
        getCurrentLanguage();  // asked as the platform does; the answer is not used
        replaceWithScreen("Main_Screen");
    }
}

BW_REGISTER_SCREEN(LanguageSelection);

#include "menus/Main_Screen.h"

#include <cstdio>

#include "app/AdmobHelper.h"
#include "app/DeviceLanguage.h"
#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/Navigation.h"
#include "frame/ScreenPictures.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "menus/Baby_setting_panel.h"
#include "menus/LanguageSelection.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "gfx/TextureCache.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {
constexpr int kTitles = 11;

// Title shown for the device's language until one is chosen in the language chooser.
struct DeviceTitle {
    DeviceLanguage language;
    int title;
};
constexpr DeviceTitle kDeviceTitles[] = {
    {DeviceLanguage::Arabic, 1}, {DeviceLanguage::Chinese, 2},  {DeviceLanguage::English, 3},
    {DeviceLanguage::French, 4}, {DeviceLanguage::German, 5},   {DeviceLanguage::Japanese, 8},
    {DeviceLanguage::Korean, 9}, {DeviceLanguage::Russian, 10}, {DeviceLanguage::Spanish, 11},
};
constexpr int kOtherLanguageTitle = 3;

constexpr float kPanelX = 840, kPanelY = 600;
constexpr int kPanelZ = 100;
constexpr int kButtonZ = 100;
constexpr int kLanguageMenuZ = 500;
constexpr int kChooserZ = 5000;

constexpr float kInputOffAtBuild = 3.0f;
constexpr float kSpinInputOff = 1.5f;
constexpr float kVideoInputOff = 0.8f;
constexpr float kPanelOpensAfter = 0.5f;
constexpr const char* kLanguageButton = "Multi_Button.png";

// The title and the language button are drawn from their own small pictures: their page (the
// language chooser's, with every title and the popup) is 12 MB, and the home screen shows only
// these two of it.
bw::Sprite* titleSprite(int number) {
    return bw::Sprite::createWithTexture(
        bw::TextureCache::getInstance()->addLooseImage(Main_Screen::titlePicture(number)));
}
}  // namespace

Main_Screen::~Main_Screen() {
    if (Mainscreen_setting == setting_panel) Mainscreen_setting = nullptr;
}

std::string Main_Screen::titlePicture(int number) {
    return bw::format("Language_title_%d.png", number);
}

int Main_Screen::shownTitle() {
    int stored = bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kSetLanguage);
    return stored >= 1 && stored <= kTitles ? stored : titleForDeviceLanguage();
}

int Main_Screen::titleForDeviceLanguage() {
    DeviceLanguage language = getCurrentLanguage();
    for (const DeviceTitle& entry : kDeviceTitles)
        if (entry.language == language) return entry.title;
    return kOtherLanguageTitle;
}

bool Main_Screen::init() {
    if (!initFrame()) return false;
    // The play button's wipe to the level screen finds that screen's pictures ready.
    prefetchScreens({"Level_Screen"});
    const CanvasScale canvas = CanvasScale::current();
    const float sx = canvas.x;
    const float sy = canvas.y;
    const float average = canvas.average;

    setting_panel = createLayer<Baby_setting_panel>();
    Mainscreen_setting = setting_panel;
    if (setting_panel) {
        setting_panel->setPosition(bw::Vec2(kPanelX, kPanelY));
        addChild(setting_panel, kPanelZ);
    }

    Character_no = bw::randomOneTo(kDrivers);

    bg_sprite = bw::Sprite::create("TrainView_Train_view_Bg.png");
    bg_sprite->setPosition(bw::Vec2(sx * 512, sy * 384));
    bg_sprite->setScale(sx, sy);
    addChild(bg_sprite);

    int stored = bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kSetLanguage);
    if (stored >= 1 && stored <= kTitles)
        IS_LANG_CHANGED(0.1f);
    else
        title_sprite = titleSprite(titleForDeviceLanguage());
    if (title_sprite) {
        title_sprite->setPosition(bw::Vec2(sx * 512, sy * 630));
        title_sprite->setScale(sx, sy);
        title_sprite->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::RotateTo::create(0.5f, -3), bw::RotateTo::create(0.5f, 3), nullptr)));
        addChild(title_sprite);
    }

    create_train(1.0f);

    play_button = bw::Sprite::create("Setting_Play-Button.png");
    play_button->setPosition(bw::Vec2(sx * 512, sy * 360));
    play_button->setScale(average);
    play_button->runAction(bw::RepeatForever::create(bw::RotateBy::create(4.0f, 360)));
    play_button->runAction(bw::RepeatForever::create(bw::Sequence::create(
        bw::ScaleTo::create(1.0f, 0.97f * average), bw::ScaleTo::create(1.0f, average), nullptr)));
    addChild(play_button);

    video_button = bw::Sprite::create("Setting_Video-Ads.png");
    video_button->setPosition(bw::Vec2(sx * 80, sy * 530));
    video_button->setScale(average);
    video_button->runAction(bw::RepeatForever::create(bw::Sequence::create(
        bw::ScaleTo::create(0.8f, 0.85f * average), bw::ScaleTo::create(0.5f, average), nullptr)));
    addChild(video_button, kButtonZ);

    close_button = bw::Sprite::create("Setting_Close.png");
    close_button->setPosition(bw::Vec2(sx * 9660000, sy * 700));
    close_button->setScale(average);
    addChild(close_button, kButtonZ);

    scheduleOnce([this](float dt) { view_complete_SettingOPEN(dt); }, kPanelOpensAfter,
                 "view_complete_SettingOPEN");

    multilang_item = bw::MenuItemImage::create(
        kLanguageButton, kLanguageButton, [this](bw::Ref* sender) { MultiLang_clicked(sender); });
    if (bw::Texture2D* button = bw::TextureCache::getInstance()->addLooseImage(kLanguageButton)) {
        multilang_item->getNormalImage()->setTexture(button);
        multilang_item->getSelectedImage()->setTexture(button);
    }
    multilang_item->setScale(average);
    multilang_menu = bw::Menu::create(multilang_item, nullptr);
    multilang_menu->setPosition(bw::Vec2(sx * 80.303284f, sy * 400.310699f));
    addChild(multilang_menu, kLanguageMenuZ);

    addTouchListener();
    inputOffFor(kInputOffAtBuild);
    enableKeyInputAfter1s();
    startVerticalFit();
    return true;
}

void Main_Screen::create_train(float) {
    TrainBuilder::create_train(this, train, TrainLook::homeScreen());
}

void Main_Screen::create_character(float) {
    TrainBuilder::create_character(train);
}

void Main_Screen::IS_LANG_CHANGED(float) {
    bw::log("lockopen");
    bw::log("ID%d", LanguageID);
    int stored = bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kSetLanguage);
    title_sprite = titleSprite(stored);
}

void Main_Screen::inputOffFor(float seconds) {
    set_touch_disable();
    runAction(bw::Sequence::create(bw::DelayTime::create(seconds),
                                   bw::CallFunc::create([this] { set_touch_enable(); }), nullptr));
}

void Main_Screen::view_complete_SettingOPEN(float) {
    inputOffFor(kSpinInputOff);
    if (title_sprite) title_sprite->runAction(bw::RotateBy::create(1.0f, 360));
    if (Mainscreen_setting && !Mainscreen_setting->is_open)
        Mainscreen_setting->panel_clicked(Mainscreen_setting->setting_item);
}

void Main_Screen::MultiLang_clicked(bw::Ref*) {
    sound::playTap();
    if (LanguageSelection* chooser = createLayer<LanguageSelection>()) addChild(chooser, kChooserZ);
}

// --- Touches ----------------------------------------------------------------------------------

bool Main_Screen::hits(bw::Sprite* node, bw::Vec2 p) const {
    // `p` is in this layer's points (touchPoint), like the boxes.
    return node && node->getBoundingBox().containsPoint(p);
}

bool Main_Screen::onTouchBegan(bw::Touch* touch, bw::Event*) {
    bw::Vec2 p = touchPoint(touch);
    if (hits(play_button, p)) {
        sound::playOnce("PLay_button.wav");
        replaceWithScreen("Level_Screen", SceneChange::RadialCW, 1.0f);
    } else if (hits(title_sprite, p)) {
        inputOffFor(kSpinInputOff);
        title_sprite->runAction(bw::RotateBy::create(1.0f, 360));
    } else if (hits(video_button, p)) {
        sound::playTap();
        AdmobHelper::showVideo();
        inputOffFor(kVideoInputOff);
        bw::log("Video_ad");
    } else if (hits(close_button, p)) {
        sound::playTap();
        replaceWithScreen("Description_Screen");
    }
    return true;
}

void Main_Screen::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logTouchXY(canvasPoint(touch));
}

BW_REGISTER_SCREEN(Main_Screen);

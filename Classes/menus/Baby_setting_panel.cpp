#include "menus/Baby_setting_panel.h"

#include "app/AdmobHelper.h"
#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/Navigation.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Menu.h"

namespace {
constexpr int kButtonCount = 5;
constexpr float kMenuX = 100, kMenuY = 100;  // in the panel's own points
constexpr int kMenuZ = 100;
constexpr float kDisabledSeconds = 1.0f;
constexpr const char* kSoundOn = "Setting_Sound-On.png";
constexpr const char* kSoundOff = "Setting_Sound-Off.png";
constexpr float kMusicVolumeOn = 0.3f;
constexpr float kEffectsVolumeOn = 1.0f;

// Fan-out: each button moves o points further than the one before, each over 0.2 s more.
constexpr float kFanStep = 100;
constexpr float kFirstMoveSeconds = 0.5f;
constexpr double kMoreSecondsPerButton = 0.2;

const PanelBounce kHomeBounce = {3, {0.3f, 0.3f, 0.2f}, {0.5f, 1.2f, 1.0f}};

const PanelLook kHomePanel = {
    "Setting_Rate-Us.png",
    false,
    false,
    true,
    kHomeBounce,                            // rate us
    kHomeBounce,                            // sound
    kHomeBounce,                            // more games
    {2, {0.2f, 0.2f, 0}, {0.5f, 1.0f, 0}},  // share
};
}  // namespace

// --- Build ------------------------------------------------------------------------------------

Baby_setting_panel::Baby_setting_panel() : SettingsPanel("Baby_setting_panel", kHomePanel) {}

bw::MenuItemImage* SettingsPanel::addButton(int tag, const char* image) {
    auto* item =
        bw::MenuItemImage::create(image, image, [this](bw::Ref* sender) { panel_clicked(sender); });
    item->setScale(CanvasScale::current().average);
    item->setTag(tag);
    bw::Menu* menu = bw::Menu::create(item, nullptr);
    menu->setPosition(bw::Vec2(kMenuX, kMenuY));
    addChild(menu, kMenuZ);
    menus[tag] = menu;
    return item;
}

bool SettingsPanel::initPanel() {
    if (!initFrame(false)) return false;
    button_count = kButtonCount;
    if (!look_.directionFromGlobal) direction = 1;

    // Added in this order so that, stacked, the settings button is drawn on top.
    second_item = addButton(kSecond, look_.secondImage);
    bw::AudioEngine* audio = bw::AudioEngine::getInstance();
    if (!is_music_on) {
        audio->setEffectsVolume(0);
        audio->setBackgroundMusicVolume(0);
        sound_item = addButton(kSound, kSoundOff);
    } else {
        sound_item = addButton(kSound, kSoundOn);
        audio->setBackgroundMusicVolume(kMusicVolumeOn);
        audio->setEffectsVolume(kEffectsVolumeOn);
        audio->resumeBackgroundMusic();
    }
    share_item = addButton(kShare, "Setting_Share.png");
    more_item = addButton(kMore, "Setting_More.png");
    setting_item = addButton(kSettings, "Setting_Setting.png");
    return true;
}

// --- Taps -------------------------------------------------------------------------------------

void SettingsPanel::panel_desable(float) {
    for (int i = 1; i <= button_count; ++i)
        if (menus[i]) menus[i]->setEnabled(false);
}

void SettingsPanel::panel_enable(float) {
    for (int i = 1; i <= button_count; ++i)
        if (menus[i]) menus[i]->setEnabled(true);
}

void SettingsPanel::panel_clicked(bw::Ref* sender) {
    int tag = static_cast<bw::Node*>(sender)->getTag();
    panel_desable(0);
    scheduleOnce([this](float dt) { panel_enable(dt); }, kDisabledSeconds, "panel_enable");
    sound::playTap();

    switch (tag) {
        case kSettings:
            fanOutOrFoldBack();
            break;
        case kSecond:
            bounce(second_item, look_.secondBounce);
            if (look_.secondLeadsToLevels) {
                scheduleOnce([this](float dt) { goto_levelScreen(dt); }, 0.5f, "goto_levelScreen");
            } else {
                bw::log("RATE US");
                AdmobHelper::rateUs();
            }
            break;
        case kSound:
            bounce(sound_item, look_.soundBounce);
            toggleSound();
            break;
        case kMore:
            bounce(more_item, look_.moreBounce);
            bw::log("More_games");
            AdmobHelper::moreGames();
            break;
        case kShare:
            if (look_.shareTapsTwice) sound::playTap();
            bounce(share_item, look_.shareBounce);
            AdmobHelper::shareApp();
            break;
        default:
            break;
    }
}

void SettingsPanel::bounce(bw::MenuItemImage* item, const PanelBounce& how) {
    float base = CanvasScale::current().average;
    std::vector<bw::FiniteTimeAction*> steps;
    steps.reserve(static_cast<size_t>(how.steps));
    for (int i = 0; i < how.steps; ++i)
        steps.push_back(bw::ScaleTo::create(how.seconds[i], base * how.factor[i]));
    item->runAction(bw::Sequence::create(steps));
}

void SettingsPanel::toggleSound() {
    bw::AudioEngine* audio = bw::AudioEngine::getInstance();
    // Only the volumes change: the music keeps running, silently while the sound is off.
    if (!is_music_on) {
        is_music_on = true;
        sound_item->setNormalImageFile(kSoundOn);
        sound_item->setSelectedImageFile(kSoundOn);
        audio->setEffectsVolume(kEffectsVolumeOn);
        audio->setBackgroundMusicVolume(kMusicVolumeOn);
        sound::playTap();
    } else {
        is_music_on = false;
        sound_item->setNormalImageFile(kSoundOff);
        sound_item->setSelectedImageFile(kSoundOff);
        audio->setEffectsVolume(0);
        audio->setBackgroundMusicVolume(0);
    }
}

void SettingsPanel::fanOutOrFoldBack() {
    float step;
    if (!is_open) {
        is_open = true;
        step = kFanStep;
    } else {
        is_open = false;
        step = -kFanStep;
    }
    if (look_.directionFromGlobal) direction = setting_panel_open_mode;

    float seconds = kFirstMoveSeconds;
    float offset = 0;
    for (int i = 1; i <= button_count; ++i) {
        bw::Vec2 by;
        switch (direction) {
            case 1:
                by = bw::Vec2(0, -offset);
                break;
            case 2:
                by = bw::Vec2(0, offset);
                break;
            case 3:
                by = bw::Vec2(offset, 0);
                break;
            case 4:
                by = bw::Vec2(-offset, 0);
                break;
            default:
                break;  // no direction: only the open flag changes
        }
        if (direction >= 1 && direction <= 4 && menus[i]) {
            menus[i]->runAction(bw::Sequence::create(
                bw::DelayTime::create(0), bw::EaseBackOut::create(bw::MoveBy::create(seconds, by)),
                nullptr));
        }
        offset += step;
        seconds = static_cast<float>(seconds + kMoreSecondsPerButton);
    }
}

void SettingsPanel::goto_levelScreen(float) {
    replaceWithScreen("Level_Screen", SceneChange::RadialCW, 0.3f);
}

BW_REGISTER_SCREEN(Baby_setting_panel);

#include "menus/Level_Screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/Instructions.h"
#include "frame/Navigation.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "menus/Rate_Us_Popup_screen.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

constexpr int kEngines = 3;
constexpr int kWagons = 4;
constexpr int kTrainPictureZ = 110;
constexpr int kEngineZ = 100;
constexpr int kLockZ = 100;
constexpr int kHomeZ = 500;
constexpr int kPopupZ = 10000;
constexpr uint8_t kLockedOpacity = 150;

const bw::Vec2 kCentre(512, 384);
// Index 1..3: each engine and the spot a child taps to choose it.
const bw::Vec2 kEngineAt[] = {
    {}, {218.484116f, 570.693176f}, {826.483826f, 575.684998f}, {453.098145f, 270.187531f}};
const bw::Vec2 kHitAreaAt[] = {
    {}, {491.035736f, 442.9034f}, {692.703979f, 437.9116f}, {906.352478f, 441.9051f}};
const bw::Vec2 kHomeAt(100.303284f, 687.69812f);
const bw::Vec2 kLockAway(2000, 2000);

// The engines hop three times on the spot, rest, and hop again.
constexpr float kHopRest = 0.5f;
constexpr float kHopSeconds = 1.0f;
constexpr float kHopHeight = 10;
constexpr int kHops = 3;

// Each character and its eyes, in the engine's own points (index 1..3).
struct CharacterRow {
    bw::Vec2 character;
    bw::Vec2 eyes;
};
const CharacterRow kCharacters[] = {{},
                                    {{456.0932f, 94.4766f}, {428.1392f, 145.3928f}},
                                    {{49.7617f, 76.5061f}, {52, 117}},
                                    {{258.4184f, 95.4750f}, {225.4726f, 127.4224f}}};
// Closed for one frame, open for eight: a blink every 1.8 s.
constexpr float kBlinkFrameSeconds = 0.2f;
constexpr int kOpenFrames = 8;

constexpr float kTrainGameDelay = 2.0f;
constexpr float kHomeWipeSeconds = 1.0f;
constexpr const char* kLockOpenKey = "lockopen";
constexpr const char* kPlayAreaKey = "GoTo_PlayArea";

}  // namespace

bool Level_Screen::init() {
    if (!initFrame()) return false;
    // Every visit starts a new progression with an empty train; train_toy keeps counting.
    log_index = 1;
    level_stack = 1;
    level_no = 1;
    is_trainview_complete = false;
    for (int n = 1; n <= kWagons; ++n) storeDelete(stored_key::image_toy_no(n));

    bg_sprite = bw::Sprite::create("Level_Screen_Bg.png");
    bg_sprite->setPosition(kCentre);
    addChild(bg_sprite);

    train_sprite = bw::Sprite::create("Level-train.png");
    train_sprite->setPosition(kCentre);
    addChild(train_sprite, kTrainPictureZ);

    int levelOpen = bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kLevelOpen);
    for (int n = 1; n <= kEngines; ++n) {
        engine_sprite[n] = bw::Sprite::create(bw::format("Level_Screen_Engine_%d.png", n));
        addChild(engine_sprite[n], kEngineZ);
        hit_area[n] = bw::Sprite::create("Setting_Next.png");
        addChild(hit_area[n], kEngineZ);
        hit_area[n]->setVisible(false);
        engine_sprite[n]->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::DelayTime::create(kHopRest),
            bw::JumpBy::create(kHopSeconds, bw::Vec2(0, 0), kHopHeight, kHops), nullptr)));
        if (levelOpen >= n) {
            engine_sprite[n]->setOpacity(255);
            bw::log("Quillon no of lelvel open %d", n);
        }
    }
    for (int n = 1; n <= kEngines; ++n) {
        engine_sprite[n]->setPosition(kEngineAt[n]);
        hit_area[n]->setPosition(kHitAreaAt[n]);
    }
    // Dimmed under its lock until the lock opens.
    engine_sprite[3]->setOpacity(kLockedOpacity);

    create_character_1(1.0f);
    create_character_2(1.0f);
    create_character_3(1.0f);

    home_item = bw::MenuItemImage::create("Setting_Home.png", "Setting_Home.png",
                                          [this](bw::Ref* sender) { home_clicked(sender); });
    home_item->setScale(CanvasScale::current().average);
    home_menu = bw::Menu::create(home_item, nullptr);
    home_menu->setPosition(kHomeAt);
    addChild(home_menu, kHomeZ);

    lock_sprite = bw::Sprite::create("Level_lock.png");
    lock_sprite->setPosition(kEngineAt[3]);
    addChild(lock_sprite, kLockZ);

    schedule([this](float dt) { lockopen(dt); }, kLockOpenKey);

    addTouchListener();
    enableKeyInput();
    startVerticalFit();
    // Only the numbered wagons start a train, so the line names them (the engines only hop);
    // the hint points at the first one (every train starts the game).
    Instructions::attach(this, {[] { return std::string("say_wagon.mp3"); },
                                [this](HintWay& way) {
                                    way.to = hit_area[1]->getPosition();
                                    return true;
                                }});
    return true;
}

void Level_Screen::create_character_1(float) {
    create_character(1);
}
void Level_Screen::create_character_2(float) {
    create_character(2);
}
void Level_Screen::create_character_3(float) {
    create_character(3);
}

void Level_Screen::create_character(int n) {
    character_sprite[n] = bw::Sprite::create(bw::format("Level-charactor-%d.png", n));
    engine_sprite[n]->addChild(character_sprite[n]);
    eye_sprite[n] = bw::Sprite::create(bw::format("Level-charactor-%d-eye_2.png", n));
    engine_sprite[n]->addChild(eye_sprite[n]);

    std::vector<std::string> blink{bw::format("Level-charactor-%d-eye_2.png", n)};
    for (int i = 0; i < kOpenFrames; ++i)
        blink.push_back(bw::format("Level-charactor-%d-eye_1.png", n));
    eye_sprite[n]->runAction(bw::RepeatForever::create(
        bw::Animate::create(bw::Animation::create(blink, kBlinkFrameSeconds))));

    character_sprite[n]->setPosition(kCharacters[n].character);
    eye_sprite[n]->setPosition(kCharacters[n].eyes);
}

void Level_Screen::lockopen(float) {
    bw::log("4.1");
    bw::log("5");
    get_rateus_item = 2;
    engine_sprite[3]->setOpacity(255);
    lock_sprite->setPosition(kLockAway);
    unschedule(kLockOpenKey);
}

void Level_Screen::home_clicked(bw::Ref*) {
    sound::playTap();
    replaceWithScreen("Main_Screen", SceneChange::RadialCW, kHomeWipeSeconds);
}

void Level_Screen::GoTo_PlayArea(float) {
    GoTo_PlayArea();
}

void Level_Screen::GoTo_PlayArea() {
    replaceWithScreen("Train_view");
}

// --- Input ------------------------------------------------------------------------------------

std::vector<const bw::Node*> Level_Screen::touchableItems() const {
    // The numbered wagons answer; the hand keeps off the engines too, which a child reaches for.
    std::vector<const bw::Node*> items(hit_area + 1, hit_area + 1 + kEngines);
    items.insert(items.end(), engine_sprite + 1, engine_sprite + 1 + kEngines);
    return items;
}

bool Level_Screen::onTouchBegan(bw::Touch* touch, bw::Event*) {
    bw::Vec2 p = touchPoint(touch);
    // Every spot is tested, even after a hit (the spots do not overlap).
    for (int n = 1; n <= kEngines; ++n) {
        if (!hit_area[n]->getBoundingBox().containsPoint(p)) continue;
        chosen_level = n;
        if (n == 3 && get_rateus_item != 2) {
            sound::playTap();
            Rate_Us_Popup_screen* popup = Rate_Us_Popup_screen::create();
            if (popup) addChild(popup, kPopupZ);
            continue;
        }
        celebration_x = hit_area[n]->getPositionX();
        celebration_y = hit_area[n]->getPositionY();
        partice(1.0f);
        set_touch_disable();
        Character_no = n;
        scheduleOnce([this](float dt) { GoTo_PlayArea(dt); }, kTrainGameDelay, kPlayAreaKey);
    }
    return true;
}

void Level_Screen::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLine("image_level", log_index, canvasPoint(touch));
}

BW_REGISTER_SCREEN(Level_Screen);

// The toy train and its driver, built once per screen that shows it.

#include "train/TrainBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "frame/CanvasScale.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Log.h"
#include "core/Director.h"
#include "gfx/TextureCache.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

constexpr int kWagons = 4;

// The track under the train and where the train layer starts: just beyond the right edge of
// the canvas (not multiplied by the width factor).
const bw::Vec2 kTrackAt(511.002899f, 153.379684f);
const bw::Vec2 kRollInFrom(1100, 0);
const bw::Vec2 kRollInTo(0, 0);
constexpr int kTrainLayerZ = 100;
constexpr int kDropAreaZ = 100;

const bw::Vec2 kLocoAt(135.620422f, 233.248322f);
constexpr float kJointScaleX = 4;
constexpr float kWindowScaleX = 0.97f;
constexpr float kSeatScale = 0.5f;
constexpr float kDropAreaScale = 0.5f;
constexpr float kWheelFrameSeconds = 0.3f;

// One row per kind of wagon part: the place of wagon 1's part, then the x steps to wagons 2, 3
// and 4 (each from the previous wagon); all four share wagon 1's y.
struct PlacementRow {
    bw::Vec2 first;
    float steps[3];
};
const PlacementRow kJointRow{{251.429916f, 201.300858f}, {161, 161, 165}};
const PlacementRow kWagonRow{{327.305084f, 205.27948f}, {164, 164, 164}};
const PlacementRow kWindowRow{{329.305084f, 216.27948f}, {164, 164, 164}};
const PlacementRow kSeatRow{{327.305084f, 214.27948f}, {164, 164, 164}};
const PlacementRow kDropAreaRow{{327.305084f, 214.27948f}, {164, 164, 164}};
const PlacementRow kWheelRow{{327.305084f, 165}, {164, 164, 164}};

// The driver: where each of the five sprites sits on the locomotive (its own points), by
// Character_no.
struct DriverPlaces {
    bw::Vec2 body, leftHand, rightHand, leftEye, rightEye;
};
const DriverPlaces kDriverPlaces[] = {
    {},
    {{199.51532f, 160.36818f},
     {162.57608f, 157.3731f},
     {191.52846f, 133.41252f},
     {192.52682f, 183.33041f},
     {134.62206f, 147.38953f}},
    {{201.51202f, 165.35999f},
     {247.43648f, 159.36983f},
     {97.68283f, 128.42076f},
     {200.51369f, 185.32713f},
     {127.63358f, 152.38133f}},
    {{186.53667f, 153.37968f},
     {146.60236f, 153.37968f},
     {97.68283f, 128.42076f},
     {183.5416f, 178.33861f},
     {159.58102f, 176.34193f}},
};
constexpr float kDriverFrameSeconds = 0.2f;
// Eye pictures of one blink cycle of 13 frames: open most of the time, closing and opening in
// frames 3 to 7.
constexpr int kBlinkFrames[] = {1, 1, 2, 3, 4, 3, 2, 1, 1, 1, 1, 1, 1};

// Position of wagon `n`'s part of `row` on the canvas.
bw::Vec2 placeOf(const PlacementRow& row, int n, float fx, float fy) {
    float x = row.first.x;
    for (int i = 2; i <= n; ++i) x += row.steps[i - 2];
    return bw::Vec2(x * fx, row.first.y * fy);
}

bw::Action* forever(const std::vector<std::string>& frames, float secondsPerFrame) {
    return bw::RepeatForever::create(
        bw::Animate::create(bw::Animation::create(frames, secondsPerFrame)));
}

}  // namespace

namespace {

// The track, and the train layer rolling in (or in place when the train is finished).
void addTrackAndLayer(bw::Layer* owner, TrainParts& parts, const TrainLook& look, float fx,
                      float fy) {
    parts.track_sprite = bw::Sprite::create("TrainView_Track.png");
    parts.track_sprite->setScale(fx, fy);
    parts.track_sprite->setPosition(bw::Vec2(kTrackAt.x * fx, kTrackAt.y * fy));
    owner->addChild(parts.track_sprite);

    parts.train_layer = bw::LayerColor::create(bw::Color4B(0, 0, 0, 0));
    parts.train_layer->setPosition(kRollInFrom);
    owner->addChild(parts.train_layer, kTrainLayerZ);
    float rollIn = is_trainview_complete ? 0 : look.rollInSeconds;
    parts.train_layer->runAction(bw::MoveTo::create(rollIn, kRollInTo));
}

// The locomotive and its turning wheel.
void addLocomotive(TrainParts& parts, const TrainLook& look, float fx, float fy) {
    parts.loco_sprite = bw::Sprite::create("TrainView_Train_Engine.png");
    parts.loco_sprite->setScale(fx, fy);
    parts.loco_sprite->setPosition(bw::Vec2(kLocoAt.x * fx, kLocoAt.y * fy));
    parts.train_layer->addChild(parts.loco_sprite);

    parts.loco_wheel = bw::Sprite::create("TrainView_Engine_wheel_1.png");
    parts.loco_wheel->setPosition(look.locoWheelAt);
    parts.loco_sprite->addChild(parts.loco_wheel);
    parts.loco_wheel->runAction(forever(
        {"TrainView_Engine_wheel_1.png", "TrainView_Engine_wheel_2.png"}, kWheelFrameSeconds));
}

// Wagon n's window, seat, body, drop area and turning wheel.
void addWagon(bw::Layer* owner, TrainParts& parts, const TrainLook& look, int n, float fx,
              float fy) {
    // Added in drawing order: window behind the seat, the seat behind the body (whose window
    // opening shows both), the wheel in front of the body.
    bw::Sprite* window = bw::Sprite::create("TrainView_Train_window_Bg.png");
    window->setScale(kWindowScaleX * fx, look.windowScaleY * fy);
    window->setVisible(false);
    parts.train_layer->addChild(window);
    parts.wagon_window[n] = window;

    bw::Sprite* seat = bw::Sprite::create("TrainView_White_wagon.png");
    seat->setScale(kSeatScale * fx, kSeatScale * fy);
    seat->setVisible(false);
    parts.train_layer->addChild(seat);
    parts.wagon_toy[n] = seat;

    bw::Sprite* body = bw::Sprite::create("TrainView_White_wagon.png");
    body->setScale(fx, fy);
    parts.train_layer->addChild(body);
    parts.wagon_sprite[n] = body;

    bw::Sprite* dropArea = bw::Sprite::create("Setting_Rate-Us.png");
    dropArea->setScale(kDropAreaScale * fx, kDropAreaScale * fy);
    dropArea->setVisible(false);
    owner->addChild(dropArea, kDropAreaZ);
    parts.wagon_target[n] = dropArea;

    bw::Sprite* wheel = bw::Sprite::create("TrainView_Small_wheel_1.png");
    wheel->setScale(fx, fy);
    parts.train_layer->addChild(wheel);
    wheel->runAction(forever({"TrainView_Small_wheel_1.png", "TrainView_Small_wheel_2.png"},
                             kWheelFrameSeconds));
    parts.wagon_wheel[n] = wheel;
}

// The wagons' colours: 1 to 4 on the home screen; on a finished train the colours the child
// chose and the toys won so far; otherwise they stay white.
void colourWagons(TrainParts& parts, const TrainLook& look) {
    if (look.alwaysColoured) {
        for (int n = 1; n <= kWagons; ++n) {
            parts.wagon_sprite[n]->setTexture(bw::format("TrainView_Color_Wagon_%d.png", n));
            parts.wagon_window[n]->setVisible(true);
        }
    } else if (is_trainview_complete) {
        bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
        for (int n = 1; n <= kWagons; ++n) {
            parts.wagon_sprite[n]->setTexture(
                bw::format("TrainView_Color_Wagon_%d.png", wagon_set_no[n]));
            parts.wagon_window[n]->setVisible(true);
            if (n <= train_toy) {
                // A toy won in an earlier game rides on its own small picture, not on the page
                // of that game's pictures (a page of 4 to 5 MB held for one toy).
                parts.wagon_toy[n]->setVisible(true);
                parts.wagon_toy[n]->setTexture(bw::TextureCache::getInstance()->addLooseImage(
                    store->getStringForKey(stored_key::image_toy_no(n).c_str())));
            }
        }
    }
}

}  // namespace

void TrainBuilder::create_train(bw::Layer* owner, TrainParts& parts, const TrainLook& look) {
    CanvasScale canvas = CanvasScale::current();
    float fx = canvas.x;
    float fy = canvas.y;

    addTrackAndLayer(owner, parts, look, fx, fy);
    for (int n = 1; n <= kWagons; ++n) {
        parts.joint_sprite[n] = bw::Sprite::create("TrainView_Joint.png");
        parts.joint_sprite[n]->setScale(kJointScaleX * fx, fy);
        parts.train_layer->addChild(parts.joint_sprite[n]);
    }
    addLocomotive(parts, look, fx, fy);
    for (int n = 1; n <= kWagons; ++n) addWagon(owner, parts, look, n, fx, fy);

    for (int n = 1; n <= kWagons; ++n) {
        parts.joint_sprite[n]->setPosition(placeOf(kJointRow, n, fx, fy));
        parts.wagon_sprite[n]->setPosition(placeOf(kWagonRow, n, fx, fy));
        parts.wagon_window[n]->setPosition(placeOf(kWindowRow, n, fx, fy));
        parts.wagon_toy[n]->setPosition(placeOf(kSeatRow, n, fx, fy));
        parts.wagon_target[n]->setPosition(placeOf(kDropAreaRow, n, fx, fy));
        parts.wagon_wheel[n]->setPosition(placeOf(kWheelRow, n, fx, fy));
    }

    colourWagons(parts, look);
    create_character(parts);
}

void TrainBuilder::create_character(TrainParts& parts) {
    int driver = Character_no;
    bw::Sprite* loco = parts.loco_sprite;
    if (!loco) return;

    parts.character_sprite = bw::Sprite::create(bw::format("CHARACTER_%d.png", driver));
    parts.left_hand = bw::Sprite::create(bw::format("CHARACTER_Left_%d_Hand_1.png", driver));
    parts.right_hand = bw::Sprite::create(bw::format("CHARACTER_Right_%d_Hand_2.png", driver));
    parts.left_eye = bw::Sprite::create(bw::format("CHARACTER_%d_Left_Eye_1.png", driver));
    parts.right_eye = bw::Sprite::create(bw::format("CHARACTER_%d_Right_Eye_1.png", driver));
    // Body, hands, then eyes: each drawn over the one before.
    loco->addChild(parts.character_sprite);
    loco->addChild(parts.left_hand);
    loco->addChild(parts.right_hand);
    loco->addChild(parts.left_eye);
    loco->addChild(parts.right_eye);

    // Both hands wave 1, 2, 1 (0.6 s a wave).
    parts.left_hand->runAction(forever({bw::format("CHARACTER_Left_%d_Hand_1.png", driver),
                                        bw::format("CHARACTER_Left_%d_Hand_2.png", driver),
                                        bw::format("CHARACTER_Left_%d_Hand_1.png", driver)},
                                       kDriverFrameSeconds));
    parts.right_hand->runAction(forever({bw::format("CHARACTER_Right_%d_Hand_1.png", driver),
                                         bw::format("CHARACTER_Right_%d_Hand_2.png", driver),
                                         bw::format("CHARACTER_Right_%d_Hand_1.png", driver)},
                                        kDriverFrameSeconds));
    std::vector<std::string> leftBlink, rightBlink;
    for (int picture : kBlinkFrames) {
        leftBlink.push_back(bw::format("CHARACTER_%d_Left_Eye_%d.png", driver, picture));
        rightBlink.push_back(bw::format("CHARACTER_%d_Right_Eye_%d.png", driver, picture));
    }
    parts.left_eye->runAction(forever(leftBlink, kDriverFrameSeconds));
    parts.right_eye->runAction(forever(rightBlink, kDriverFrameSeconds));

    if (driver < 1 || driver > kDrivers) {
        bw::log("no driver chosen (Character_no = %d); the train has no driver", driver);
        return;
    }
    const DriverPlaces& at = kDriverPlaces[driver];
    parts.character_sprite->setPosition(at.body);
    parts.left_hand->setPosition(at.leftHand);
    parts.right_hand->setPosition(at.rightHand);
    parts.left_eye->setPosition(at.leftEye);
    parts.right_eye->setPosition(at.rightEye);
}

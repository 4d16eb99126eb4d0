#pragma once
// The toy train: a track, a locomotive driven by one of three characters, and four wagons,
// each with a window, a toy seat and a wheel, linked by joints. The train game and the home
// screen show the same train; TrainLook holds the few ways the home screen's train differs.

// The full types: screens that show a train move its layer and fill its seats.
#include "base/Types.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

/// Every part of a built train. Arrays have 500 entries of which 1 to 4 are used: entry N
/// belongs to wagon N, counted from the locomotive backwards.
struct TrainParts {
    bw::Sprite* track_sprite = nullptr;
    /// Transparent window-sized layer holding every moving part: moving it moves the train.
    bw::LayerColor* train_layer = nullptr;
    bw::Sprite* loco_sprite = nullptr;
    bw::Sprite* loco_wheel = nullptr;
    bw::Sprite* joint_sprite[500] = {};
    /// Wagon bodies, white until given a colour.
    bw::Sprite* wagon_sprite[500] = {};
    /// Invisible drop areas; children of the owning screen layer, so they stay where the
    /// wagons stand after the roll-in.
    bw::Sprite* wagon_target[500] = {};
    bw::Sprite* wagon_wheel[500] = {};
    /// Toy seats inside the windows, hidden until a toy is loaded.
    bw::Sprite* wagon_toy[500] = {};
    /// Window backgrounds seen through a coloured wagon; hidden while the wagon is white.
    bw::Sprite* wagon_window[500] = {};
    bw::Sprite* character_sprite = nullptr;
    bw::Sprite* left_hand = nullptr;
    bw::Sprite* right_hand = nullptr;
    bw::Sprite* left_eye = nullptr;
    bw::Sprite* right_eye = nullptr;
};

/// How one screen's train differs from the others'.
struct TrainLook {
    /// Seconds the train takes to roll in from x = 1100 to 0 while the train is not finished.
    float rollInSeconds = 5.0f;
    /// Where the locomotive's wheel sits, in the locomotive's own points.
    bw::Vec2 locoWheelAt{152, 39};
    /// Vertical scale of the window backgrounds, times the canvas height factor.
    float windowScaleY = 1.0f;
    /// The wagons always wear the colours 1 to 4 and carry no toys (the home screen); otherwise
    /// they stay white unless the train is finished, which shows its stored colours and toys.
    bool alwaysColoured = false;

    /// The train of the train game and of the finished train in front of every mini-game.
    static TrainLook trainGame() { return TrainLook(); }
    /// The decorative train of the home screen: quicker, its wheel a little off, taller
    /// windows, always coloured.
    static TrainLook homeScreen() {
        TrainLook look;
        look.rollInSeconds = 3.0f;
        look.locoWheelAt = bw::Vec2(152.59578f, 39.570183f);
        look.windowScaleY = 1.08f;
        look.alwaysColoured = true;
        return look;
    }
};

struct TrainBuilder {
    /// Builds the track, the train (rolling in, or in place when is_trainview_complete) and its
    /// driver on `owner`, filling `parts`. Reads Character_no, is_trainview_complete,
    /// wagon_set_no, train_toy and the stored toys (the latter three unless alwaysColoured).
    static void create_train(bw::Layer* owner, TrainParts& parts, const TrainLook& look);
    /// Builds the driver (Character_no 1 to 3) on parts.loco_sprite: body, waving hands and
    /// blinking eyes. A number outside 1 to 3 (no driver chosen yet) gives five empty sprites.
    static void create_character(TrainParts& parts);
};

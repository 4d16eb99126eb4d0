#pragma once
// The frame every screen is built on: the layer and scene factories, the top-centre anchor,
// touch and key input, the input switch, the level button, the hand-over to the level
// progression, and the members every screen carries by name (the vertical fit's steps, the
// back key, the celebration). A screen derives from ScreenFrame, names itself, and calls in its
// build the pieces it has, in its own order.
//
// The pieces live in small modules of their own: changing screens (Navigation.h), the back-key
// table (BackKeyTable.h), the canvas scale (CanvasScale.h), the celebration (Celebration.h), the
// vertical fit (VerticalFit.h), the helpers of a right answer in a mini-game (TrainLoading.h),
// and the spoken instructions and hints (Instructions.h).

#include <new>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "scene/EventDispatcher.h"
#include "scene/Layer.h"

namespace bw {
class Menu;
class MenuItemImage;
class ParticleSystem;
class Scene;
}  // namespace bw

class ScreenFrame : public bw::Layer {
public:
    // --- Factories ----------------------------------------------------------------------------
    /// Allocates a screen without throwing, value-initialises it and builds it; nullptr when
    /// allocation or the build fails, else an autoreleased layer.
    template <class T>
    static T* createLayer() {
        T* layer = new (std::nothrow) T();
        if (!layer) return nullptr;
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    /// A new scene holding one new layer of T as its only child (nullptr when the layer fails).
    template <class T>
    static bw::Scene* createSceneWith() {
        return wrapInScene(createLayer<T>());
    }
    static bw::Scene* wrapInScene(bw::Layer* layer);

    // --- Frame operations ---------------------------------------------------------------------
    /// The steps of the vertical fit (VerticalFit.h): start polling the host's scale every
    /// frame; poll it until it differs from 1.0; scale the layer to it over 1 s.
    void delay_5_second(float);
    void getscale_method(float);
    void view_scale(float);
    /// The level button: "Tap.mp3", then the level screen through a radial wipe of 1 s.
    void level_clicked(bw::Ref* sender);
    /// Switches the event dispatcher back on (the last step of answer animations).
    void set_touch_enable();
    /// Turns on key input and the event dispatcher (scheduled 1 s after some builds).
    void set_keypad_enable(float);
    /// Hands over to a new level-progression scene, without a transition.
    virtual void GoTo_PlayArea();
    /// True when `value` is in `list` (scanned from the first element).
    static bool checkInList(std::vector<int>& list, int value);
    /// The celebration (Celebration.h) at (celebration_x, celebration_y), kept in
    /// celebration_effect. The argument is not used.
    void partice(float);
    /// What a touch on this screen answers now, besides its buttons (the toys, the pieces, the
    /// numbered wagons): a hint's hand keeps off them. None by default.
    virtual std::vector<const bw::Node*> touchableItems() const { return {}; }

    // --- Input ----------------------------------------------------------------------------------
    /// Touch handlers of the screen's listener. The defaults claim the touch (began returns
    /// true) and do nothing with it.
    virtual bool onTouchBegan(bw::Touch* touch, bw::Event* event);
    virtual void onTouchMoved(bw::Touch* touch, bw::Event* event);
    virtual void onTouchEnded(bw::Touch* touch, bw::Event* event);
    /// A touch the system took away before it ended (or lost when a new one began); the
    /// default does nothing.
    virtual void onTouchCancelled(bw::Touch* touch, bw::Event* event);
    /// The back key (code 6) does what the back-key table (BackKeyTable.h) says for this
    /// screen's class; every other key does nothing.
    void onKeyReleased(bw::KeyCode code, bw::Event* event) override;

    /// The screen's class name ("Count_toys"), shown in the trace and used by the back-key table.
    std::string getDescription() const override { return className_; }
    const std::string& className() const { return className_; }

    /// Celebration effect of the last partice call and where celebrations are shown.
    bw::ParticleSystem* celebration_effect = nullptr;
    float celebration_x = 0;
    float celebration_y = 0;
    /// The level button and its menu (mini-games only).
    bw::MenuItemImage* level_item = nullptr;
    bw::Menu* level_menu = nullptr;

protected:
    explicit ScreenFrame(const char* className) : className_(className) {}

    /// The engine layer's own initialisation, then (unless told otherwise) the top-centre
    /// anchor (0.5, 1.0). False when the engine's initialisation fails.
    bool initFrame(bool topCentreAnchor = true);
    /// Registers a one-touch-at-a-time listener bound to the three touch handlers, with
    /// scene-graph priority for this layer; touches are not swallowed.
    void addTouchListener();
    /// Key input on (back key reaches onKeyReleased) and the event dispatcher on.
    void enableKeyInput();
    /// Schedules set_keypad_enable once after 1 s.
    void enableKeyInputAfter1s();
    /// Starts the vertical fit: delay_5_second runs once on the next scheduler tick.
    void startVerticalFit();
    /// The level button ("Setting_Menu.png", average scale) alone in a menu at
    /// (80.303284, 687.69812), z-order 500.
    void addLevelButton();
    /// Switches the event dispatcher off (no touch and no key reaches any screen).
    static void set_touch_disable();

    /// The touch's location in the view converted to a design-canvas point (what the
    /// diagnostic position lines write).
    static bw::Vec2 canvasPoint(bw::Touch* touch);
    /// The touch in this layer's own points: what the screen's pictures are placed and hit-tested
    /// in. On the design canvas the two are the same; once the vertical fit has scaled the layer
    /// to the host's height, only this one keeps a finger on the toy it touches and a dragged
    /// piece under the finger.
    bw::Vec2 touchPoint(bw::Touch* touch) const;
    /// Diagnostic lines of the touch-ended handlers: "x= %f  y = %f", "x= %2f  y = %2f", and the
    /// ready-to-paste positioning line naming `array`[index] (then the caller advances temp).
    static void logTouchXY(bw::Vec2 p);
    static void logTouchXY2(bw::Vec2 p);
    static void logPositionLine(const char* array, int index, bw::Vec2 p);
    /// The position line with `temp` as index, then temp += 1.
    static void logPositionLineAndAdvance(const char* array, bw::Vec2 p);

private:
    std::string className_;
};

#include "train/Train_view.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/Instructions.h"
#include "frame/ScreenPictures.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr int kColours = 12;
constexpr int kWagons = 4;
constexpr int kColourChoiceZ = 100;
constexpr int kDragImageZ = 500;

// The colour choices stand in four columns and three rows from the top left one.
const bw::Vec2 kFirstChoiceAt(201.512024f, 690.611084f);
constexpr float kChoiceColumnStep = 200;
constexpr float kChoiceRowStep = -150;
constexpr int kChoiceColumns = 4;

const bw::Vec2 kCentre(512, 384);
constexpr float kProbeScale = 0.5f;
// Where the picture goes when a drag ends: far outside the canvas.
const bw::Vec2 kDragImageAway(12313, 3113131);

// The idle bounce of a colour choice, one cycle of 3.5 s (scales times the average factor,
// hops times the height factor).
constexpr float kIdleRest = 2.2f;
constexpr float kIdleSquashScale = 0.5f;
constexpr float kIdleSquashSeconds = 0.5f;
constexpr float kIdleRecoverSeconds = 0.3f;
constexpr float kHop = 10;
constexpr int kIdleJumps = 2;
constexpr float kHopSeconds = 0.5f;

// The answer of a picked choice, alongside its idle bounce.
constexpr float kPickScale = 0.95f;
constexpr int kPickSettleJumps = 3;

// A coloured wagon: input is off this long; the fourth one leaves after a wait.
constexpr float kInputPause = 1.0f;
constexpr float kDepartureWait = 1.0f;
constexpr float kDepartureSeconds = 5.0f;
const bw::Vec2 kTrainGone(-1100, 0);

// The colours a hint carries to wagons 1..4: red, lime, sky, purple.
constexpr int kHintColours[] = {0, 1, 4, 7, 10};

}  // namespace

bool Train_view::init() {
    if (!initFrame()) return false;
    temp = 1;
    for (int n = 1; n <= kWagons; ++n) wagon_free[n] = true;

    CanvasScale canvas = CanvasScale::current();
    float fx = canvas.x;
    float fy = canvas.y;
    if (!is_trainview_complete) {
        bg_sprite = bw::Sprite::create("TrainView_Train_view_Bg.png");
        bg_sprite->setPosition(kCentre);
        bg_sprite->setScale(fx, fy);
        addChild(bg_sprite);
        addColourChoices();
    }

    rate_sprite = bw::Sprite::create("Setting_Rate-Us.png");
    rate_sprite->setPosition(kCentre);
    rate_sprite->setScale(kProbeScale);
    rate_sprite->setVisible(false);
    addChild(rate_sprite);

    drag_image = bw::Sprite::create("TrainView_Color_Wagon_5.png");
    drag_image->setPosition(kCentre);
    drag_image->setScale(fx, fy);
    drag_image->setVisible(false);
    addChild(drag_image, kDragImageZ);

    create_train(1.0f);
    addLevelButton();

    addTouchListener();
    enableKeyInput();
    if (!is_trainview_complete) addInstructions();
    return true;
}

void Train_view::addInstructions() {
    Instructions::attach(
        this, {[] { return std::string("say_train.mp3"); },
               [this](HintWay& way) {
                   // A colour (a different one for each wagon) onto the first
                   // wagon that is still white.
                   for (int n = 1; n <= kWagons; ++n) {
                       if (!wagon_free[n]) continue;
                       way.item = small_wagon[kHintColours[n]];
                       const bw::Node* target = wagon_target[n];
                       way.to = convertToNodeSpace(
                           target->getParent()->convertToWorldSpace(target->getPosition()));
                       way.drag = true;
                       return !is_trainview_complete;
                   }
                   return false;
               }});
}

void Train_view::addColourChoices() {
    CanvasScale canvas = CanvasScale::current();
    float fx = canvas.x;
    float fy = canvas.y;
    float average = canvas.average;
    float hop = kHop * fy;
    for (int i = 1; i <= kColours; ++i) {
        bw::Sprite* choice =
            bw::Sprite::create(bw::format("TrainView_Color_Wagon_Small_%d.png", i));
        choice->setScale(fx, fy);
        int column = (i - 1) % kChoiceColumns;
        int row = (i - 1) / kChoiceColumns;
        choice->setPosition(bw::Vec2((kFirstChoiceAt.x + column * kChoiceColumnStep) * fx,
                                     (kFirstChoiceAt.y + row * kChoiceRowStep) * fy));
        addChild(choice, kColourChoiceZ);
        choice->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::DelayTime::create(kIdleRest),
            bw::Spawn::create(bw::ScaleTo::create(kIdleSquashSeconds, kIdleSquashScale * average),
                              bw::JumpBy::create(kHopSeconds, bw::Vec2(0, hop), kHop, kIdleJumps),
                              nullptr),
            bw::ScaleTo::create(kIdleRecoverSeconds, 1.0f * average),
            bw::JumpBy::create(kHopSeconds, bw::Vec2(0, -hop), -kHop, kIdleJumps), nullptr)));
        small_wagon[i] = choice;
    }
}

void Train_view::create_train(float) {
    TrainBuilder::create_train(this, *this, TrainLook::trainGame());
}

void Train_view::create_character(float) {
    TrainBuilder::create_character(*this);
}

void Train_view::setHiddenBehind(bool hidden) {
    hidden_behind = hidden;
    if (level_menu) level_menu->setEnabled(!hidden);
}

// --- Touch ------------------------------------------------------------------------------------

std::vector<const bw::Node*> Train_view::touchableItems() const {
    return {small_wagon + 1, small_wagon + 1 + kColours};
}

bool Train_view::onTouchBegan(bw::Touch* touch, bw::Event*) {
    bw::Vec2 p = touchPoint(touch);
    if (hidden_behind) return false;
    // The finished train (and a won game) ignores every touch.
    if (is_trainview_complete) return true;

    float hop = kHop * CanvasScale::current().y;
    for (int i = 1; i <= kColours; ++i) {
        if (!small_wagon[i] || !small_wagon[i]->getBoundingBox().containsPoint(p)) continue;
        sound::playTap();
        small_wagon[i]->runAction(bw::Sequence::create(
            bw::Spawn::create(bw::ScaleTo::create(kHopSeconds, kPickScale),
                              bw::JumpBy::create(kHopSeconds, bw::Vec2(0, hop), kHop, 1), nullptr),
            bw::JumpBy::create(kHopSeconds, bw::Vec2(0, -hop), -kHop, kPickSettleJumps), nullptr));
        selected_colour = i;
        drag_image->setVisible(true);
        drag_image->setTexture(bw::format("TrainView_Color_Wagon_Small_%d.png", i));
        drag_image->setPosition(p);
        dragging = true;
        // The probe stays where it stood: a pick lifted without a move is tested there.
    }
    return true;
}

void Train_view::onTouchMoved(bw::Touch* touch, bw::Event*) {
    bw::Vec2 p = touchPoint(touch);
    if (!dragging) return;
    drag_image->setPosition(p);
    rate_sprite->setPosition(p);
}

void Train_view::onTouchEnded(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
    if (!dragging) return;
    bw::Rect probe = rate_sprite->getBoundingBox();
    for (int n = 1; n <= kWagons; ++n) {
        if (wagon_free[n] && wagon_target[n] &&
            probe.intersectsRect(wagon_target[n]->getBoundingBox()))
            colourWagon(n);
    }
    // Whatever was hit, the drag ends; a missed colour stays available.
    dragging = false;
    drag_image->setVisible(false);
    drag_image->setPosition(kDragImageAway);
}

void Train_view::onKeyReleased(bw::KeyCode code, bw::Event* event) {
    if (hidden_behind) return;
    ScreenFrame::onKeyReleased(code, event);
}

void Train_view::colourWagon(int n) {
    celebration_x = wagon_target[n]->getPositionX();
    celebration_y = wagon_target[n]->getPositionY();
    partice(1.0f);

    set_touch_disable();
    runAction(bw::Sequence::create(bw::DelayTime::create(kInputPause),
                                   bw::CallFunc::create([this] { set_touch_enable(); }), nullptr));

    wagon_free[n] = false;
    wagon_window[n]->setVisible(true);
    wagon_sprite[n]->setTexture(bw::format("TrainView_Color_Wagon_%d.png", selected_colour));
    coloured_count += 1;
    wagon_set_no[n] = selected_colour;

    if (coloured_count == kWagons) {
        is_trainview_complete = true;
        prefetchScreensAfter(className());  // the level's first game, decoded as the train leaves
        train_layer->runAction(
            bw::Sequence::create(bw::DelayTime::create(kDepartureWait),
                                 bw::MoveTo::create(kDepartureSeconds, kTrainGone),
                                 bw::CallFunc::create([this] { GoTo_PlayArea(); }), nullptr));
    }
}

BW_REGISTER_SCREEN(Train_view);

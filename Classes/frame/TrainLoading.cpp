#include "frame/TrainLoading.h"

#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/ScreenFrame.h"
#include "frame/ScreenPictures.h"
#include "train/Train_view.h"

#include "action/CompositeActions.h"
#include "action/InstantActions.h"
#include "action/IntervalActions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Sprite.h"

namespace {
constexpr float kHopSeconds = 0.5f;
constexpr float kBounceTurn = 360;    // degrees, clockwise
constexpr float kBounceScale = 0.8f;  // times the average scale
constexpr float kHop = 10;            // canvas points
constexpr int kSettleJumps = 3;
constexpr float kShrinkSeconds = 0.8f;

constexpr float kHandOverDelay = 1.0f;
constexpr float kTrainLeaveSeconds = 5.0f;
const bw::Vec2 kTrainGone(-1100, 0);  // where the train layer drives to (absolute position)
constexpr int kWagons = 4;
}  // namespace

bw::FiniteTimeAction* successBounce(bool shrinkAway, bool withInputBack) {
    CanvasScale canvas = CanvasScale::current();
    float average = canvas.average;
    float hop = kHop * canvas.y;

    bw::FiniteTimeAction* bounce = bw::Sequence::create(
        bw::Spawn::create(bw::RotateBy::create(kHopSeconds, kBounceTurn),
                          bw::ScaleTo::create(kHopSeconds, kBounceScale * average),
                          bw::JumpBy::create(kHopSeconds, bw::Vec2(0, hop), kHop, 1), nullptr),
        bw::JumpBy::create(kHopSeconds, bw::Vec2(0, -hop), -kHop, kSettleJumps), nullptr);
    if (shrinkAway)
        bounce = bw::Sequence::create(bounce, bw::ScaleTo::create(kShrinkSeconds, 0), nullptr);
    if (withInputBack) {
        // Input comes back once the item has landed. The call needs nothing of the screen, so
        // it stays safe whichever node runs the sequence.
        bounce = bw::Sequence::create(
            bounce, bw::CallFunc::create([] {
                bw::Director::getInstance()->getEventDispatcher()->setEnabled(true);
            }),
            nullptr);
    }
    return bounce;
}

int advanceTrainToy() {
    train_toy += 1;
    if (train_toy > kWagons) train_toy = 1;
    return train_toy;
}

void putToyInWagon(Train_view* train, int wagon, const std::string& image, bw::Sprite* picture) {
    storeString(stored_key::image_toy_no(wagon), image);
    if (!train || !picture || wagon < 1 || wagon > kWagons) return;
    bw::Sprite* seat = train->wagon_toy[wagon];
    if (!seat) return;
    seat->setVisible(true);
    seat->setTexture(picture->getTexture());
}

void handOver(ScreenFrame& screen, Train_view* train, bool trainLeaves) {
    // The next screens' pictures are decoded while this one waits.
    prefetchScreensAfter(screen.className());
    ScreenFrame* goer = &screen;
    auto goOn = bw::CallFunc::create([goer] { goer->GoTo_PlayArea(); });
    if (!trainLeaves) {
        screen.runAction(
            bw::Sequence::create(bw::DelayTime::create(kHandOverDelay), goOn, nullptr));
        return;
    }
    if (train && train->train_layer) {
        // The train layer belongs to this screen's scene, so the screen outlives the call.
        train->train_layer->runAction(bw::Sequence::create(
            bw::DelayTime::create(kHandOverDelay),
            bw::MoveTo::create(kTrainLeaveSeconds, kTrainGone), goOn, nullptr));
        return;
    }
    // No train to drive away: the screen waits as long as the train would take to leave.
    screen.runAction(bw::Sequence::create(
        bw::DelayTime::create(kHandOverDelay + kTrainLeaveSeconds), goOn, nullptr));
}

void loadTheTrain(ScreenFrame& screen, Train_view* train, bw::Sprite* winner,
                  const std::string& image) {
    int wagon = advanceTrainToy();
    handOver(screen, train, wagon == kWagons);
    putToyInWagon(train, wagon, image, winner);
}

#include "frame/Instructions.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "frame/ScreenFrame.h"
#include "frame/SpokenText.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "scene/EventDispatcher.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {
constexpr const char* kTickKey = "instructions";
constexpr const char* kHandImage = "Hint_Hand.png";
// The hand's fingertip in its picture, as an anchor (from the bottom left).
const bw::Vec2 kFingertip(45.0f / 110, 1 - 8.0f / 150);
constexpr float kPi = 3.14159265f;

// The right item breathes: a little bigger and back, then a rest.
constexpr float kBreatheScale = 1.15f;
constexpr float kBreatheSeconds = 0.45f;
constexpr float kRestSeconds = 0.5f;
// A drag: the copy shows at the piece, travels to its place, waits and fades, and again.
constexpr uint8_t kGhostOpacity = 200;
constexpr float kAppearSeconds = 0.25f;
constexpr float kTravelSeconds = 1.4f;
constexpr float kWaitSeconds = 0.5f;

// Where `item` is, in the points of `node` (the instructions: the screen's own).
bw::Vec2 itemPlace(const bw::Node* node, const bw::Node* item) {
    return node->convertToNodeSpace(item->getParent()->convertToWorldSpace(item->getPosition()));
}

bw::EventDispatcher* dispatcher() {
    return bw::Director::getInstance()->getEventDispatcher();
}

// The moves of a drag hint, for the copy of the piece and for the hand that carries it.
bw::Action* travel(bw::Vec2 from, bw::Vec2 to, uint8_t opacity) {
    return bw::RepeatForever::create(bw::Sequence::create(
        bw::Place::create(from), bw::FadeTo::create(kAppearSeconds, opacity),
        bw::DelayTime::create(kWaitSeconds),
        bw::EaseSineInOut::create(bw::MoveTo::create(kTravelSeconds, to)),
        bw::DelayTime::create(kWaitSeconds), bw::FadeTo::create(kAppearSeconds, 0),
        bw::DelayTime::create(kWaitSeconds)));
}
}  // namespace

Instructions::Instructions(Guide guide) : guide_(std::move(guide)) {}

Instructions* Instructions::attach(bw::Node* screen, Guide guide) {
    auto* help = new (std::nothrow) Instructions(std::move(guide));
    if (!help) return nullptr;
    if (!help->init()) {
        delete help;
        return nullptr;
    }
    help->autorelease();
    screen->addChild(help, kZ);
    help->schedule([help](float dt) { help->tick(dt); }, kTickKey);
    // Sees every touch first and claims none: the screen and its items get each touch as
    // they would without it.
    auto* listener = bw::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [help](bw::Touch* touch, bw::Event*) {
        return help->touchBegan(touch);
    };
    listener->setSwallowTouches(false);
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, help);
    return help;
}

Instructions* Instructions::of(const bw::Node* screen) {
    if (!screen) return nullptr;
    for (bw::Node* child : screen->getChildren())
        if (auto* help = dynamic_cast<Instructions*>(child)) return help;
    return nullptr;
}

void Instructions::sayFound(bw::Node* screen, const std::string& file) {
    Instructions* help = of(screen);
    if (!help) return;
    help->runAction(bw::Sequence::create(bw::DelayTime::create(kAfterPraiseSeconds),
                                         bw::CallFunc::create([file] { spoken::say(file); })));
}

bool Instructions::inPlace() const {
    const bw::Node* screen = getParent();
    return screen && screen->getParent() == bw::Director::getInstance()->getRunningScene() &&
           dispatcher()->isEnabled();
}

void Instructions::tick(float dt) {
    // The screen has been left (a transition to the next one runs): the instruction stops.
    const bw::Node* screen = getParent();
    if (lineId_ &&
        (!screen || screen->getParent() != bw::Director::getInstance()->getRunningScene()))
        stopLine();
    if (showingWay()) followWay(dt);
    if (!inPlace()) return;
    clock_ += dt;
    if (dispatcher()->isTouchActive()) {
        // A finger on the screen (a drag held still) is no stuck child.
        idle_ = 0;
        return;
    }
    idle_ += dt;
    if (showingWay() && idle_ >= kIdleSeconds + kShowWaySeconds + kWayForSeconds) {
        // Nobody is watching: the hand rests, and the next round starts as after a touch.
        stopWay();
        idle_ = 0;
        roundSaid_ = false;
        return;
    }
    if (!saidFirst_ && clock_ >= kFirstSaySeconds) {
        saidFirst_ = true;
        // A child who has already begun does not need telling (and would talk over the praise).
        if (!touchedYet_) say();
    }
    if (!roundSaid_ && rounds_ < kRounds && idle_ >= kIdleSeconds) {
        roundSaid_ = true;
        rounds_ += 1;
        say();
    }
    if (roundSaid_ && !showingWay() && idle_ >= kIdleSeconds + kShowWaySeconds) showWay();
}

bool Instructions::touchBegan(bw::Touch* touch) {
    touchedYet_ = true;
    idle_ = 0;
    roundSaid_ = false;
    stopWay();
    bw::Node* screen = getParent();
    if (guide_.prompt && screen && guide_.prompt->isVisible()) {
        const bw::Vec2 p = screen->convertToNodeSpace(
            bw::Director::getInstance()->convertToGL(touch->getLocationInView()));
        const bool repeating = lastSaid_ >= 0 && clock_ - lastSaid_ < kRepeatGuardSeconds;
        if (guide_.prompt->getBoundingBox().containsPoint(p) && !repeating) say();
    }
    return false;
}

void Instructions::say() {
    if (!guide_.line) return;
    const std::string file = guide_.line();
    if (file.empty()) return;
    lastSaid_ = clock_;
    stopLine();  // the same words never talk over themselves
    lineId_ = spoken::say(file);
}

void Instructions::stopLine() {
    if (lineId_) bw::AudioEngine::getInstance()->stopEffect(lineId_);
    lineId_ = 0;
}

Instructions::~Instructions() {
    if (wayItem_) wayItem_->release();
}

void Instructions::onExit() {
    stopLine();
    stopWay();
    bw::Node::onExit();
}

void Instructions::showWay() {
    HintWay way;
    if (!guide_.way || !guide_.way(way)) return;
    bw::Node* screen = getParent();
    wayDrag_ = way.item && way.drag;
    wayPoint_ = way.to;
    wayClock_ = 0;
    hand_ = bw::Sprite::create(kHandImage);
    hand_->setAnchorPoint(kFingertip);
    addChild(hand_, 1);

    // Where the hand rests: at the item (and where it goes), or at the point shown.
    std::vector<bw::Vec2> rests{way.to};
    bw::Size shown;
    if (way.item) {
        wayItem_ = way.item;
        wayItem_->retain();
        const bw::Vec2 at = itemPlace(this, way.item);
        rests = wayDrag_ ? std::vector<bw::Vec2>{at, way.to} : std::vector<bw::Vec2>{at};
        shown = way.item->getBoundingBoxOnCanvas().size;
    }
    std::vector<const bw::Node*> items;
    if (auto* frame = dynamic_cast<const ScreenFrame*>(screen)) items = frame->touchableItems();
    std::vector<bw::Rect> keepClear = hint::touchableBoxes(screen, items, way.item);
    if (guide_.prompt && guide_.prompt->isVisible())
        keepClear.push_back(guide_.prompt->getBoundingBoxOnCanvas());
    pose_ = hint::placeHand(hand_, rests, shown, keepClear);

    if (!way.item) return;
    // A copy of the item where the item is, drawn over it; the item itself is not touched.
    ghost_ = bw::Sprite::create(way.item->getImageName());
    addChild(ghost_, 0);
    followWay(0);
    if (wayDrag_) {
        ghost_->setOpacity(0);
        hand_->setOpacity(0);
        ghost_->runAction(travel(rests[0], way.to, kGhostOpacity));
        hand_->runAction(travel(rests[0] + pose_.offset, way.to + pose_.offset, 255));
    }
}

void Instructions::followWay(float dt) {
    wayClock_ += dt;
    // The breath: a little bigger and back, then a rest; the hand nods with it.
    const float t = std::fmod(wayClock_, 2 * kBreatheSeconds + kRestSeconds);
    auto ease = [](float x) { return 0.5f - 0.5f * std::cos(kPi * x); };
    const float breath = t < kBreatheSeconds       ? ease(t / kBreatheSeconds)
                         : t < 2 * kBreatheSeconds ? ease(2 - t / kBreatheSeconds)
                                                   : 0.0f;
    if (ghost_ && wayItem_) {
        const float grow = wayDrag_ ? 1.0f : 1 + (kBreatheScale - 1) * breath;
        ghost_->setScale(wayItem_->getScaleX() * grow, wayItem_->getScaleY() * grow);
        ghost_->setRotation(wayItem_->getRotation());
    }
    if (wayDrag_ || !hand_) return;  // a drag's copy and hand travel by their own moves
    const bw::Vec2 at = wayItem_ ? itemPlace(this, wayItem_) : wayPoint_;
    if (ghost_) ghost_->setPosition(at);
    hand_->setPosition(at + pose_.offset + pose_.toward * (hint::kNodPoints * breath));
}

void Instructions::stopWay() {
    if (ghost_) ghost_->removeFromParent();
    if (hand_) hand_->removeFromParent();
    if (wayItem_) wayItem_->release();
    ghost_ = nullptr;
    hand_ = nullptr;
    wayItem_ = nullptr;
}

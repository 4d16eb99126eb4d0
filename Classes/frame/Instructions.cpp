#include "frame/Instructions.h"

#include <algorithm>
#include <new>
#include <utility>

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
constexpr float kFingerBelow = 45;  // points

// The right item breathes: a little bigger and back, then a rest.
constexpr float kBreatheScale = 1.15f;
constexpr float kBreatheSeconds = 0.45f;
constexpr float kRestSeconds = 0.5f;
// The hand taps beside it: a small nod toward the item and back.
const bw::Vec2 kHandNod(-10, 12);
// A drag: the copy shows at the piece, travels to its place, waits and fades, and again.
constexpr uint8_t kGhostOpacity = 200;
constexpr float kAppearSeconds = 0.25f;
constexpr float kTravelSeconds = 1.4f;
constexpr float kWaitSeconds = 0.5f;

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

void Instructions::onExit() {
    stopLine();
    bw::Node::onExit();
}

void Instructions::showWay() {
    HintWay way;
    if (!guide_.way || !guide_.way(way)) return;
    bw::Node* screen = getParent();
    bw::Vec2 at = way.to;
    if (way.item) {
        // A copy of the item where the item is, drawn over it; the item itself is not touched.
        at = screen->convertToNodeSpace(
            way.item->getParent()->convertToWorldSpace(way.item->getPosition()));
        ghost_ = bw::Sprite::create(way.item->getImageName());
        ghost_->setPosition(at);
        ghost_->setScale(way.item->getScaleX(), way.item->getScaleY());
        ghost_->setRotation(way.item->getRotation());
        addChild(ghost_, 0);
    }
    hand_ = bw::Sprite::create(kHandImage);
    hand_->setAnchorPoint(kFingertip);
    addChild(hand_, 1);
    // The fingertip a little below the middle of what it shows, so the hand hides little of it,
    // but never so low that the hand leaves the bottom of the canvas (the board's row of toys).
    const float handBelowTip = hand_->getContentSize().height * kFingertip.y;
    auto fingertip = [handBelowTip](bw::Vec2 p) {
        return bw::Vec2(p.x, std::max(p.y - kFingerBelow, std::min(p.y, handBelowTip)));
    };
    if (ghost_ && way.drag) {
        ghost_->setOpacity(0);
        hand_->setOpacity(0);
        ghost_->runAction(travel(at, way.to, kGhostOpacity));
        hand_->runAction(travel(fingertip(at), fingertip(way.to), 255));
        return;
    }
    if (ghost_) {
        const float sx = ghost_->getScaleX(), sy = ghost_->getScaleY();
        ghost_->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::EaseSineInOut::create(
                bw::ScaleTo::create(kBreatheSeconds, sx * kBreatheScale, sy * kBreatheScale)),
            bw::EaseSineInOut::create(bw::ScaleTo::create(kBreatheSeconds, sx, sy)),
            bw::DelayTime::create(kRestSeconds))));
    }
    // Nodding toward the item.
    hand_->setPosition(fingertip(at));
    hand_->runAction(bw::RepeatForever::create(bw::Sequence::create(
        bw::EaseSineInOut::create(bw::MoveBy::create(kBreatheSeconds, kHandNod)),
        bw::EaseSineInOut::create(bw::MoveBy::create(kBreatheSeconds, -kHandNod)),
        bw::DelayTime::create(kRestSeconds))));
}

void Instructions::stopWay() {
    if (ghost_) ghost_->removeFromParent();
    if (hand_) hand_->removeFromParent();
    ghost_ = nullptr;
    hand_ = nullptr;
}

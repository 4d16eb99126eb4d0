// Actions stepped frame by frame through the director with a fixed dt: exact timing of
// sequences and repeats, stacking moves, shortest turns, eases, frame animation, and actions
// that stop or remove their own node while they run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "action/Actions.h"
#include "core/Director.h"
#include "gfx/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace bw {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A node that reports its destruction.
class Probe : public Node {
public:
    static Probe* create(bool* destroyed) {
        auto* p = new Probe();
        p->destroyed_ = destroyed;
        p->init();
        p->autorelease();
        return p;
    }
    ~Probe() override { *destroyed_ = true; }

private:
    Probe() = default;
    bool* destroyed_ = nullptr;
};

// The smallest PNG the texture cache accepts: the signature and the size from IHDR.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(v >> shift));
    return png;
}

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->runWithScene(Scene::create());
        scene = director()->getRunningScene();
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        director()->reset();
        EXPECT_EQ(director()->getActionManager()->size(), 0u);
    }
    static Director* director() { return Director::getInstance(); }
    static void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

// --- Timing ---------------------------------------------------------------------------------

TEST_F(ActionsTest, DelayThenCallFuncFiresOnTheFrameWhereTheDelayHasElapsed) {
    // The first frame after runAction records the start; then `steps` frames make 1 s. Fifty
    // float steps of 1/50 s sum to just under 1 s, sixty of 1/60 s to just over.
    struct Case {
        float dt;
        int steps;
    };
    for (Case c : {Case{1.0f / 60, 60}, Case{1.0f / 30, 30}, Case{1.0f / 50, 50}, Case{0.1f, 10},
                   Case{0.25f, 4}}) {
        // The call last in the sequence, and in the middle of it.
        for (bool more : {false, true}) {
            SCOPED_TRACE(testing::Message() << "dt " << c.dt << (more ? " with more after" : ""));
            int fired = 0;
            node->runAction(Sequence::create(DelayTime::create(1.0f),
                                             CallFunc::create([&] { ++fired; }),
                                             more ? DelayTime::create(0.5f) : nullptr));
            EXPECT_EQ(fired, 0);
            frames(c.steps, c.dt);
            EXPECT_EQ(fired, 0) << "one frame early";
            frames(1, c.dt);
            EXPECT_EQ(fired, 1);
            EXPECT_EQ(node->getNumberOfRunningActions(), more ? 1u : 0u);
            frames(2, c.dt);
            EXPECT_EQ(fired, 1);
            node->stopAllActions();
        }
    }
}

TEST_F(ActionsTest, InstantActionRunsOnTheFrameAfterRunAction) {
    int fired = 0;
    node->runAction(CallFunc::create([&] { ++fired; }));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantsAtOneMomentFireInOrderAtThatMoment) {
    std::vector<std::string> log;
    auto note = [&](std::string what) {
        return CallFunc::create([&log, what] { log.push_back(what); });
    };
    node->runAction(Sequence::create(
        DelayTime::create(0.5f), note("a"), Place::create(Vec2(7, 8)), CallFunc::create([&] {
            log.push_back(node->getPosition() == Vec2(7, 8) ? "placed" : "?");
        }),
        note("b"), Hide::create(), DelayTime::create(0.5f), note("c"), nullptr));
    frames(30);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "placed", "b"}));
    EXPECT_FALSE(node->isVisible());
    frames(29);
    EXPECT_EQ(log.size(), 3u);
    frames(1);
    EXPECT_EQ(log.back(), "c");
}

TEST_F(ActionsTest, OneLongFrameFinishesEveryCrossedActionInOrder) {
    std::vector<float> seen;
    auto record = [&] { return CallFunc::create([&] { seen.push_back(node->getPositionX()); }); };
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), record(),
                                     MoveBy::create(0.5f, Vec2(10, 0)), record(),
                                     MoveBy::create(0.5f, Vec2(10, 0)), nullptr));
    frames(1);
    frames(1, 1.2f);  // crosses 0.5 and 1.0, stops inside the third move
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 10);
    EXPECT_FLOAT_EQ(seen[1], 20);
    EXPECT_NEAR(node->getPositionX(), 24, 1e-4);
}

TEST_F(ActionsTest, ActionsRunInOrderOfTheirNodesFirstUseThenInOrderAdded) {
    Node* other = Node::create();
    scene->addChild(other);
    std::vector<std::string> log;
    auto note = [&](std::string what) {
        return CallFunc::create([&log, what] { log.push_back(what); });
    };
    other->runAction(note("other 1"));
    node->runAction(note("node 1"));
    other->runAction(note("other 2"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other 1", "other 2", "node 1"}));
}

TEST_F(ActionsTest, ActionStartedDuringAFrameTakesItsFirstStepOnTheNext) {
    int inner = 0;
    node->runAction(CallFunc::create([&] { node->runAction(CallFunc::create([&] { ++inner; })); }));
    frames(1);
    EXPECT_EQ(inner, 0);
    frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(ActionsTest, RepeatsCarryTheSurplusOfEachCycle) {
    // 0.035 s frames do not divide the 0.1 s cycle: dropping each cycle's surplus would make a
    // cycle last three frames (0.105 s) and lose 17 of 350 cycles over 35 s.
    int ticks = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }), nullptr)));
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))));
    Node* counted = Node::create();
    scene->addChild(counted);
    counted->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 50));

    frames(1, 0.035f);
    frames(142, 0.035f);  // 4.97 s
    EXPECT_EQ(counted->getNumberOfRunningActions(), 1u);
    frames(1, 0.035f);  // 5.005 s
    EXPECT_EQ(counted->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(counted->getPositionX(), 50, 1e-3);

    frames(1001 - 143, 0.035f);  // 35.035 s in all
    EXPECT_EQ(ticks, 350);
    EXPECT_NEAR(mover->getPositionX(), 3503.5, 0.5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// --- What the actions do ----------------------------------------------------------------------

TEST_F(ActionsTest, JumpBesideAMoveEndsAtTheSumOfBoth) {
    node->setPosition(100, 100);
    node->runAction(MoveTo::create(1.0f, Vec2(300, 100)));
    node->runAction(JumpBy::create(1.0f, Vec2(0, 50), 40, 2));
    frames(16);  // a quarter through: the top of the first hop
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100 + 12.5 + 40, 1e-3);
    frames(45);
    EXPECT_NEAR(node->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 150, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, MovesKeepAnOffsetMadeByHandAndJumpToLandsOnItsTarget) {
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    frames(31);
    node->setPositionX(node->getPositionX() + 50);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);

    Node* jumper = Node::create();
    scene->addChild(jumper);
    jumper->runAction(JumpTo::create(0.5f, Vec2(50, 80), 30, 3));
    float highest = 0;
    for (int i = 0; i < 31; ++i) {
        frames(1);
        highest = std::max(highest, jumper->getPositionY() - 160 * jumper->getPositionX() / 100);
    }
    EXPECT_NEAR(jumper->getPositionX(), 50, 1e-4);
    EXPECT_NEAR(jumper->getPositionY(), 80, 1e-4);
    EXPECT_GT(highest, 25);  // the hops rose above the straight line
}

TEST_F(ActionsTest, RotateToTurnsTheShortestWayRound) {
    struct Case {
        float from, to, halfway;
    };
    for (Case c : {Case{350, 10, 360}, Case{-170, 170, -180}, Case{10, 350, 0}, Case{0, 90, 45},
                   Case{720, 0, 720}, Case{0, 180, 90}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1.0f, c.to));
        frames(31);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3);
        frames(30);
        EXPECT_FLOAT_EQ(node->getRotation(), c.to);
    }
}

TEST_F(ActionsTest, ScaleFadeAndRotateByReachTheirValues) {
    struct Case {
        const char* name;
        Action* action;
        float (*read)(Node*);
        float halfway, end;
    };
    auto scaleX = [](Node* n) { return n->getScaleX(); };
    auto scaleY = [](Node* n) { return n->getScaleY(); };
    auto opacity = [](Node* n) { return float(n->getOpacity()); };
    auto rotation = [](Node* n) { return n->getRotation(); };
    const std::vector<Case> cases = {{"ScaleTo", ScaleTo::create(1, 3), scaleX, 2.5f, 3},
                                     {"ScaleTo xy", ScaleTo::create(1, 1, 4), scaleY, 3, 4},
                                     {"ScaleBy", ScaleBy::create(1, 3), scaleX, 4, 6},
                                     {"FadeOut", FadeOut::create(1), opacity, 100, 0},
                                     {"FadeIn", FadeIn::create(1), opacity, 228, 255},
                                     {"FadeTo", FadeTo::create(1, 100), opacity, 150, 100},
                                     {"RotateBy", RotateBy::create(1, 400), rotation, 210, 410}};
    // Each runs at the same time on a node of its own with the same settings.
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        Node* n = Node::create();
        scene->addChild(n);
        n->setScale(2);
        n->setOpacity(200);
        n->setRotation(10);
        n->runAction(c.action);
        nodes.push_back(n);
    }
    frames(31);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(cases[i].read(nodes[i]), cases[i].halfway, 1e-3) << cases[i].name;
    frames(30);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FLOAT_EQ(cases[i].read(nodes[i]), cases[i].end) << cases[i].name;
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    bool done = false;
    node->runAction(Sequence::create(
        Spawn::create({MoveBy::create(1, Vec2(60, 0)), FadeOut::create(0.5f), Show::create()}),
        CallFunc::create([&] { done = true; }), nullptr));
    node->setVisible(false);
    frames(1);
    EXPECT_TRUE(node->isVisible());
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(done);
    frames(30);
    EXPECT_TRUE(done);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(ActionsTest, EaseBackOutOvershootsAndEndsExactly) {
    node->runAction(EaseBackOut::create(MoveTo::create(1, Vec2(100, 0))));
    float furthest = 0;
    for (int i = 0; i < 61; ++i) {
        frames(1);
        furthest = std::max(furthest, node->getPositionX());
    }
    EXPECT_GT(furthest, 109);  // about 10 % past the end
    EXPECT_LT(furthest, 111);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(EaseCurves, ShapesAndEnds) {
    auto* inner = MoveBy::create(1, Vec2());
    struct Case {
        const char* name;
        ActionEase* ease;
        double at, value;
    };
    for (Case c : {Case{"BackOut", EaseBackOut::create(inner), 0.5, 1.0876975},
                   Case{"BackIn", EaseBackIn::create(inner), 0.5, -0.0876975},
                   Case{"In", EaseIn::create(inner, 2), 0.5, 0.25},
                   Case{"Out", EaseOut::create(inner, 2), 0.25, 0.5},
                   Case{"InOut low", EaseInOut::create(inner, 2), 0.25, 0.125},
                   Case{"InOut high", EaseInOut::create(inner, 2), 0.75, 0.875},
                   Case{"SineInOut", EaseSineInOut::create(inner), 0.5, 0.5}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.ease->curve(c.at), c.value, 1e-6);
        EXPECT_NEAR(c.ease->curve(0), 0, 1e-12);
        EXPECT_NEAR(c.ease->curve(1), 1, 1e-12);
    }
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    AutoreleasePool::instance().drain();
}

TEST_F(ActionsTest, CloneRunsTheSameWayOnAnotherNode) {
    int calls = 0;
    auto* original = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                      CallFunc::create([&] { ++calls; }), nullptr);
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(original);
    other->runAction(original->clone());
    frames(31);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    EXPECT_EQ(calls, 2);
}

// --- Frame animation --------------------------------------------------------------------------

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (const char* name : {"idle.png", "walk1.png", "walk2.png", "walk3.png"})
            TextureCache::getInstance()->addImageFromPngData(name, pngHeader(8, 8));
        sprite = Sprite::create("idle.png");
        scene->addChild(sprite);
    }
    Animation* walk() { return Animation::create({"walk1.png", "walk2.png", "walk3.png"}, 0.1f); }
    // The sprite's picture after each of `n` frames.
    std::vector<std::string> play(int n, float dt = kDt) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            frames(1, dt);
            shown.push_back(sprite->getImageName());
        }
        return shown;
    }
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThenRestoresTheOriginal) {
    ASSERT_EQ(sprite->getImageName(), "idle.png");
    // At 60 fps a picture stays 6 frames, at 50 fps 5 (whose float steps sum to just under
    // 0.1 s); the frame that reaches 0.3 s ends the animation and restores the picture.
    for (int perPicture : {6, 5}) {
        SCOPED_TRACE(perPicture);
        Animation* animation = walk();
        animation->setRestoreOriginalFrame(true);
        auto* animate = Animate::create(animation);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
        sprite->runAction(animate);
        std::vector<std::string> shown = play(3 * perPicture + 2, 0.1f / perPicture);
        std::vector<std::string> expected;
        for (const char* name : {"walk1.png", "walk2.png", "walk3.png"})
            expected.insert(expected.end(), perPicture, name);
        expected.insert(expected.end(), 2, "idle.png");
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(AnimateTest, WithoutRestoreStaysOnTheLastFrameAndLoops) {
    Animation* animation = walk();
    animation->setLoops(2);
    sprite->runAction(Animate::create(animation));
    std::vector<std::string> shown = play(40);
    EXPECT_EQ(shown[18], "walk1.png");  // second pass
    EXPECT_EQ(shown[36], "walk3.png");
    EXPECT_EQ(shown.back(), "walk3.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, StoppedEarlyWithRestoreShowsTheOriginalAndPlainNodesAreLeftAlone) {
    Animation* animation = walk();
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    play(8);
    EXPECT_EQ(sprite->getImageName(), "walk2.png");
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getImageName(), "idle.png");

    node->runAction(Animate::create(walk()));
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(Animation::create({}, 0.1f)), nullptr);
}

// --- Stopping and removing while running ------------------------------------------------------

TEST_F(ActionsTest, CallbackThatStopsAllActionsOfItsNodeIsSafe) {
    Node* other = Node::create();
    scene->addChild(other);
    bool after = false;
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { after = true; }),
                                     MoveBy::create(1, Vec2(0, 100)), nullptr));
    node->runAction(RotateBy::create(1, 90));
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(30);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getPosition(), Vec2());
    EXPECT_EQ(node->getRotation(), 0);
    EXPECT_NEAR(other->getPositionX(), 30, 1e-3);
}

TEST_F(ActionsTest, CallbackThatStopsAllAndStartsAnotherActionIsSafe) {
    int second = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(CallFunc::create([&] { ++second; }));
                                     }),
                                     DelayTime::create(1), nullptr));
    frames(1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(ActionsTest, CallbackThatRemovesItsNodeFromTheSceneIsSafe) {
    bool destroyed = false, after = false;
    Probe* probe = Probe::create(&destroyed);
    scene->addChild(probe);
    probe->runAction(Sequence::create(CallFunc::create([&] { probe->removeFromParent(); }),
                                      CallFunc::create([&] { after = true; }), nullptr));
    probe->runAction(MoveBy::create(1, Vec2(10, 0)));
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(after);
    frames(2);
    EXPECT_EQ(director()->getActionManager()->size(), 0u);
}

TEST_F(ActionsTest, RemoveSelfAndRemovingALaterNodeInTheSameFrameAreSafe) {
    bool selfGone = false, laterGone = false;
    Probe* self = Probe::create(&selfGone);
    Probe* later = Probe::create(&laterGone);
    scene->addChild(self);
    scene->addChild(later);
    bool laterRan = false;
    self->runAction(Sequence::create(CallFunc::create([&] { later->removeFromParent(); }),
                                     RemoveSelf::create(), nullptr));
    later->runAction(CallFunc::create([&] { laterRan = true; }));
    frames(1);
    EXPECT_TRUE(selfGone);
    EXPECT_TRUE(laterGone);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionsTest, ManagerKeepsANodeWithActionsAliveAndLetsItGoAfter) {
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);  // in no scene: held only by the pool
    probe->runAction(DelayTime::create(1));
    frames(3);  // the pool was drained
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u);
    probe->stopAllActions();
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionsTest, ActionsOnANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Node* outside = Node::create();
    outside->retain();
    outside->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(60);
    EXPECT_EQ(outside->getPosition(), Vec2());
    scene->addChild(outside);
    outside->release();
    frames(16);
    EXPECT_NEAR(outside->getPositionX(), 15, 1e-3);

    // Taken out without cleanup it pauses, and goes on when it is back.
    outside->retain();
    scene->removeChild(outside, false);
    frames(60);
    EXPECT_NEAR(outside->getPositionX(), 15, 1e-3);
    EXPECT_EQ(outside->getNumberOfRunningActions(), 1u);
    scene->addChild(outside);
    outside->release();
    frames(15);
    EXPECT_NEAR(outside->getPositionX(), 30, 1e-3);
}

TEST_F(ActionsTest, TagsFindAndStopOneAction) {
    auto* move = MoveBy::create(1, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    frames(31);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 60);
}

}  // namespace
}  // namespace bw

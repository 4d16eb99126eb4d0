// The frame loop, scene replacement, timers and the event dispatcher.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "gfx/Texture2D.h"
#include "gfx/TextureCache.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "scene/EventDispatcher.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace bw;

namespace {

constexpr float kDt = 1.0f / 60;

void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kDt);
}

// A canvas point as the platform reports it: window pixels, y down (window = canvas here).
Vec2 view(float x, float y) {
    return {x, 768 - y};
}

void tap(float x, float y) {
    Director* d = Director::getInstance();
    d->postTouch(Director::TouchPhase::Began, view(x, y));
    d->postTouch(Director::TouchPhase::Ended, view(x, y));
    frames(1);
}

struct Flag : Node {
    bool* destroyed;
    explicit Flag(bool* d) : destroyed(d) {}
    ~Flag() override { *destroyed = true; }
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // A folder of its own: tests run in parallel processes.
        dir_ = bw::makeTempFolder("bw-director");
        ASSERT_FALSE(dir_.empty());
        // A 100 x 100 picture header is all a menu item needs for its size.
        std::ofstream png(dir_ / "button.png", std::ios::binary);
        const uint8_t header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                  0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 100,
                                  0,    0,   0,   100, 8,    6,    0,    0,    0};
        png.write(reinterpret_cast<const char*>(header), sizeof header);
        png.close();
        oldRoot_ = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(dir_.string());
        TextureCache::getInstance()->removeAllTextures();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(oldRoot_);
        std::filesystem::remove_all(dir_);
    }
    // A layer whose touch listener records its name on every touch began.
    Layer* recordingLayer(const std::string& name, std::vector<std::string>& log,
                          bool claim = true) {
        Layer* layer = Layer::create();
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&log, name, claim](Touch*, Event*) {
            log.push_back(name);
            return claim;
        };
        listener->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ".end"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer);
        return layer;
    }
    Scene* scene_ = nullptr;
    std::filesystem::path dir_;
    std::string oldRoot_;
};

}  // namespace

TEST_F(Frame, TwoReplacementsInOneFrameRunOnlyTheLast) {
    bool firstGone = false, oldGone = false;
    auto* oldMarker = new Flag(&oldGone);
    scene_->addChild(oldMarker);
    oldMarker->release();
    Scene* first = Scene::create();
    auto* marker = new Flag(&firstGone);
    first->addChild(marker);
    marker->release();
    Scene* second = Scene::create();
    Director::getInstance()->replaceScene(first);
    Director::getInstance()->replaceScene(second);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene_);  // not before the frame ends
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(oldGone);
    EXPECT_FALSE(marker == nullptr);
}

TEST_F(Frame, ReplacedSceneTakesItsTimersAndListenersWithIt) {
    Layer* layer = Layer::create();
    scene_->addChild(layer);
    int calls = 0;
    layer->schedule([&calls](float) { ++calls; }, "tick");
    layer->setKeypadEnabled(true);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    EXPECT_EQ(dispatcher->listenerCount(layer), 1u);
    frames(2);
    EXPECT_EQ(calls, 2);
    Director::getInstance()->replaceScene(Scene::create());
    frames(1);
    int after = calls;
    frames(5);
    EXPECT_EQ(calls, after);
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
    EXPECT_EQ(Director::getInstance()->getScheduler()->size(), 0u);
}

TEST_F(Frame, OnceTimersRunOnTheNextFrameOrWhenTheirDelayHasPassed) {
    Node* node = Node::create();
    scene_->addChild(node);
    int soon = 0, later = 0;
    frames(1);
    node->scheduleOnce([&](float) { ++soon; }, 0, "soon");
    node->scheduleOnce([&](float) { ++later; }, 1.0f, "later");
    frames(1);
    EXPECT_EQ(soon, 1);
    frames(58);
    EXPECT_EQ(later, 0);
    frames(1);  // the 60th frame after scheduling: 1.0 s has passed
    EXPECT_EQ(later, 1);
    frames(100);
    EXPECT_EQ(soon, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(Frame, TimerMayUnscheduleItselfAndTimersRunInSchedulingOrder) {
    Node* node = Node::create();
    scene_->addChild(node);
    std::vector<std::string> order;
    int polls = 0;
    node->schedule([&](float) { order.push_back("a"); }, "a");
    node->schedule(
        [&](float) {
            order.push_back("b");
            if (++polls == 3) node->unschedule("b");
        },
        "b");
    node->schedule([&](float) { order.push_back("c"); }, "c");
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    frames(5);
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(node->isScheduled("b"));
}

TEST_F(Frame, StoppedFrameLoopAdvancesNothing) {
    Node* node = Node::create();
    scene_->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    frames(1);
    Director::getInstance()->stopAnimation();
    frames(10);
    EXPECT_EQ(calls, 1);
    Director::getInstance()->startAnimation();
    frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(Frame, SwallowingMenuTakesTheTouchOnlyWhenAnItemIsHit) {
    std::vector<std::string> log;
    scene_->addChild(recordingLayer("layer", log));
    int pressed = 0;
    auto* item = MenuItemImage::create("button.png", "button.png", [&](Ref*) { ++pressed; });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(300, 300);  // the item's centre
    scene_->addChild(menu, 10);
    frames(1);
    tap(300, 300);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(log.empty());
    tap(600, 600);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"layer", "layer.end"}));
}

TEST_F(Frame, MenuItemActsOnReleaseInsideIt) {
    int pressed = 0;
    auto* item = MenuItemImage::create("button.png", "button.png", [&](Ref*) { ++pressed; });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(300, 300);
    scene_->addChild(menu);
    frames(1);
    Director* d = Director::getInstance();
    d->postTouch(Director::TouchPhase::Began, view(300, 300));
    frames(1);
    EXPECT_TRUE(item->isSelected());
    d->postTouch(Director::TouchPhase::Moved, view(700, 700));
    d->postTouch(Director::TouchPhase::Ended, view(700, 700));
    frames(1);
    EXPECT_EQ(pressed, 0);
    item->setEnabled(false);
    tap(300, 300);
    EXPECT_EQ(pressed, 0);
}

TEST_F(Frame, TopmostListenerIsAskedFirstAndLayersDoNotSwallow) {
    std::vector<std::string> log;
    Layer* parent = recordingLayer("parent", log);
    parent->addChild(recordingLayer("above", log), 50000);
    parent->addChild(recordingLayer("below", log), -1);
    scene_->addChild(parent);
    frames(1);
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"above", "parent", "below", "above.end", "parent.end",
                                             "below.end"}));
}

// Two listeners on one node rank by when they were added: the later one is asked first, for
// touches and keys alike, and a swallowing later one hides the touch from the earlier one.
TEST_F(Frame, OnOneNodeTheLaterListenerIsAskedFirst) {
    std::vector<std::string> log;
    Layer* layer = Layer::create();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    EventListenerTouchOneByOne* touches[2] = {};
    const char* names[2] = {"earlier", "later"};
    for (int i = 0; i < 2; ++i) {
        touches[i] = EventListenerTouchOneByOne::create();
        const std::string name = names[i];
        touches[i]->onTouchBegan = [&log, name](Touch*, Event*) {
            log.push_back(name);
            return true;
        };
        touches[i]->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ".end"); };
        dispatcher->addEventListenerWithSceneGraphPriority(touches[i], layer);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [&log, name](KeyCode, Event*) { log.push_back(name + ".key"); };
        dispatcher->addEventListenerWithSceneGraphPriority(keys, layer);
    }
    scene_->addChild(layer);
    frames(1);

    tap(10, 10);
    Director::getInstance()->postKey(kKeyBack, false);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"later", "earlier", "later.end", "earlier.end",
                                             "later.key", "earlier.key"}));

    log.clear();
    touches[1]->setSwallowTouches(true);
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"later", "later.end"}));
}

TEST_F(Frame, SwitchedOffDispatcherDropsTouchesAndKeys) {
    std::vector<std::string> log;
    scene_->addChild(recordingLayer("layer", log));
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { log.push_back("key"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                          scene_);
    frames(1);
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    tap(10, 10);
    Director::getInstance()->postKey(kKeyBack, false);
    frames(1);
    EXPECT_TRUE(log.empty());
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    Director::getInstance()->postKey(kKeyBack, false);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"key"}));
}

// The transition only borrows the switch: it holds input off while it runs and, at its end,
// input is as the incoming screen left the switch, whichever kind of transition it is.
TEST_F(Frame, ATransitionBorrowsTheInputSwitchAndGivesTheScreensChoiceBack) {
    using Make = TransitionScene* (*)(float, Scene*);
    const Make kinds[] = {
        [](float s, Scene* in) -> TransitionScene* { return TransitionFade::create(s, in); },
        [](float s, Scene* in) -> TransitionScene* { return TransitionRadialCW::create(s, in); },
        [](float s, Scene* in) -> TransitionScene* { return TransitionTiledFadeTR::create(s, in); },
    };
    // What the incoming screen does with the switch: nothing, off in its build, off while the
    // transition runs, on while it runs.
    enum class Screen { LeavesIt, OffInBuild, OffMeanwhile, OnMeanwhile };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (Make make : kinds) {
        for (Screen screen :
             {Screen::LeavesIt, Screen::OffInBuild, Screen::OffMeanwhile, Screen::OnMeanwhile}) {
            SCOPED_TRACE(static_cast<int>(screen));
            dispatcher->setEnabled(screen != Screen::OnMeanwhile);
            std::vector<std::string> log;
            Scene* in = Scene::create();
            Layer* layer = recordingLayer("in", log);
            in->addChild(layer);
            if (screen == Screen::OffInBuild) dispatcher->setEnabled(false);
            if (screen == Screen::OffMeanwhile)
                layer->scheduleOnce([dispatcher](float) { dispatcher->setEnabled(false); }, 0.1f,
                                    "off");
            if (screen == Screen::OnMeanwhile)
                layer->scheduleOnce([dispatcher](float) { dispatcher->setEnabled(true); }, 0.1f,
                                    "on");
            TransitionScene* transition = make(0.3f, in);
            Director::getInstance()->replaceScene(transition);
            frames(12);  // 0.2 s: the transition holds input whatever the switch says
            EXPECT_FALSE(dispatcher->isEnabled());
            EXPECT_EQ(Director::getInstance()->getRunningScene(), transition);
            frames(12);  // past its end
            ASSERT_EQ(Director::getInstance()->getRunningScene(), in);
            const bool on = screen == Screen::LeavesIt || screen == Screen::OnMeanwhile;
            EXPECT_EQ(dispatcher->isEnabled(), on);
            tap(10, 10);
            EXPECT_EQ(log.size(), on ? 2u : 0u);
            dispatcher->setEnabled(true);  // the screen's own switch still works
            tap(10, 10);
            EXPECT_EQ(log.size(), on ? 4u : 2u);
        }
    }
}

TEST_F(Frame, AReplacedTransitionGivesInputBack) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Replaced by another transition: input comes back at the end of the second one.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, Scene::create()));
    frames(6);
    Scene* last = Scene::create();
    Director::getInstance()->replaceScene(TransitionRadialCW::create(0.2f, last));
    frames(6);
    EXPECT_FALSE(dispatcher->isEnabled());
    frames(12);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), last);
    EXPECT_TRUE(dispatcher->isEnabled());
    // Replaced by a plain scene: input is on at once.
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, Scene::create()));
    frames(6);
    EXPECT_FALSE(dispatcher->isEnabled());
    Director::getInstance()->replaceScene(Scene::create());
    frames(1);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(dispatcher->isSwitchedOn());
}

TEST_F(Frame, BackKeyReachesChildLayerFirstThenItsParent) {
    std::vector<std::string> log;
    struct KeyLayer : Layer {
        std::vector<std::string>* log;
        std::string name;
        void onKeyReleased(KeyCode code, Event*) override {
            log->push_back(name + std::to_string(code));
        }
    };
    auto make = [&](const std::string& name) {
        auto* layer = new KeyLayer();
        layer->init();
        layer->autorelease();
        layer->log = &log;
        layer->name = name;
        layer->setKeypadEnabled(true);
        return layer;
    };
    KeyLayer* parent = make("parent");
    parent->addChild(make("popup"), 10000);
    scene_->addChild(parent);
    frames(1);
    Director::getInstance()->postKey(kKeyBack, false);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"popup6", "parent6"}));
}

TEST_F(Frame, ListenerAddedDuringADispatchWaitsForTheNextTouch) {
    std::vector<std::string> log;
    Layer* late = nullptr;
    Layer* first = Layer::create();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("first");
        if (!late) {
            late = recordingLayer("late", log);
            scene_->addChild(late, -5);
        }
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          first);
    scene_->addChild(first);
    frames(1);
    tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late", "late.end"}));
}

TEST_F(Frame, OnlyNodesInTheRunningSceneReceiveEvents) {
    std::vector<std::string> log;
    Layer* outside = recordingLayer("outside", log);
    outside->retain();
    frames(1);
    tap(1, 1);
    EXPECT_TRUE(log.empty());
    outside->release();
}

TEST_F(Frame, PicturesNoScreenShowsGiveBackTheirPixelsSoonAfterTheirScreenGoes) {
    int released = 0;
    auto giveHandle = [&released](Texture2D* texture) {
        texture->sharedBackendHandle = std::shared_ptr<void>(new int(0), [&released](void* p) {
            delete static_cast<int*>(p);
            ++released;
        });
    };
    // The next screen comes, with the picture or without it, and stays for `count` frames.
    auto show = [](bool withPicture, int count) {
        Scene* next = Scene::create();
        if (withPicture) next->addChild(Sprite::create("button.png"));
        Director::getInstance()->replaceScene(next);
        frames(count);
    };
    Sprite* shown = Sprite::create("button.png");
    scene_->addChild(shown);
    giveHandle(shown->getTexture());
    frames(1);
    EXPECT_EQ(released, 0);  // no scene change, nothing given back

    // The next screen shows the same picture: its pixels stay.
    show(true, 60);
    EXPECT_EQ(released, 0);

    // A screen without it for a tenth of a second, then one with it again (the level
    // progression's step between two games): the pixels stay.
    show(false, 6);
    show(true, 60);
    EXPECT_EQ(released, 0);

    // A screen without it that stays: the pixels go half a second after the change, the
    // picture stays known with its size.
    show(false, 29);
    EXPECT_EQ(released, 0);
    frames(2);
    EXPECT_EQ(released, 1);

    // Shown again, then a screen without it, soon replaced by another without it: the pixels
    // go as the second one comes, before it is drawn.
    show(true, 1);
    giveHandle(TextureCache::getInstance()->getTextureForKey("button.png"));
    frames(60);
    show(false, 6);
    EXPECT_EQ(released, 1);
    show(false, 1);
    EXPECT_EQ(released, 2);
    Texture2D* known = TextureCache::getInstance()->getTextureForKey("button.png");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->getContentSize(), Size(100, 100));
}

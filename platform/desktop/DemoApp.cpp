#include "DemoApp.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Transition.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

// Background of each demo screen, in turn.
const Color4B kBackgrounds[] = {{40, 70, 140, 255}, {40, 120, 60, 255}, {130, 60, 110, 255}};
const Vec2 kButtonAt{512, 384};
const float kButtonSide = 160;

class DemoLayer : public Layer {
public:
    static DemoLayer* create(int index) {
        auto* layer = new DemoLayer();
        layer->index_ = index;
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool init() override {
        if (!Layer::init()) return false;
        addChild(LayerColor::create(kBackgrounds[index_ % 3]), -1);
        // A few stars at random places: a seeded run puts them in the same places.
        for (int i = 0; i < 6; ++i) {
            auto* star = LayerColor::create(Color4B(255, 230, 120, 255), 24, 24);
            star->setIgnoreAnchorPointForPosition(false);
            star->setAnchorPoint(Vec2(0.5f, 0.5f));
            star->setPosition(float(40 + bw::arc4random() % 944), float(40 + bw::arc4random() % 688));
            star->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
            addChild(star);
        }
        auto* button = LayerColor::create(Color4B(220, 40, 40, 255), kButtonSide, kButtonSide);
        button->setIgnoreAnchorPointForPosition(false);
        button->setAnchorPoint(Vec2(0.5f, 0.5f));
        button->setPosition(kButtonAt);
        button->setTag(1);
        addChild(button);
        auto* title = Label::createWithSystemFont("Bramblewick demo " + std::to_string(index_ + 1), "", 40);
        title->setPosition(512, 680);
        addChild(title);
        auto* hint = Label::createWithSystemFont("tap the red square\nback key: previous screen", "", 24);
        hint->setPosition(512, 120);
        addChild(hint);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [button](Touch* touch, Event*) {
            return button->getBoundingBoxOnCanvas().containsPoint(touch->getLocation());
        };
        listener->onTouchEnded = [this, button](Touch* touch, Event*) {
            if (button->getBoundingBoxOnCanvas().containsPoint(touch->getLocation())) next();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        setKeypadEnabled(true);
        return true;
    }

    void onKeyReleased(KeyCode code, Event*) override {
        if (code != kKeyBack) return;
        bw::log("demo: back from screen %d", index_ + 1);
        if (index_ > 0)
            Director::getInstance()->replaceScene(TransitionFade::create(0.3f, createDemoScene(index_ - 1)));
    }

    std::string getDescription() const override { return "Demo"; }

private:
    // Each tap leads on through the next of the three transitions.
    void next() {
        AudioEngine::getInstance()->playEffect("tap.wav");
        KeyValueStore* store = KeyValueStore::getInstance();
        store->setIntegerForKey("demo.taps", store->getIntegerForKey("demo.taps") + 1);
        store->flush();
        Scene* scene = createDemoScene(index_ + 1);
        Scene* transition = nullptr;
        switch (index_ % 3) {
            case 0: transition = TransitionRadialCW::create(1.0f, scene); break;
            case 1: transition = TransitionTiledFadeTR::create(1.0f, scene); break;
            default: transition = TransitionFade::create(0.3f, scene); break;
        }
        Director::getInstance()->replaceScene(transition);
    }

    int index_ = 0;
};

}  // namespace

Scene* createDemoScene(int index) {
    Scene* scene = Scene::create();
    scene->addChild(DemoLayer::create(index));
    return scene;
}

bool DemoApp::applicationDidFinishLaunching() {
    Director::getInstance()->runWithScene(createDemoScene(0));
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::getInstance()->pauseBackgroundMusic();
}

void DemoApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::getInstance()->resumeBackgroundMusic();
}

}  // namespace bw

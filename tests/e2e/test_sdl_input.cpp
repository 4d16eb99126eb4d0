// Every touch and key of the window and the phone goes through the SDL input funnel: sequences
// of SDL events, in windows of several sizes and shapes, and the touches (in window pixels) and
// keys the screens receive from them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SdlInput.h"

#include "core/CanvasView.h"
#include "core/Director.h"
#include "scene/EventDispatcher.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {

// --- SDL events as the window and the phone send them --------------------------------------

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseDown(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event mouseUp(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// The mouse events SDL makes of a touch (before the finger's own event).
SDL_Event copyDown(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
}
SDL_Event copyUp(int x, int y) {
    return mouseButton(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
}
SDL_Event copyMove(int x, int y) {
    return mouseMove(x, y, SDL_TOUCH_MOUSEID);
}
// A finger at a point of the window given as a fraction of its width and height.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event fingerDown(SDL_FingerID id, float x, float y) {
    return finger(SDL_FINGERDOWN, id, x, y);
}
SDL_Event fingerMove(SDL_FingerID id, float x, float y) {
    return finger(SDL_FINGERMOTION, id, x, y);
}
SDL_Event fingerUp(SDL_FingerID id, float x, float y) {
    return finger(SDL_FINGERUP, id, x, y);
}
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// --- What the screens receive ---------------------------------------------------------------

// A screen whose one layer claims every touch and hears every key, writing each down as
// "began 256,576", "moved ...", "ended ...", "cancelled", "key 6 down", "key 6 up".
class Recorder {
public:
    Recorder() {
        bw::Director* director = bw::Director::getInstance();
        director->reset();
        bw::Scene* scene = bw::Scene::create();
        bw::Layer* layer = bw::Layer::create();
        scene->addChild(layer);
        auto* touches = bw::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](bw::Touch* t, bw::Event*) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [this](bw::Touch* t, bw::Event*) { note("moved", t); };
        touches->onTouchEnded = [this](bw::Touch* t, bw::Event*) { note("ended", t); };
        touches->onTouchCancelled = [this](bw::Touch*, bw::Event*) { log.push_back("cancelled"); };
        auto* keys = bw::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](bw::KeyCode k, bw::Event*) {
            log.push_back("key " + std::to_string(k) + " down");
        };
        keys->onKeyReleased = [this](bw::KeyCode k, bw::Event*) {
            log.push_back("key " + std::to_string(k) + " up");
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
    }
    ~Recorder() { bw::Director::getInstance()->reset(); }
    std::vector<std::string> log;

private:
    void note(const char* what, bw::Touch* t) {
        bw::Vec2 at = t->getLocationInView();
        log.push_back(std::string(what) + " " + std::to_string(std::lround(at.x)) + "," +
                      std::to_string(std::lround(at.y)));
    }
};

class SdlInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override {
        bw::Director* director = bw::Director::getInstance();
        oldView_ = director->getCanvasView();
        if (oldView_) oldView_->retain();
        director->setCanvasView(bw::CanvasView::create("input"));
    }
    void TearDown() override {
        bw::Director::getInstance()->setCanvasView(oldView_);
        if (oldView_) oldView_->release();
    }

    // The touches and keys the screen receives from `events` in a window of `width` x `height`
    // (the view's frame follows the window, as when it opens).
    static std::vector<std::string> received(int width, int height,
                                             const std::vector<SDL_Event>& events) {
        SDL_Window* w = SDL_CreateWindow("input", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        EXPECT_NE(w, nullptr) << SDL_GetError();
        if (!w) return {};
        Recorder screen;
        bw::WindowState state;
        state.window = w;
        bw::updateFrameSize(state);
        for (const SDL_Event& e : events) bw::handleSdlEvent(e, state);
        bw::Director::getInstance()->mainLoop(1.0f / 60);
        SDL_DestroyWindow(w);
        return screen.log;
    }

private:
    bw::CanvasView* oldView_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(SdlInput, EventSequencesPostTheTouchesAndKeysAScreenMustReceive) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<SDL_Event> events;
        Log posted;
    };
    const Case cases[] = {
        // The mouse: the left button is the touch, in window pixels (y down).
        {"a drag with the mouse",
         1024,
         768,
         {mouseMove(10, 10), mouseDown(100, 200), mouseMove(150, 250), mouseUp(300, 400)},
         {"began 100,200", "moved 150,250", "ended 300,400"}},
        {"the right button and motion without a button",
         1024,
         768,
         {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT), mouseMove(150, 250),
          mouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_RIGHT), mouseUp(5, 5)},
         {}},
        // A finger in fractions of the window: x of its width, y of its height, whatever its
        // shape.
        {"a finger in a landscape window",
         1024,
         768,
         {fingerDown(1, 0.25f, 0.75f), fingerMove(1, 0.5f, 0.5f), fingerUp(1, 0.75f, 0.25f)},
         {"began 256,576", "moved 512,384", "ended 768,192"}},
        {"a finger in a portrait window",
         768,
         1024,
         {fingerDown(1, 0.25f, 0.75f), fingerUp(1, 0.5f, 0.125f)},
         {"began 192,768", "ended 384,128"}},
        {"a finger on a wide phone",
         1920,
         1080,
         {fingerDown(7, 0.25f, 0.75f), fingerMove(7, 1.0f, 1.0f), fingerUp(7, 0.0f, 0.0f)},
         {"began 480,810", "moved 1920,1080", "ended 0,0"}},
        {"a finger on a small phone",
         800,
         480,
         {fingerDown(3, 0.25f, 0.75f), fingerUp(3, 0.25f, 0.75f)},
         {"began 200,360", "ended 200,360"}},
        // SDL sends mouse copies of a touch ahead of the finger's own events: only the finger
        // counts, and copies on their own post nothing.
        {"a tap as the phone sends it, copies first",
         1920,
         1080,
         {copyMove(480, 810), copyDown(480, 810), fingerDown(1, 0.25f, 0.75f), copyMove(960, 540),
          fingerMove(1, 0.5f, 0.5f), copyUp(960, 540), fingerUp(1, 0.5f, 0.5f)},
         {"began 480,810", "moved 960,540", "ended 960,540"}},
        {"mouse copies of a touch alone",
         1024,
         768,
         {copyMove(100, 100), copyDown(100, 100), copyMove(200, 200), copyUp(200, 200)},
         {}},
        // One touch at a time: a second finger, or the mouse and a finger, are not a second one.
        {"a second finger while one is down",
         1024,
         768,
         {fingerDown(1, 0.25f, 0.25f), fingerDown(2, 0.75f, 0.75f), fingerMove(2, 0.5f, 0.5f),
          fingerUp(2, 0.5f, 0.5f), fingerMove(1, 0.5f, 0.25f), fingerUp(1, 0.5f, 0.25f),
          fingerDown(2, 0.75f, 0.75f), fingerUp(2, 0.75f, 0.75f)},
         {"began 256,192", "moved 512,192", "ended 512,192", "began 768,576", "ended 768,576"}},
        {"a finger while the mouse is down",
         1024,
         768,
         {mouseDown(100, 100), copyMove(512, 384), fingerDown(1, 0.5f, 0.5f), copyMove(768, 576),
          fingerMove(1, 0.75f, 0.75f), fingerUp(1, 0.75f, 0.75f), mouseMove(120, 130),
          mouseUp(120, 130)},
         {"began 100,100", "moved 120,130", "ended 120,130"}},
        {"the mouse while a finger is down",
         1024,
         768,
         {fingerDown(1, 0.5f, 0.5f), mouseDown(100, 100), mouseMove(110, 110), mouseUp(110, 110),
          fingerUp(1, 0.25f, 0.25f)},
         {"began 512,384", "ended 256,192"}},
        // The window loses the focus mid-drag (Alt+Tab, another window): the drag ends where
        // it was, and the lost button's motion and release are not a drag.
        {"focus lost while the mouse drags",
         1024,
         768,
         {mouseDown(100, 100), mouseMove(200, 150), window(SDL_WINDOWEVENT_FOCUS_LOST),
          mouseMove(400, 400), mouseUp(400, 400), window(SDL_WINDOWEVENT_FOCUS_GAINED),
          mouseDown(50, 60), mouseUp(50, 60)},
         {"began 100,100", "moved 200,150", "ended 200,150", "began 50,60", "ended 50,60"}},
        {"focus lost while a finger drags",
         1024,
         768,
         {fingerDown(4, 0.5f, 0.5f), window(SDL_WINDOWEVENT_FOCUS_LOST),
          fingerMove(4, 0.25f, 0.25f), fingerUp(4, 0.25f, 0.25f)},
         {"began 512,384", "ended 512,384"}},
        {"focus lost with nothing down",
         1024,
         768,
         {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {}},
        // Keys: Escape and the phone's back key are the back key (6); a held key's repeats are
        // not new presses; other keys keep their SDL codes.
        {"the back key",
         1024,
         768,
         {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1),
          key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_AC_BACK),
          key(SDL_KEYUP, SDLK_AC_BACK)},
         {"key 6 down", "key 6 up", "key 6 down", "key 6 up"}},
        {"another key",
         1024,
         768,
         {key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a)},
         {"key 97 down", "key 97 up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(received(c.width, c.height, c.events), c.posted);
    }
}

}  // namespace

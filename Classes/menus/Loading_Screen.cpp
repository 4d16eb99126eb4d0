#include "menus/Loading_Screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frame/CanvasScale.h"
#include "frame/Navigation.h"
#include "frame/ScreenPictures.h"
#include "frame/ScreenRegistry.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "core/Director.h"
#include "scene/Sprite.h"

namespace {
// This screen writes its positions on a 768 x 1024 grid, stretched onto the canvas.
constexpr float kGridWidth = 768;
constexpr float kGridHeight = 1024;
constexpr float kHomeAfterSeconds = 10.0f;

struct Drift {
    const char* image;
    float startX, startY;
    float endX, endY;
};

// Clouds drift across in 12 s, then jump back to their start.
constexpr float kCloudSeconds = 12.0f;
constexpr Drift kClouds[] = {
    {"Cloud-1.png", 1000, 680, -200, 680},
    {"Cloud-2.png", -384, 830, 850, 830},
    {"Cloud-3.png", 1000, 950, -200, 950},
};

struct Tree {
    const char* image;
    float x, y;
    float firstAngle, secondAngle;  ///< degrees, clockwise
};

constexpr Tree kTrees[] = {
    {"Tree-1.png", 252.216034f, 108.498505f, -2, 2},
    {"Tree-2.png", 396.978241f, 135.454239f, 2, -2},
    {"Tree-3.png", 528.761841f, 133.45752f, -2, 2},
};

struct Bird {
    float startX, startY;
    float endX, endY;
    float seconds;
    float returnX, returnY;  ///< where every later crossing starts
};

constexpr Bird kBirds[] = {
    {-30, 650.772095f, 770, 940, 5.0f, -210, 650},
    {-120, 700.772095f, 770, 740, 5.5f, -30, 650},
    {-210, 500.772095f, 770, 840, 6.0f, -120, 650},
};
constexpr float kJumpBackSeconds = 0.1f;

std::vector<std::string> numberedFrames(const char* pattern, int first, int last) {
    std::vector<std::string> files;
    for (int i = first; i <= last; ++i) files.push_back(bw::format(pattern, i));
    return files;
}

bw::Action* animateForever(const std::vector<std::string>& files, float secondsPerFrame) {
    return bw::RepeatForever::create(
        bw::Animate::create(bw::Animation::create(files, secondsPerFrame)));
}
}  // namespace

bw::Vec2 Loading_Screen::grid(float x, float y) const {
    return bw::Vec2(win_width / kGridWidth * x, win_height / kGridHeight * y);
}

bw::Sprite* Loading_Screen::addSprite(const char* file, float x, float y) {
    bw::Sprite* sprite = bw::Sprite::create(file);
    sprite->setPosition(grid(x, y));
    sprite->setScale(scale_x, scale_y);
    addChild(sprite);
    return sprite;
}

bool Loading_Screen::init() {
    if (!initFrame()) return false;
    enableKeyInput();
    // The home screen after the loading screen finds its pictures ready.
    prefetchScreens({"Main_Screen"});

    bw::Size size = bw::Director::getInstance()->getWinSize();
    win_width = size.width;
    win_height = size.height;
    scale_x = CanvasScale::current().x;
    scale_y = CanvasScale::current().y;

    background = addSprite("Loading_Background.png", 384, 512);

    bw::Sprite** clouds[] = {&cloud1, &cloud2, &cloud3};
    for (int i = 0; i < 3; ++i) {
        const Drift& c = kClouds[i];
        bw::Sprite* cloud = addSprite(c.image, c.startX, c.startY);
        cloud->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::MoveTo::create(kCloudSeconds, grid(c.endX, c.endY)), bw::Hide::create(),
            bw::MoveTo::create(kJumpBackSeconds, grid(c.startX, c.startY)), bw::Show::create(),
            nullptr)));
        *clouds[i] = cloud;
    }

    bw::Sprite** trees[] = {&tree1, &tree2, &tree3};
    for (int i = 0; i < 3; ++i) {
        const Tree& t = kTrees[i];
        bw::Sprite* tree = addSprite(t.image, t.x, t.y);
        tree->setAnchorPoint(bw::Vec2(0.5f, 0));  // rocks about its foot
        tree->runAction(bw::RepeatForever::create(
            bw::Sequence::create(bw::RotateTo::create(1.0f, t.firstAngle),
                                 bw::RotateTo::create(1.0f, t.secondAngle), nullptr)));
        *trees[i] = tree;
    }

    bw::Sprite** birds[] = {&bird1, &bird2, &bird3};
    const std::vector<std::string> wings = numberedFrames("Bird-%d.png", 1, 5);
    for (int i = 0; i < 3; ++i) {
        const Bird& b = kBirds[i];
        bw::Sprite* bird = addSprite("Bird-1.png", b.startX, b.startY);
        bird->runAction(bw::RepeatForever::create(bw::Sequence::create(
            bw::MoveTo::create(b.seconds, grid(b.endX, b.endY)), bw::Hide::create(),
            bw::MoveTo::create(kJumpBackSeconds, grid(b.returnX, b.returnY)), bw::Show::create(),
            nullptr)));
        bird->runAction(animateForever(wings, 0.2f));
        *birds[i] = bird;
    }

    // The title waits above the window, drops in from 2 s to 4 s and rocks all the while.
    title = addSprite("Loding_Salon_Title.png", 384, 1500);
    title->runAction(bw::Sequence::create(bw::DelayTime::create(2.0f),
                                          bw::MoveTo::create(2.0f, grid(384, 800)), nullptr));
    title->runAction(bw::RepeatForever::create(bw::Sequence::create(
        bw::RotateTo::create(1.0f, 5), bw::RotateTo::create(1.0f, -5), nullptr)));

    // The loading picture grows in from 3 s to 6 s.
    loading_picture = addSprite("Loading-1.png", 384, 480);
    loading_picture->setScale(0);
    loading_picture->runAction(bw::Sequence::create(
        bw::DelayTime::create(3.0f), bw::ScaleTo::create(3.0f, (scale_x + scale_y) / 2), nullptr));
    loading_picture->runAction(animateForever(numberedFrames("Loading-%d.png", 1, 4), 0.5f));

    boy = addSprite("boy1.png", 800, 175.552643f);
    boy->runAction(bw::MoveTo::create(2.0f, grid(642.574829f, 230.552643f)));
    boy->runAction(animateForever(numberedFrames("boy%d.png", 1, 10), 0.5f));

    girl = addSprite("girl1.png", -200, 175.552643f);
    girl->runAction(bw::Sequence::create(bw::DelayTime::create(2.0f),
                                         bw::MoveTo::create(2.0f, grid(135.414459f, 230.552643f)),
                                         nullptr));
    girl->runAction(animateForever(numberedFrames("girl%d.png", 1, 10), 0.5f));

    scheduleOnce([this](float dt) { Replace_scene(dt); }, kHomeAfterSeconds, "Replace_scene");

    addTouchListener();
    enableKeyInput();
    startVerticalFit();
    return true;
}

void Loading_Screen::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logTouchXY(canvasPoint(touch));
}

void Loading_Screen::Replace_scene(float) {
    replaceWithScreen("Main_Screen");
}

BW_REGISTER_SCREEN(Loading_Screen);

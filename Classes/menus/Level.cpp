#include "menus/Level.h"

#include "app/Globals.h"
#include "frame/CanvasScale.h"
#include "frame/Navigation.h"
#include "frame/ScreenRegistry.h"

#include "action/Actions.h"
#include "core/Director.h"
#include "scene/Sprite.h"

namespace {

constexpr float kRouteDelay = 0.1f;

// Eight levels, each ending with the board game, which starts a new train and so the next
// level; after level 8 the progression starts again at level 1.
constexpr LevelRoute kRoutes[] = {
    {1, 1, "Count_toys", 1, 2},    {1, 2, "Bigger_smaller", 1, 3}, {1, 3, "Make_Pair", 1, 4},
    {1, 4, "Make_Pair", 1, 5},     {1, 5, "Board_view", 2, 1},  //
    {2, 1, "Make_Pair", 2, 2},     {2, 2, "Board_view", 3, 1},     {3, 1, "Make_Pair", 3, 2},
    {3, 2, "Board_view", 4, 1},    {4, 1, "Make_Pair", 4, 2},      {4, 2, "Correct_Color", 4, 3},
    {4, 3, "Correct_shape", 4, 4}, {4, 4, "Make_Pair", 4, 5},      {4, 5, "Board_view", 5, 1},  //
    {5, 1, "Make_Pair", 5, 2},     {5, 2, "Correct_Color", 5, 3},  {5, 3, "Correct_shape", 5, 4},
    {5, 4, "Make_Pair", 5, 5},     {5, 5, "Board_view", 6, 1},  //
    {6, 1, "Make_Pair", 6, 2},     {6, 2, "Board_view", 7, 1},     {7, 1, "StartWith_Latter", 7, 2},
    {7, 2, "Jigsaw_puzzle", 7, 3}, {7, 3, "Make_Pair", 7, 4},      {7, 4, "Make_Pair", 7, 5},
    {7, 5, "Board_view", 8, 1},  //
    {8, 1, "Make_Pair", 8, 2},     {8, 2, "Count_toys", 8, 3},     {8, 3, "Jigsaw_puzzle", 8, 4},
    {8, 4, "Correct_shape", 8, 5}, {8, 5, "Board_view", 1, 1},
};

}  // namespace

const LevelRoute* Level::routes(int* count) {
    if (count) *count = static_cast<int>(sizeof kRoutes / sizeof kRoutes[0]);
    return kRoutes;
}

const LevelRoute* Level::routeFor(int stack, int no) {
    for (const LevelRoute& route : kRoutes)
        if (route.stack == stack && route.no == no) return &route;
    return nullptr;
}

bool Level::init() {
    if (!initFrame()) return false;
    CanvasScale canvas = CanvasScale::current();
    bg_sprite = bw::Sprite::create("TrainView_Train_view_Bg.png");
    bg_sprite->setPosition(bw::Vec2(512 * canvas.x, 384 * canvas.y));
    bg_sprite->setScale(canvas.x, canvas.y);
    addChild(bg_sprite);

    runAction(bw::Sequence::create(bw::DelayTime::create(kRouteDelay),
                                   bw::CallFunc::create([this] { go_to_playarea(); }), nullptr));

    addTouchListener();
    enableKeyInput();
    return true;
}

void Level::go_to_playarea() {
    const LevelRoute* route = routeFor(level_stack, level_no);
    if (!route) return;
    // Stored first: the next game's build may read the new level (the make-pair game does).
    level_stack = route->newStack;
    level_no = route->newNo;
    replaceWithScreen(route->next);
}

void Level::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLineAndAdvance("image_garbauge", canvasPoint(touch));
}

BW_REGISTER_SCREEN(Level);

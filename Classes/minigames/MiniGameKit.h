#pragma once
// Small pieces the mini-games share: placing a sprite on the canvas (shown or hidden), the train
// shown with a game, the shuffled order of the slots, and the answer states of the toys a child
// touches.

#include <cstdint>
#include <string>
#include <vector>

#include "frame/CanvasScale.h"
#include "frame/ScreenFrame.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/Sprite.h"

class Train_view;

namespace minigame {

/// The z-order of the finished train in front of a mini-game's play field.
constexpr int kTrainInFrontZ = 50000;

/// A new train layer (Train_view; the finished train while is_trainview_complete is true),
/// kept in `global`, at (0, 0), added to `parent` at z-order `z`.
void embedTrain(bw::Node* parent, Train_view*& global, int z = kTrainInFrontZ);

/// A sprite of `file` at design point `at` (scaled to the window), scale (sx, sy), added to
/// `parent` at z-order `z`.
inline bw::Sprite* addSprite(bw::Node* parent, const std::string& file, bw::Vec2 at, int z,
                             float sx, float sy) {
    CanvasScale canvas = CanvasScale::current();
    bw::Sprite* sprite = bw::Sprite::create(file);
    sprite->setPosition(canvas.x * at.x, canvas.y * at.y);
    sprite->setScale(sx, sy);
    parent->addChild(sprite, z);
    return sprite;
}

/// A hidden sprite of `file` on the centre of the canvas, `scale` x the canvas scale, added to
/// `parent` at z-order `z`.
inline bw::Sprite* addHiddenSprite(bw::Node* parent, const std::string& file, int z,
                                   float scale = 1) {
    CanvasScale canvas = CanvasScale::current();
    bw::Sprite* sprite =
        addSprite(parent, file, bw::Vec2(512, 384), z, scale * canvas.x, scale * canvas.y);
    sprite->setVisible(false);
    return sprite;
}

/// The answer state of a toy to touch is its opacity: still answerable, the right one once
/// touched (it still looks solid), the others once the question is answered.
constexpr uint8_t kAnswerable = 255;
constexpr uint8_t kRightOne = 254;
constexpr uint8_t kOthers = 150;

/// Calls `answer(i)` for every toy i of `toys`[1..count] that is under `p` (in the toys'
/// parent's points) and still answerable, in index order, without stopping at a hit: an
/// answer may change the state of the toys after it.
template <class Answer>
void answerEachUnder(bw::Sprite* const* toys, int count, bw::Vec2 p, Answer answer) {
    for (int i = 1; i <= count; ++i)
        if (toys[i]->getBoundingBox().containsPoint(p) && toys[i]->getOpacity() == kAnswerable)
            answer(i);
}

/// A random order of 1..n: draws randomOneTo(n) and keeps each number not drawn before,
/// until all n are in. Each kept number is printed to standard output.
inline std::vector<int> shuffledOrder(int n) {
    std::vector<int> order;
    while (static_cast<int>(order.size()) < n) {
        const int r = bw::randomOneTo(n);
        if (ScreenFrame::checkInList(order, r)) continue;
        order.push_back(r);
        bw::printStdout("%d\n", r);
    }
    return order;
}

}  // namespace minigame

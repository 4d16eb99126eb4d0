#include "frame/HintHand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace hint {
namespace {

// The sides the hand may come from, in the order they are tried, as its turn (degrees
// clockwise from upright): below, right, left, the lower corners, above, the upper corners. The
// finger points back at what it shows. A hand from the side or above is tilted a little off
// the square: it looks more like a hand, and SDL's software renderer draws a picture turned by
// a right angle as an unturned, stretched copy.
constexpr float kSideTurns[] = {0, -80, 80, -45, 45, 170, -135, 135};
struct Side {
    bw::Vec2 body;
    float rotation;
};

// Where the fingertip sits from the middle toward the hand, as a share of the way to the edge:
// a little way in, so that the hand hides little of what it shows, then on the edge (the hand
// wholly beside it), then the middle.
constexpr float kInsets[] = {0.5f, 1.0f, 0.0f};
// Along the edge of what it shows, as a share of its half size; then smaller sizes of the hand.
constexpr float kSlides[] = {0, 0.4f, -0.4f, 0.8f, -0.8f};
constexpr float kScales[] = {1.0f, 0.8f, 0.65f, 0.5f};
// The fingertip is never further in than this from the edge nearest the hand (points).
constexpr float kFingerIn = 45;

float overlap(const bw::Rect& a, const bw::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

// What a box of the hand covers that it must not: outside the canvas counts four times over.
float cost(const bw::Rect& box, const std::vector<bw::Rect>& keepClear) {
    const bw::Size win = bw::Director::getInstance()->getWinSize();
    const bw::Rect canvas(0, 0, win.width, win.height);
    float c = 4 * (box.size.width * box.size.height - overlap(box, canvas));
    for (const bw::Rect& r : keepClear) c += overlap(box, r);
    return c;
}

// Every pose, in the order of preference: the full size first, each side, slid along it.
std::vector<HandPose> candidates(bw::Size shown) {
    std::vector<HandPose> out;
    for (float scale : kScales) {
        for (float inset : kInsets) {
            for (float turn : kSideTurns) {
                const float radians = turn * 3.14159265f / 180;
                // Where the body lies from what it shows: opposite the way the finger points.
                const bw::Vec2 toward(std::sin(radians), std::cos(radians));
                const Side side{-toward, turn};
                const bw::Vec2 across(-side.body.y, side.body.x);
                // Half the size of what is shown along the hand's way and across it.
                const float halfAlong =
                    (std::fabs(side.body.x) * shown.width + std::fabs(side.body.y) * shown.height) /
                    2;
                const float halfAcross =
                    (std::fabs(across.x) * shown.width + std::fabs(across.y) * shown.height) / 2;
                const float in = std::max(inset * halfAlong, halfAlong - kFingerIn);
                for (float slide : kSlides) {
                    if (slide != 0 && halfAcross <= 0) continue;
                    HandPose pose;
                    pose.offset =
                        side.body * (inset == 0 ? 0.0f : in) + across * (slide * halfAcross);
                    pose.toward = -side.body;
                    pose.rotation = side.rotation;
                    pose.scale = scale;
                    out.push_back(pose);
                }
            }
        }
    }
    return out;
}

}  // namespace

HandPose placeHand(bw::Sprite* hand, const std::vector<bw::Vec2>& rests, bw::Size shown,
                   const std::vector<bw::Rect>& keepClear) {
    // What a pose covers, at every rest and nodded there.
    auto costOf = [&](const HandPose& pose) {
        hand->setRotation(pose.rotation);
        hand->setScale(pose.scale);
        float c = 0;
        for (const bw::Vec2& rest : rests) {
            for (float nod : {0.0f, kNodPoints}) {
                hand->setPosition(rest + pose.offset + pose.toward * nod);
                c += cost(hand->getBoundingBoxOnCanvas(), keepClear);
            }
        }
        return c;
    };
    // The first free pose in the order of preference, else the one that covers least.
    auto choose = [&] {
        HandPose best;
        float bestCost = std::numeric_limits<float>::max();
        for (const HandPose& pose : candidates(shown)) {
            const float c = costOf(pose);
            if (c <= 0) return pose;
            if (c < bestCost) {
                bestCost = c;
                best = pose;
            }
        }
        return best;
    };
    const HandPose pose = choose();
    hand->setRotation(pose.rotation);
    hand->setScale(pose.scale);
    if (!rests.empty()) hand->setPosition(rests.front() + pose.offset);
    return pose;
}

namespace {
void addButtons(const bw::Node* node, std::vector<bw::Rect>& out) {
    for (const bw::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<const bw::Menu*>(child)) {
            for (const bw::Node* item : child->getChildren())
                if (item->isVisible()) out.push_back(item->getBoundingBoxOnCanvas());
            continue;
        }
        addButtons(child, out);
    }
}
}  // namespace

std::vector<bw::Rect> touchableBoxes(const bw::Node* screen,
                                     const std::vector<const bw::Node*>& items,
                                     const bw::Node* except) {
    std::vector<bw::Rect> out;
    for (const bw::Node* item : items)
        if (item && item != except && item->isVisible())
            out.push_back(item->getBoundingBoxOnCanvas());
    if (screen) addButtons(screen, out);
    return out;
}

}  // namespace hint

#pragma once
// Where the hint's pointing hand rests: beside what it shows, on a side where it covers nothing
// else the child can touch, and wholly on the canvas. The hand comes from below when that side
// is free, else from the right, the left or above; slid along the edge of what it shows or made
// a little smaller when no side is free at full size.

#include <vector>

#include "base/Types.h"

namespace bw {
class Node;
class Sprite;
}  // namespace bw

namespace hint {

/// How the hand sits against what it shows.
struct HandPose {
    bw::Vec2 offset;        ///< the fingertip from the middle of what it shows (parent points)
    bw::Vec2 toward{0, 1};  ///< the way the finger points (unit): the hand nods along it
    float rotation = 0;     ///< degrees clockwise; 0 = upright, finger up
    float scale = 1;
};

/// How far the hand nods toward what it shows (points).
constexpr float kNodPoints = 12;

/// Chooses the pose of `hand` (anchored at its fingertip; its parent's points are the ones of
/// `rests`): `rests` are where the middle of what it shows sits (one place, or a drag's start and
/// end), `shown` its size there (zero for a bare point). The hand at each rest, and nodded, keeps
/// off every box of `keepClear` (canvas points) and inside the canvas; when no pose does, the one
/// that covers least. The hand is left posed at the first rest.
HandPose placeHand(bw::Sprite* hand, const std::vector<bw::Vec2>& rests, bw::Size shown,
                   const std::vector<bw::Rect>& keepClear);

/// The canvas boxes of what a child can touch on `screen` besides `except`: `items`, and every
/// visible button of every menu in the screen (the level button, the home button).
std::vector<bw::Rect> touchableBoxes(const bw::Node* screen,
                                     const std::vector<const bw::Node*>& items,
                                     const bw::Node* except);

}  // namespace hint

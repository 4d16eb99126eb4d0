#pragma once
// A scene prepared for a pattern game: background, five clouds and five pattern pieces on one
// point, and three different toy numbers drawn, with the level button and the back key. It has
// no rule of play yet: touches change nothing and it never hands over by itself. No route of
// the level progression and no menu leads here; only its factory builds it.

#include "minigames/MiniGame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Complete_Pattern : public MiniGame {
public:
    Complete_Pattern() : MiniGame("Complete_Pattern") {}

    /// A new scene holding the prepared pattern screen.
    static bw::Scene* createScene() { return createSceneWith<Complete_Pattern>(); }
    /// Builds the background, clouds and pieces, draws the toy numbers, level button, input.
    bool init() override;
    /// Writes the position log line of the touch and advances temp.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    /// Clouds and pieces for a pattern kind: 5 for kinds 1 and 2, 6 for kinds 3 and 4.
    static int piecesForKind(int kind);

    bw::Sprite* cloud_sprite[500] = {};  ///< [1..piece_count]
    bw::Sprite* piece_sprite[500] = {};  ///< [1..piece_count]
    int pattern_kind = 0;                ///< always 2 for now
    int piece_count = 0;
    int pattern_toy[500] = {};  ///< [1..3]: pairwise different toy numbers 1..5
};

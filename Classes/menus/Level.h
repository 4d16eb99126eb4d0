#pragma once
// The level progression: shown for 0.1 s between two games, it looks up the current level and
// step in the routing table, advances them and replaces itself with the game of that step.

#include "frame/ScreenFrame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

/// One step of the progression: at (level_stack, level_no) the next screen is `next`, and the
/// progression moves on to (newStack, newNo).
struct LevelRoute {
    int stack;
    int no;
    const char* next;
    int newStack;
    int newNo;
};

class Level : public ScreenFrame {
public:
    static Level* create() { return createLayer<Level>(); }
    static bw::Scene* createScene() { return createSceneWith<Level>(); }

    Level() : ScreenFrame("Level") {}
    bool init() override;

    /// Applies the routing table once: stores the next level and step, then replaces the
    /// running scene with the routed game. A pair that is not in the table changes nothing.
    void go_to_playarea();

    /// The route of (stack, no), or nullptr when the pair is not in the table.
    static const LevelRoute* routeFor(int stack, int no);
    /// Every row of the routing table, in order.
    static const LevelRoute* routes(int* count);

    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    bw::Sprite* bg_sprite = nullptr;
};

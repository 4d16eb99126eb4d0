#pragma once
// The jigsaw: a toy cut into three parts is shown assembled on its board, then the parts fly
// to scattered places on the left; the child drags each back onto its place. A part dropped
// near its own place snaps in with a celebration and the long bounce; one dropped anywhere
// else jumps back. With the third part in, the complete toy rides off in the next wagon.

#include "minigames/MiniGame.h"

#include "base/Types.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Jigsaw_puzzle : public MiniGame {
public:
    Jigsaw_puzzle() : MiniGame("Jigsaw_puzzle") {}

    /// A new scene holding one puzzle.
    static bw::Scene* createScene() { return createSceneWith<Jigsaw_puzzle>(); }
    /// Builds the puzzle: train in front, background, title, the board of a random toy, its
    /// parts on their places (scattered after 0.5 s), the drop probe, level button, input.
    bool init() override;

    /// Picks the lowest-numbered movable part under the touch. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// The dragged part and the probe follow the finger.
    void onTouchMoved(bw::Touch* touch, bw::Event* event) override;
    /// Drops the dragged part: onto its own marker it snaps in, elsewhere it jumps back.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;
    /// A drag the system takes away counts as a miss: the part goes back to its scattered place.
    void onTouchCancelled(bw::Touch* touch, bw::Event* event) override;

    /// The place of part `part` (1..3) of toy `toy` (1..2) on the canvas: X times the
    /// horizontal canvas factor, Y as it stands.
    static bw::Vec2 targetOf(int toy, int part);

    static constexpr int kToys = 2;
    static constexpr int kParts = 3;

    bw::Sprite* part_sprite[500] = {};    ///< [1..part_count], tag i
    bw::Sprite* marker_sprite[500] = {};  ///< [1..part_count], hidden, on part i's place
    bw::Vec2 start_pos[500] = {};         ///< [1..part_count]: scattered place of part i
    bw::Sprite* board_sprite = nullptr;
    int pattern_no = 0;           ///< which toy, 1..2
    int part_count = 0;           ///< 3
    bool part_movable[500] = {};  ///< [1..part_count]: part i may still be dragged
    bool dragging = false;
    int dragged_part = 0;
    int placed_count = 0;

private:
    /// Part i is in: celebration at the board, input off, counted; the snap and the long
    /// bounce bring input back after 1.8 s; the third one loads the train.
    void placePart(int i);
    /// Loading the train with the complete toy; this screen hands over after 2 s (6 s when
    /// the fourth wagon makes the train leave).
    void loadTrainWithToy();
};

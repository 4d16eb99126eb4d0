#pragma once
// The matching game: four blank pieces (shuffled, top row) and their four coloured pieces (in
// order, below) from one of five picture sets, used in turn. The child drags each coloured
// piece onto its blank; a right drop snaps, spins and shrinks both away. In levels 2, 3 and 6
// every pair loads a toy into the train in front; elsewhere only the last pair does.

#include "minigames/MiniGame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Make_Pair : public MiniGame {
public:
    Make_Pair() : MiniGame("Make_Pair") {}

    /// A new scene holding one matching game.
    static bw::Scene* createScene() { return createSceneWith<Make_Pair>(); }
    /// Builds the game with the next picture set: train in front, title, blanks, pieces.
    bool init() override;

    /// Picks up the coloured piece under the touch. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Moves the picked piece and the drop probe with the finger.
    void onTouchMoved(bw::Touch* touch, bw::Event* event) override;
    /// Judges the drop against the piece's own blank.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    /// True in the levels (2, 3 and 6) where every pair loads a toy into the train.
    static bool loadsEveryPair(int level);

    bw::Sprite* blank_piece[500] = {};  ///< [1..4], tag i
    bw::Sprite* color_piece[500] = {};  ///< [1..4], tag i
    float home_x = 0, home_y = 0;       ///< where the dragged piece was picked up
    int no_of_pairs = 0;                ///< 4
    bool dragging = false;
    int selected_piece = 0;  ///< index of the dragged piece
    int matched_count = 0;   ///< pairs made so far

private:
    void rightDrop();
    /// Stores the coloured piece's picture for the current wagon and shows the blank in it.
    void loadPair();
};

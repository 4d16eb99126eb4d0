#pragma once
// The reward board that closes every level: a girl beside a display board, four toys offered in
// a row. The child drags one toy onto the board, where it stays for good (stored); then the
// next level's train game starts. The train's load is emptied here, and a full train game
// waits behind the scene.

#include <vector>

#include "frame/ScreenFrame.h"

namespace bw {
class PictureCache;
class Scene;
class Sprite;
}  // namespace bw

class Board_view : public ScreenFrame {
public:
    Board_view() : ScreenFrame("Board_view") {}

    /// A new scene holding the board.
    static bw::Scene* createScene() { return createSceneWith<Board_view>(); }
    /// Builds the board: advertisement, the train game behind, the train emptied, scenery,
    /// every stored board toy, four offered toys.
    bool init() override;

    /// Picks up the offered toy under the touch. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Moves the dragged picture and the drop probe with the finger.
    void onTouchMoved(bw::Touch* touch, bw::Event* event) override;
    /// Places the toy when the probe overlaps the board and the finger ends above Y 230.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;
    /// Hands over to a new train game (the next level), without a transition.
    void GoTo_PlayArea() override;

    /// The drop must end higher than this (canvas points): a tap in the row never places.
    static constexpr float kLowestDropY = 230;

    /// The background, the board and the toys on it, drawn as one picture (their parent).
    bw::PictureCache* board_picture = nullptr;
    bw::Sprite* bg_sprite = nullptr;
    bw::Sprite* board = nullptr;
    bw::Sprite* new_toy[500] = {};      ///< [1..4]: the offered toys
    bw::Sprite* rate_sprite = nullptr;  ///< hidden drop probe, follows the finger
    bw::Sprite* drag_image = nullptr;   ///< the picture under the finger
    int toy_number[500] = {};           ///< [1..4]: picture number 1..21 of offered toy i
    int no_of_toys = 0;                 ///< 4
    bool dragging = false;
    int selected_toy = 0;
    /// [1.._no_of_toy_Board]: the toys already on the board; entry 0 stays empty. It grows
    /// with the board: there is no limit to the toys a child may keep. A toy that toys placed
    /// after it cover completely is nullptr: it would show nothing, so it is not drawn.
    std::vector<bw::Sprite*> board_toy;
    /// Off: every stored toy is drawn, hidden or not (tests compare the two boards).
    static bool leavesOutHiddenToys;
    /// Off: the board's picture is neither kept in the data folder nor started from there.
    static bool keepsPicture;
    bw::Sprite* grass = nullptr;
    bw::Sprite* board_stand = nullptr;
    bw::Sprite* girl = nullptr;

private:
    void placeToy();
};

#pragma once
// The train game that opens every level: the child drags small coloured wagons onto the four
// white wagons of the train; the full train drives off and the level progression takes over.
// Built while is_trainview_complete is true, the same layer is the finished train (colours and
// toys, touches ignored) that every mini-game shows in front of its play field. The board keeps
// a whole train game hidden behind it, asleep until the board hands over to a new one.

#include "frame/ScreenFrame.h"
#include "train/TrainBuilder.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Train_view : public ScreenFrame, public TrainParts {
public:
    static Train_view* create() { return createLayer<Train_view>(); }
    static bw::Scene* createScene() { return createSceneWith<Train_view>(); }

    Train_view() : ScreenFrame("Train_view") {}
    bool init() override;

    /// Builds the track, the train (TrainParts) and the driver on this layer. The argument is
    /// not used.
    void create_train(float);
    /// Builds the driver from Character_no on loco_sprite. The argument is not used.
    void create_character(float);

    /// A train hidden behind another screen takes no touch, and its level button and back key
    /// do nothing: the child cannot colour wagons it does not see.
    void setHiddenBehind(bool hidden);
    bool isHiddenBehind() const { return hidden_behind; }

    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    void onTouchMoved(bw::Touch* touch, bw::Event* event) override;
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;
    void onKeyReleased(bw::KeyCode code, bw::Event* event) override;

    /// Background (game mode only).
    bw::Sprite* bg_sprite = nullptr;
    /// [1..12]: the colour choices (game mode only).
    bw::Sprite* small_wagon[100] = {};
    /// Hidden probe that follows the finger while it moves; its box is tested against the
    /// wagons' drop areas when the finger is lifted.
    bw::Sprite* rate_sprite = nullptr;
    /// The picture under the finger while a colour is dragged.
    bw::Sprite* drag_image = nullptr;
    bool dragging = false;
    /// Number (1..12) of the small wagon picked last.
    int selected_colour = 0;
    /// [1..4]: wagon N is still white and accepts a colour.
    bool wagon_free[500] = {};
    /// Wagons coloured so far, 0..4.
    int coloured_count = 0;
    /// Hidden behind another screen (setHiddenBehind).
    bool hidden_behind = false;

private:
    void addColourChoices();
    /// The spoken instruction and the hints of the train game (Instructions.h).
    void addInstructions();
    /// Gives wagon `n` the picked colour; the fourth one sends the train away.
    void colourWagon(int n);
};

#pragma once
// The size game: four toys in a row, one drawn at half size (smaller mode) or one and a half
// times the size (bigger mode); the title asks for that toy. A wrong toy wobbles; the right one
// bounces, the others dim, and it rides off in the next wagon of the train in front.

#include "minigames/MiniGame.h"

namespace bw {
class Scene;
class Sprite;
}  // namespace bw

class Bigger_smaller : public MiniGame {
public:
    Bigger_smaller() : MiniGame("Bigger_smaller") {}

    /// A new scene holding one size game.
    static bw::Scene* createScene() { return createSceneWith<Bigger_smaller>(); }
    /// Builds the game: train in front, background, title of the mode, four toys shuffled.
    bool init() override;

    /// Judges every answerable toy (opacity 255) under the touch. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Writes the position log line of the touch.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    static constexpr int kSmallerMode = 1;
    static constexpr int kBiggerMode = 2;

    bw::Sprite* toy_image[500] = {};  ///< [1..4], tag i
    int target_toy = 0;               ///< 1..4: the toy drawn at another size, the right answer
    int toy_mode = 0;                 ///< kSmallerMode or kBiggerMode
    int no_of_toys = 0;               ///< 4

private:
    void rightAnswer(int i);
    void wrongAnswer(int i);
};

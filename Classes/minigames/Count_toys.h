#pragma once
// The counting game: three to ten toys stand on toy boxes in shuffled slots; every touch on a
// fresh toy counts it aloud, shows the running number and dims the toy. When every toy is
// counted, the last one counted rides off in the next wagon of the train in front.

#include "minigames/MiniGame.h"

namespace bw {
class Label;
class Scene;
class Sprite;
}  // namespace bw

class Count_toys : public MiniGame {
public:
    Count_toys() : MiniGame("Count_toys") {}

    /// A new scene holding one counting game.
    static bw::Scene* createScene() { return createSceneWith<Count_toys>(); }
    /// Builds the game: train in front, background, title, toys in shuffled slots, number box.
    bool init() override;

    /// Counts every fresh toy (opacity 255) under the touch. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Writes the position log line of the touch.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    bw::Sprite* toy_box[500] = {};    ///< [1..no_of_toys]: the box under toy i
    bw::Sprite* toy_image[500] = {};  ///< [1..no_of_toys]: "Toy_Count_%d.png" with i
    bw::Sprite* num_box = nullptr;    ///< hidden until the first toy is counted
    bw::Label* num_label = nullptr;
    int no_of_toys = 0;  ///< 3..10
    int count_no = 0;    ///< toys counted so far

private:
    void countToy(int i);
};

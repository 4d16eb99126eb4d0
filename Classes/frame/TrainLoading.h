#pragma once
// The helpers of a right answer in a mini-game: the success bounce of the touched item, and
// loading the won toy into the next wagon of the train that stands in front of the game, then
// handing over to the level progression.

#include <string>

namespace bw {
class FiniteTimeAction;
class Sprite;
}  // namespace bw

class ScreenFrame;
class Train_view;

/// The success bounce: together over 0.5 s rotate by 360, scale to 0.8 x average scale and
/// hop 10 up; then hop 10 down in 3 jumps over 0.5 s; [then scale to 0 over 0.8 s when
/// `shrinkAway`]; then input back on (unless `withInputBack` is false).
bw::FiniteTimeAction* successBounce(bool shrinkAway = false, bool withInputBack = true);
/// train_toy += 1, 5 becomes 1; returns the new value.
int advanceTrainToy();
/// Stores `image` as the toy of wagon `wagon` and shows `picture`'s texture in that wagon's
/// seat of `train`.
void putToyInWagon(Train_view* train, int wagon, const std::string& image, bw::Sprite* picture);
/// The full train leaves (delay 1 s, move to (-1100, 0) over 5 s, then the screen's
/// GoTo_PlayArea), or, when `trainLeaves` is false, `screen` hands over after a delay of 1 s.
void handOver(ScreenFrame& screen, Train_view* train, bool trainLeaves);
/// Loading the train with a won toy: advance train_toy, hand over (the train leaves with its
/// fourth toy), store the picture's name and show it in the wagon.
void loadTheTrain(ScreenFrame& screen, Train_view* train, bw::Sprite* winner,
                  const std::string& image);

#pragma once
// The base of the mini-games: what every one of them holds (the background, the title box and
// its prompt, the two hidden sprites) and the steps their builds share. A game calls these
// steps in its own build, in its own order, and says only how it differs.

#include <functional>
#include <string>

#include "frame/Instructions.h"
#include "frame/ScreenFrame.h"

namespace bw {
class Label;
class Sprite;
}  // namespace bw

class MiniGame : public ScreenFrame {
public:
    bw::Sprite* bg_sprite = nullptr;
    /// Hidden; the drag games move it under the finger as the drop probe.
    bw::Sprite* rate_sprite = nullptr;
    bw::Sprite* pattern_sprite = nullptr;  ///< hidden, never shown
    bw::Sprite* name_box = nullptr;        ///< the title box (none on the pattern screen)
    bw::Label* prompt_label = nullptr;     ///< the prompt on the title box

protected:
    explicit MiniGame(const char* className) : ScreenFrame(className) {}

    /// The title: name_box ("Correct_shape_Name_box.png" at (512, 700), 1.2 x the canvas scale
    /// across), then prompt_label on it (`prompt`, "Marker Felt.ttf" size 50, yellow, centred);
    /// both at z-order 0.
    void addTitle(const std::string& prompt);

    /// rate_sprite: "Setting_Rate-Us.png", hidden on the centre at `scale` x the canvas scale,
    /// z-order `z`.
    void addRateSprite(int z, float scale = kRateScale);
    /// pattern_sprite: "Complete_toy_Pattern_2.png", hidden on the centre at the canvas scale,
    /// z-order `z`.
    void addPatternSprite(int z);
    /// The rate sprite, then the pattern sprite, both at z-order `z`.
    void addHiddenSprites(int z, float rateScale = kRateScale);
    /// The end of the build: the level button, the touch listener, key input on, and the
    /// vertical fit started.
    void finishBuild();
    /// What the game tells a child who cannot read (Instructions.h): its spoken instruction
    /// `line` and the way its hints show; a tap on the title box repeats the line.
    void addInstructions(std::function<std::string()> line, std::function<bool(HintWay&)> way);

private:
    static constexpr float kRateScale = 0.5f;
};

#include "minigames/MiniGame.h"

#include <utility>

#include "minigames/MiniGameKit.h"

#include "scene/Label.h"
#include "scene/Sprite.h"

namespace {
constexpr int kTitleZ = 0;
const bw::Vec2 kTitleAt(512, 700);
constexpr float kNameBoxWidth = 1.2f;  // times the horizontal canvas scale
}  // namespace

void MiniGame::addTitle(const std::string& prompt) {
    const CanvasScale canvas = CanvasScale::current();
    name_box = minigame::addSprite(this, "Correct_shape_Name_box.png", kTitleAt, kTitleZ,
                                   kNameBoxWidth * canvas.x, canvas.y);
    prompt_label = bw::Label::createWithTTF(prompt, "Marker Felt.ttf", 50);
    prompt_label->setAlignment(bw::TextStyle::Align::Center);
    prompt_label->setTextColor(bw::Color4B(255, 255, 0, 255));
    prompt_label->setScale(canvas.x, canvas.y);
    prompt_label->setPosition(canvas.x * kTitleAt.x, canvas.y * kTitleAt.y);
    addChild(prompt_label, kTitleZ);
}

void MiniGame::addRateSprite(int z, float scale) {
    rate_sprite = minigame::addHiddenSprite(this, "Setting_Rate-Us.png", z, scale);
}

void MiniGame::addPatternSprite(int z) {
    pattern_sprite = minigame::addHiddenSprite(this, "Complete_toy_Pattern_2.png", z);
}

void MiniGame::addHiddenSprites(int z, float rateScale) {
    addRateSprite(z, rateScale);
    addPatternSprite(z);
}

void MiniGame::finishBuild() {
    addLevelButton();
    addTouchListener();
    enableKeyInput();
    startVerticalFit();
}

void MiniGame::addInstructions(std::function<std::string()> line,
                               std::function<bool(HintWay&)> way) {
    Instructions::attach(this, {std::move(line), std::move(way), name_box});
}

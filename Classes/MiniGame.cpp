#include "MiniGame.h"

#include "MiniGameKit.h"
#include "scene/Sprite.h"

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

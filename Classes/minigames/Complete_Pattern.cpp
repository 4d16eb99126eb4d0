#include "minigames/Complete_Pattern.h"

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "minigames/MiniGameKit.h"

#include "base/Log.h"
#include "base/Random.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kPieceZ = 500;
const bw::Vec2 kCentre(512, 384);

constexpr int kPatternKind = 2;
constexpr int kToysDrawn = 3;
constexpr int kToyChoices = 5;
}  // namespace

int Complete_Pattern::piecesForKind(int kind) {
    return kind == 3 || kind == 4 ? 6 : 5;
}

bool Complete_Pattern::init() {
    if (!initFrame()) return false;
    temp = 1;
    pattern_kind = kPatternKind;
    const CanvasScale canvas = CanvasScale::current();

    bg_sprite = minigame::addSprite(this, "Complete_toy_Pattern_Bg.png", kCentre, kBackZ, canvas.x,
                                    canvas.y);
    piece_count = piecesForKind(pattern_kind);
    // Where the pieces should stand belongs to the rule of play, which is not settled yet:
    // they all wait on the centre.
    for (int i = 1; i <= piece_count; ++i) {
        cloud_sprite[i] = minigame::addSprite(this, "Complete_toy_Pattern_Cloud.png", kCentre,
                                              kPieceZ, canvas.x, canvas.y);
        piece_sprite[i] = minigame::addSprite(this, "Complete_toy_Pattern_1.png", kCentre, kPieceZ,
                                              canvas.x, canvas.y);
    }

    // Each number is drawn again while it equals an earlier one; the comparisons then start
    // over with the first.
    for (int i = 1; i <= kToysDrawn; ++i) {
        pattern_toy[i] = bw::randomOneTo(kToyChoices);
        for (int k = 1; k < i; ++k) {
            if (pattern_toy[i] == pattern_toy[k]) {
                bw::log("Same Value =%d", pattern_toy[i]);
                pattern_toy[i] = bw::randomOneTo(kToyChoices);
                k = 0;
            } else {
                bw::log("Diff_Toy=%d", pattern_toy[i]);
            }
        }
    }

    addHiddenSprites(kPieceZ);
    finishBuild();
    return true;
}

void Complete_Pattern::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLineAndAdvance("piece_sprite", canvasPoint(touch));
}

BW_REGISTER_SCREEN(Complete_Pattern);

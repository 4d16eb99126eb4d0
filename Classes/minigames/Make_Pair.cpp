#include "minigames/Make_Pair.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "frame/TrainLoading.h"
#include "minigames/MiniGameKit.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Log.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kBlankZ = 100;
constexpr int kPieceZ = 500;

const bw::Vec2 kCentre(512, 384);

constexpr int kPictureSets = 5;
constexpr int kPairs = 4;
constexpr float kRowLeft = 150.502182f, kRowStep = 220;
constexpr float kBlankRowY = 564, kPieceRowY = 400;

constexpr float kSnapSeconds = 0.5f;
constexpr int kLastWagon = 4;

// Levels with no other play scene between the train game and the board.
constexpr int kEveryPairLevels[] = {2, 3, 6};

std::string pictureName(const char* kind, int set, int piece) {
    return bw::format("Makepair_pattern_%d_%s_%d.png", set, kind, piece);
}
}  // namespace

bool Make_Pair::loadsEveryPair(int level) {
    for (int l : kEveryPairLevels)
        if (l == level) return true;
    return false;
}

bool Make_Pair::init() {
    if (!initFrame()) return false;
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, train_maikePair);

    temp = 1;
    pattern_no_makepair += 1;
    if (pattern_no_makepair > kPictureSets) pattern_no_makepair = 1;
    const int set = pattern_no_makepair;

    bg_sprite =
        minigame::addSprite(this, "Makepair_pattern_1_bg.png", kCentre, kBackZ, canvas.x, canvas.y);
    no_of_pairs = kPairs;
    addTitle("Make Pair");

    for (int i = 1; i <= no_of_pairs; ++i) {
        blank_piece[i] = minigame::addSprite(this, pictureName("Blank", set, i), kCentre, kBlankZ,
                                             canvas.x, canvas.y);
        blank_piece[i]->setTag(i);
        color_piece[i] = minigame::addSprite(this, pictureName("Color", set, i), kCentre, kPieceZ,
                                             canvas.x, canvas.y);
        color_piece[i]->setTag(i);
    }

    // Only the blanks are shuffled; the coloured pieces stand in order beneath the slots.
    const std::vector<int> order = minigame::shuffledOrder(no_of_pairs);
    for (int k = 0; k < no_of_pairs; ++k) {
        const float x = canvas.x * (kRowLeft + kRowStep * k);
        blank_piece[order[k]]->setPosition(x, canvas.y * kBlankRowY);
        color_piece[k + 1]->setPosition(x, canvas.y * kPieceRowY);
    }

    addHiddenSprites(kPieceZ);
    finishBuild();
    addInstructions([] { return std::string("say_pairs.mp3"); },
                    [this](HintWay& way) {
                        // The first piece still at home goes onto its blank; a matched one has
                        // shrunk away.
                        for (int i = 1; i <= no_of_pairs; ++i) {
                            if (color_piece[i]->getScaleX() <= 0) continue;
                            way.item = color_piece[i];
                            way.to = blank_piece[i]->getPosition();
                            way.drag = true;
                            return true;
                        }
                        return false;
                    });
    return true;
}

std::vector<const bw::Node*> Make_Pair::touchableItems() const {
    std::vector<const bw::Node*> items;
    for (int i = 1; i <= no_of_pairs; ++i)
        if (color_piece[i]->getScaleX() > 0) items.push_back(color_piece[i]);
    return items;
}

bool Make_Pair::onTouchBegan(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    // No early exit: with pieces overlapping under the finger the highest index is picked.
    for (int i = 1; i <= no_of_pairs; ++i) {
        bw::Sprite* piece = color_piece[i];
        if (!piece->getBoundingBox().containsPoint(p)) continue;
        home_x = piece->getPositionX();
        home_y = piece->getPositionY();
        sound::playTap();
        piece->setPosition(p);
        rate_sprite->setPosition(p);
        selected_piece = i;
        dragging = true;
    }
    return true;
}

void Make_Pair::onTouchMoved(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    if (!dragging) return;
    color_piece[selected_piece]->setPosition(p);
    rate_sprite->setPosition(p);
}

void Make_Pair::onTouchEnded(bw::Touch* touch, bw::Event*) {
    touchPoint(touch);
    if (!dragging) return;
    bw::Sprite* blank = blank_piece[selected_piece];
    const bool right = rate_sprite->getBoundingBox().intersectsRect(blank->getBoundingBox()) &&
                       blank->getTag() == color_piece[selected_piece]->getTag();
    if (!right) {
        color_piece[selected_piece]->setPosition(home_x, home_y);
        dragging = false;
        return;
    }
    rightDrop();
}

void Make_Pair::loadPair() {
    putToyInWagon(train_maikePair, train_toy,
                  pictureName("Color", pattern_no_makepair, selected_piece),
                  blank_piece[selected_piece]);
}

void Make_Pair::rightDrop() {
    bw::Sprite* piece = color_piece[selected_piece];
    bw::Sprite* blank = blank_piece[selected_piece];
    dragging = false;
    celebration_x = blank->getPositionX();
    celebration_y = blank->getPositionY();
    partice(1);
    set_touch_disable();
    matched_count += 1;

    const bool everyPair = loadsEveryPair(level_stack);
    if (everyPair) {
        // The fourth wagon starts the train; the hand-over itself comes from the last pair.
        if (advanceTrainToy() == kLastWagon) handOver(*this, train_maikePair, true);
        bw::log("train_toy=%d", train_toy);
        loadPair();
    }
    if (matched_count == no_of_pairs) {
        // In the every-pair levels this advances train_toy a second time for the fourth pair
        // (4 becomes 1) and the scene hands over before the train has moved: the game has
        // always done so, and the board resets train_toy right after.
        advanceTrainToy();
        bw::log("train_toy=%d", train_toy);
        if (!everyPair) loadPair();
        handOver(*this, train_maikePair, train_toy == kLastWagon);
    }

    piece->runAction(bw::MoveTo::create(kSnapSeconds, blank->getPosition()));
    piece->runAction(successBounce(true, true));
    blank->runAction(successBounce(true, false));
}

BW_REGISTER_SCREEN(Make_Pair);

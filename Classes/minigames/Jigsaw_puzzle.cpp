#include "minigames/Jigsaw_puzzle.h"

#include <string>

#include "app/Globals.h"
#include "frame/ScreenPictures.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "frame/TrainLoading.h"
#include "minigames/MiniGameKit.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Random.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kPartZ = 500;

const bw::Vec2 kCentre(512, 384);
const bw::Vec2 kBoardAt(512, 480);
const bw::Vec2 kOffCanvas(512000, 384);  // where parts and markers wait until placed
constexpr float kProbeScale = 0.3f;

// Place of each part on its toy's board; the toy is shown assembled there first.
const bw::Vec2 kTargets[Jigsaw_puzzle::kToys + 1][Jigsaw_puzzle::kParts + 1] = {
    {},
    {{}, {362.24762f, 489.82623f}, {525.97821f, 471.85577f}, {670.740112f, 443.90176f}},
    {{}, {355.259125f, 386.99536f}, {517.991394f, 480.84103f}, {683.71875f, 414.94943f}},
};

// Scattered places: x 100..600 and y 300..600 drawn together, again while x falls in the
// board's band, so the parts land on the left, away from the board.
constexpr int kScatterXSpan = 501, kScatterXLow = 100;
constexpr int kScatterYSpan = 301, kScatterYLow = 300;
constexpr int kBoardBandLow = 380, kBoardBandHigh = 680;

constexpr float kShowSeconds = 0.5f;     // the toy is seen assembled
constexpr float kScatterSeconds = 0.5f;  // the flight to the scattered place
constexpr float kSnapSeconds = 0.5f;
constexpr float kSettleSeconds = 0.8f;  // the long bounce grows back to full size
constexpr float kHandOverSeconds = 2.0f;
constexpr int kLastWagon = 4;  // its toy makes the full train leave
}  // namespace

bw::Vec2 Jigsaw_puzzle::targetOf(int toy, int part) {
    const bw::Vec2 at = kTargets[toy][part];
    return bw::Vec2(CanvasScale::current().x * at.x, at.y);
}

bool Jigsaw_puzzle::init() {
    if (!initFrame()) return false;
    temp = 1;
    pattern_no = bw::randomRowOf(kTargets);
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, train_jigsaw_puzzle);

    bg_sprite =
        minigame::addSprite(this, "Makepair_pattern_1_bg.png", kCentre, kBackZ, canvas.x, canvas.y);
    part_count = kParts;

    addTitle("Complete The Toy");

    board_sprite =
        minigame::addSprite(this, bw::format("Complete_Toy_pattern_%d_bg.png", pattern_no),
                            kBoardAt, kBackZ, canvas.x, canvas.y);

    for (int i = 1; i <= part_count; ++i) {
        part_movable[i] = true;
        part_sprite[i] = minigame::addSprite(
            this, bw::format("Complete_Toy_pattern_%d_part_%d.png", pattern_no, i), kOffCanvas,
            kPartZ, canvas.x, canvas.y);
        part_sprite[i]->setTag(i);
        marker_sprite[i] =
            minigame::addSprite(this, "Pimpal.png", kOffCanvas, kPartZ, canvas.x, canvas.y);
        marker_sprite[i]->setTag(i);
        marker_sprite[i]->setVisible(false);

        int x = 0, y = 0;
        do {
            x = bw::randomBelow(kScatterXSpan) + kScatterXLow;
            y = bw::randomBelow(kScatterYSpan) + kScatterYLow;
        } while (x >= kBoardBandLow && x <= kBoardBandHigh);
        start_pos[i] = bw::Vec2(static_cast<float>(x), static_cast<float>(y));

        part_sprite[i]->runAction(
            bw::Sequence::create(bw::DelayTime::create(kShowSeconds),
                                 bw::MoveTo::create(kScatterSeconds, start_pos[i]), nullptr));
    }
    for (int i = 1; i <= part_count; ++i) {
        marker_sprite[i]->setPosition(targetOf(pattern_no, i));
        part_sprite[i]->setPosition(targetOf(pattern_no, i));
    }

    addHiddenSprites(kPartZ, kProbeScale);
    finishBuild();
    addInstructions([] { return std::string("say_jigsaw.mp3"); },
                    [this](HintWay& way) {
                        for (int i = 1; i <= part_count; ++i) {
                            if (!part_movable[i]) continue;
                            way.item = part_sprite[i];
                            way.to = marker_sprite[i]->getPosition();
                            way.drag = true;
                            return true;
                        }
                        return false;
                    });
    return true;
}

std::vector<const bw::Node*> Jigsaw_puzzle::touchableItems() const {
    std::vector<const bw::Node*> items;
    for (int i = 1; i <= part_count; ++i)
        if (part_movable[i]) items.push_back(part_sprite[i]);
    return items;
}

bool Jigsaw_puzzle::onTouchBegan(bw::Touch* touch, bw::Event*) {
    const bw::Vec2 p = touchPoint(touch);
    for (int i = 1; i <= part_count; ++i) {
        bw::Sprite* part = part_sprite[i];
        if (!part_movable[i] || !part->getBoundingBox().containsPoint(p)) continue;
        // A part picked while it still flies out stops there: the flight would otherwise keep
        // pulling it away from the finger, and off its place once it is dropped in.
        part->stopAllActions();
        part->setPosition(p);
        rate_sprite->setPosition(p);
        dragged_part = i;
        sound::playTap();
        dragging = true;
        break;
    }
    return true;
}

void Jigsaw_puzzle::onTouchMoved(bw::Touch* touch, bw::Event*) {
    if (!dragging) return;
    const bw::Vec2 p = touchPoint(touch);
    part_sprite[dragged_part]->setPosition(p);
    rate_sprite->setPosition(p);
}

void Jigsaw_puzzle::onTouchEnded(bw::Touch*, bw::Event*) {
    if (!dragging) return;
    // The probe stands where the finger last began or moved; only the part's own marker counts.
    const int i = dragged_part;
    if (!rate_sprite->getBoundingBox().intersectsRect(marker_sprite[i]->getBoundingBox())) {
        dragging = false;
        part_sprite[i]->setPosition(start_pos[i]);
        return;
    }
    placePart(i);
}

void Jigsaw_puzzle::onTouchCancelled(bw::Touch*, bw::Event*) {
    // Without this the part would stay wherever the lost finger left it, and the next move
    // anywhere on the screen would pull it along.
    if (!dragging) return;
    dragging = false;
    part_sprite[dragged_part]->setPosition(start_pos[dragged_part]);
}

void Jigsaw_puzzle::placePart(int i) {
    celebration_x = board_sprite->getPositionX();
    celebration_y = board_sprite->getPositionY();
    partice(1);
    set_touch_disable();
    dragging = false;
    part_movable[i] = false;
    placed_count += 1;
    if (placed_count == part_count) loadTrainWithToy();

    // The snap and the long bounce run together; the bounce ends back at full size.
    const float average = CanvasScale::current().average;
    bw::Sprite* part = part_sprite[i];
    part->runAction(bw::MoveTo::create(kSnapSeconds, marker_sprite[i]->getPosition()));
    part->runAction(bw::Sequence::create(
        successBounce(false, false), bw::ScaleTo::create(kSettleSeconds, average),
        bw::CallFunc::create([this] { set_touch_enable(); }), nullptr));
}

void Jigsaw_puzzle::loadTrainWithToy() {
    const int wagon = advanceTrainToy();
    if (wagon == kLastWagon) {
        handOver(*this, train_jigsaw_puzzle, true);
    } else {
        prefetchScreensAfter(className());  // decoded while the finished puzzle waits
        runAction(bw::Sequence::create(bw::DelayTime::create(kHandOverSeconds),
                                       bw::CallFunc::create([this] { GoTo_PlayArea(); }), nullptr));
    }
    putToyInWagon(train_jigsaw_puzzle, wagon,
                  bw::format("Complete_Toy_pattern_%d_complete.png", pattern_no), board_sprite);
}

BW_REGISTER_SCREEN(Jigsaw_puzzle);

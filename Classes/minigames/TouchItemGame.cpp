#include "minigames/TouchItemGame.h"

#include <string>
#include <vector>

#include "app/Globals.h"
#include "frame/Instructions.h"
#include "frame/TrainLoading.h"
#include "minigames/MiniGameKit.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Random.h"
#include "scene/Label.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kBoxZ = 100;
constexpr int kItemZ = 500;

const bw::Vec2 kCentre(512, 384);

constexpr float kWobbleSeconds = 0.5f;
constexpr float kWobbleHopHeight = 10;
constexpr int kWobbleHops = 1;
constexpr int kWobbleTag = 1;  // the action tag of a wrong item's wobble
}  // namespace

bool TouchItemGame::init() {
    if (!initFrame()) return false;
    temp = 1;
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, *rules_.train);

    bg_sprite = minigame::addSprite(this, rules_.background, kCentre, kBackZ, canvas.x, canvas.y);
    item_count = rules_.itemCount;
    target_no = bw::randomOneTo(item_count);

    addTitle(rules_.initialPrompt);
    prompt_label->setString(rules_.prompts[target_no]);

    for (int i = 1; i <= item_count; ++i) {
        if (rules_.boxImage) {
            box_sprite[i] =
                minigame::addSprite(this, rules_.boxImage, bw::Vec2(), kBoxZ, canvas.x, canvas.y);
            box_sprite[i]->setTag(i);
        }
        item_sprite[i] = minigame::addSprite(this, bw::format(rules_.itemImage, i), bw::Vec2(),
                                             kItemZ, canvas.x, canvas.y);
        item_sprite[i]->setTag(i);
    }

    const std::vector<int> order = minigame::shuffledOrder(item_count);
    for (int k = 0; k < item_count; ++k) {
        const bw::Vec2 at(canvas.x * rules_.slots[k].x, canvas.y * rules_.slots[k].y);
        if (box_sprite[order[k]]) box_sprite[order[k]]->setPosition(at);
        item_sprite[order[k]]->setPosition(at);
    }

    addHiddenSprites(kItemZ);
    finishBuild();
    addInstructions([this] { return bw::format(rules_.spokenPrompt, target_no); },
                    [this](HintWay& way) {
                        way.item = item_sprite[target_no];
                        return way.item->getOpacity() == kAnswerable;
                    });
    return true;
}

std::vector<const bw::Node*> TouchItemGame::touchableItems() const {
    return {item_sprite + 1, item_sprite + 1 + item_count};
}

bool TouchItemGame::onTouchBegan(bw::Touch* touch, bw::Event*) {
    // The boxes are taken in this layer's own coordinates: a vertical fit that scales the
    // layer does not move the spots that answer.
    minigame::answerEachUnder(item_sprite, item_count, touchPoint(touch), [this](int i) {
        if (item_sprite[i]->getTag() == target_no)
            rightAnswer(i);
        else
            wrongAnswer(i);
    });
    return true;
}

void TouchItemGame::rightAnswer(int i) {
    bw::Sprite* item = item_sprite[i];
    celebration_x = item->getPositionX();
    celebration_y = item->getPositionY();
    partice(1);
    set_touch_disable();
    item->setOpacity(minigame::kRightOne);
    item->runAction(successBounce());
    if (rules_.dimOthers) {
        for (int k = 1; k <= item_count; ++k)
            if (item_sprite[k]->getTag() != target_no)
                item_sprite[k]->setOpacity(minigame::kOthers);
    }
    loadTheTrain(*this, *rules_.train, item, bw::format(rules_.itemImage, i));
    Instructions::sayFound(this, bw::format(rules_.spokenFound, i));
}

void TouchItemGame::wrongAnswer(int i) {
    const ItemWobble& w = rules_.wobble;
    bw::Sprite* item = item_sprite[i];
    // Wobbles that only dip and hop may run alongside each other and still settle in the slot
    // at the rest scale; two spins begun apart would leave the item tilted for good. So an
    // item that is still wobbling with a spin lets a new wrong touch pass.
    if (w.spin != 0 && item->getActionByTag(kWobbleTag)) return;

    const CanvasScale canvas = CanvasScale::current();
    const bw::Vec2 hop(w.hop.x * canvas.x, w.hop.y * canvas.y);

    std::vector<bw::FiniteTimeAction*> out;
    if (w.spin != 0) out.push_back(bw::RotateBy::create(kWobbleSeconds, w.spin));
    out.push_back(bw::ScaleTo::create(kWobbleSeconds, w.scale * canvas.average));
    out.push_back(bw::JumpBy::create(kWobbleSeconds, hop, kWobbleHopHeight, kWobbleHops));
    std::vector<bw::FiniteTimeAction*> wobble = {
        bw::Spawn::create(out),
        bw::JumpBy::create(kWobbleSeconds, -hop, w.backHeight, w.backJumps)};
    if (w.scaleBack) wobble.push_back(bw::ScaleTo::create(kWobbleSeconds, canvas.average));
    bw::Action* run = bw::Sequence::create(wobble);
    run->setTag(kWobbleTag);
    item->runAction(run);
}

void TouchItemGame::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLineAndAdvance("item_sprite", canvasPoint(touch));
}

#include "minigames/Bigger_smaller.h"

#include <string>

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"
#include "frame/Sounds.h"
#include "frame/TrainLoading.h"
#include "minigames/MiniGameKit.h"

#include "action/Actions.h"
#include "base/Format.h"
#include "base/Random.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kToyZ = 500;

const bw::Vec2 kCentre(512, 384);

constexpr int kToys = 4;
constexpr float kSlotLeft = 200, kSlotStep = 200, kRowY = 550;

// Per mode (index = toy_mode): the title, the toy pictures and the size of the odd toy.
struct Mode {
    const char* prompt;
    const char* spokenPrompt;
    const char* toyImage;
    float targetScale;  // times the canvas scale
};
const Mode kModes[] = {
    {"", "", "", 1},
    {"Touch The Smaller Toy", "say_smaller.mp3", "Smaller_Toy_%d.png", 0.5f},
    {"Touch The Bigger Toy", "say_bigger.mp3", "Bigger_Toy_%d.png", 1.5f},
};

// The wobble of a wrong toy.
constexpr float kWobbleSeconds = 0.5f;
constexpr float kWobbleScale = 0.95f;  // times the average scale
constexpr float kHop = 10;
}  // namespace

bool Bigger_smaller::init() {
    if (!initFrame()) return false;
    is_trainview_complete = true;
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, train_biggerSmaller);

    temp = 1;
    toy_mode = bw::randomRowOf(kModes);
    const Mode& mode = kModes[toy_mode];
    bg_sprite =
        minigame::addSprite(this, "Touch_color_bg.png", kCentre, kBackZ, canvas.x, canvas.y);
    no_of_toys = kToys;
    target_toy = bw::randomOneTo(kToys);

    addTitle(mode.prompt);

    for (int i = 1; i <= no_of_toys; ++i) {
        toy_image[i] = minigame::addSprite(this, bw::format(mode.toyImage, i), kCentre, kToyZ,
                                           canvas.x, canvas.y);
        toy_image[i]->setTag(i);
    }
    toy_image[target_toy]->setScale(mode.targetScale * canvas.x, mode.targetScale * canvas.y);

    const std::vector<int> order = minigame::shuffledOrder(no_of_toys);
    for (int j = 0; j < no_of_toys; ++j)
        toy_image[order[j]]->setPosition(canvas.x * (kSlotLeft + kSlotStep * j), canvas.y * kRowY);

    addHiddenSprites(kToyZ);
    finishBuild();
    addInstructions([this] { return std::string(kModes[toy_mode].spokenPrompt); },
                    [this](HintWay& way) {
                        way.item = toy_image[target_toy];
                        return way.item->getOpacity() == minigame::kAnswerable;
                    });
    return true;
}

std::vector<const bw::Node*> Bigger_smaller::touchableItems() const {
    return {toy_image + 1, toy_image + 1 + no_of_toys};
}

bool Bigger_smaller::onTouchBegan(bw::Touch* touch, bw::Event*) {
    minigame::answerEachUnder(toy_image, no_of_toys, touchPoint(touch), [this](int i) {
        if (toy_image[i]->getTag() == target_toy)
            rightAnswer(i);
        else
            wrongAnswer(i);
    });
    return true;
}

void Bigger_smaller::rightAnswer(int i) {
    bw::Sprite* toy = toy_image[i];
    celebration_x = toy->getPositionX();
    celebration_y = toy->getPositionY();
    partice(1);
    set_touch_disable();
    sound::playTap();
    toy->setOpacity(minigame::kRightOne);
    toy->runAction(successBounce());
    for (int k = 1; k <= no_of_toys; ++k)
        if (toy_image[k]->getTag() != target_toy) toy_image[k]->setOpacity(minigame::kOthers);
    loadTheTrain(*this, train_biggerSmaller, toy, bw::format(kModes[toy_mode].toyImage, i));
}

void Bigger_smaller::wrongAnswer(int i) {
    const CanvasScale canvas = CanvasScale::current();
    const float hop = kHop * canvas.y;
    toy_image[i]->runAction(bw::Sequence::create(
        bw::Spawn::create(bw::ScaleTo::create(kWobbleSeconds, kWobbleScale * canvas.average),
                          bw::JumpBy::create(kWobbleSeconds, bw::Vec2(0, hop), kHop, 1), nullptr),
        bw::JumpBy::create(kWobbleSeconds, bw::Vec2(0, -hop), kHop, 1),
        bw::ScaleTo::create(kWobbleSeconds, canvas.average), nullptr));
}

void Bigger_smaller::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLineAndAdvance("toy_image", canvasPoint(touch));
}

BW_REGISTER_SCREEN(Bigger_smaller);

#include "minigames/Count_toys.h"

#include <string>

#include "app/Globals.h"
#include "frame/Instructions.h"
#include "frame/ScreenRegistry.h"
#include "frame/SpokenText.h"
#include "frame/TrainLoading.h"
#include "minigames/MiniGameKit.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/Label.h"

namespace {
constexpr int kBackZ = 0;
constexpr int kBoxZ = 100;
constexpr int kToyZ = 500;
constexpr int kNumberZ = 500001;

const bw::Vec2 kCentre(512, 384);
const bw::Vec2 kNumberAt(132.625366f, 262.200653f);

// Slots: five to a row, the top row first.
constexpr int kSlotsPerRow = 5;
constexpr float kSlotLeft = 100, kSlotStep = 200;
constexpr float kTopRowY = 558, kSecondRowY = 408;

constexpr int kMinToys = 3;
constexpr int kToyCounts = 8;  // 3 to 10 toys

constexpr uint8_t kCounted = minigame::kOthers;
}  // namespace

bool Count_toys::init() {
    if (!initFrame()) return false;
    temp = 1;
    count_no = 0;
    const CanvasScale canvas = CanvasScale::current();

    minigame::embedTrain(this, train_count_toys);

    bg_sprite = minigame::addSprite(this, "TrainView_Train_view_Bg.png", kCentre, kBackZ, canvas.x,
                                    canvas.y);
    no_of_toys = bw::randomBelow(kToyCounts) + kMinToys;

    addTitle("Count The Toys");

    for (int i = 1; i <= no_of_toys; ++i) {
        toy_box[i] =
            minigame::addSprite(this, "Count_toys_Toy_box.png", kCentre, kBoxZ, canvas.x, canvas.y);
        toy_box[i]->setTag(i);
        const std::string file = bw::format("Toy_Count_%d.png", i);
        toy_image[i] = minigame::addSprite(this, file, kCentre, kToyZ, canvas.x, canvas.y);
        toy_image[i]->setTag(i);
        bw::log("userdata =%s", file.c_str());
    }

    const std::vector<int> order = minigame::shuffledOrder(no_of_toys);
    for (int j = 0; j < no_of_toys; ++j) {
        const float x = kSlotLeft + kSlotStep * (j % kSlotsPerRow);
        const float y = j < kSlotsPerRow ? kTopRowY : kSecondRowY;
        toy_box[order[j]]->setPosition(canvas.x * x, canvas.y * y);
        toy_image[order[j]]->setPosition(toy_box[order[j]]->getPosition());
    }

    addRateSprite(kToyZ);
    num_box = minigame::addSprite(this, "Count_toys_Num_box.png", kNumberAt, kNumberZ, canvas.x,
                                  canvas.y);
    num_box->setVisible(false);
    num_label = bw::Label::createWithTTF("", "Marker Felt.ttf", 30);
    num_label->setTextColor(bw::Color4B(255, 0, 0, 255));
    num_label->setScale(canvas.x, canvas.y);
    num_label->setPosition(canvas.x * kNumberAt.x, canvas.y * kNumberAt.y);
    addChild(num_label, kNumberZ);
    addPatternSprite(kToyZ);
    finishBuild();
    addInstructions([] { return std::string("say_count.mp3"); },
                    [this](HintWay& way) {
                        // The next toy to count: the first one not yet counted as the rows read
                        // (top row first, left to right).
                        auto readsBefore = [](const bw::Node* a, const bw::Node* b) {
                            if (a->getPositionY() != b->getPositionY())
                                return a->getPositionY() > b->getPositionY();
                            return a->getPositionX() < b->getPositionX();
                        };
                        for (int i = 1; i <= no_of_toys; ++i)
                            if (toy_image[i]->getOpacity() == minigame::kAnswerable &&
                                (!way.item || readsBefore(toy_image[i], way.item)))
                                way.item = toy_image[i];
                        return way.item != nullptr;
                    });
    return true;
}

std::vector<const bw::Node*> Count_toys::touchableItems() const {
    return {toy_image + 1, toy_image + 1 + no_of_toys};
}

bool Count_toys::onTouchBegan(bw::Touch* touch, bw::Event*) {
    // Every fresh toy under the finger counts, not only the first one found.
    minigame::answerEachUnder(toy_image, no_of_toys, touchPoint(touch),
                              [this](int i) { countToy(i); });
    return true;
}

void Count_toys::countToy(int i) {
    bw::Sprite* toy = toy_image[i];
    celebration_x = toy->getPositionX();
    celebration_y = toy->getPositionY();
    partice(1);
    set_touch_disable();
    num_box->setVisible(true);
    toy->setOpacity(kCounted);
    count_no += 1;
    num_label->setString(bw::format("%d", count_no));

    bw::AudioEngine::getInstance()->stopAllEffects();
    spoken::say(bw::format("Count_%d.mp3", count_no));

    toy->runAction(successBounce());
    if (count_no == no_of_toys) {
        loadTheTrain(*this, train_count_toys, toy, bw::format("Toy_Count_%d.png", i));
        Instructions::sayFound(this, bw::format("found_count_%d.mp3", count_no));
    }
}

void Count_toys::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logPositionLineAndAdvance("toy_image", canvasPoint(touch));
}

BW_REGISTER_SCREEN(Count_toys);

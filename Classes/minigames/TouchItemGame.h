#pragma once
// The touch-the-item games (colour, shape, letter): a prompt names one of N pictures laid out
// in shuffled slots; touching the named one celebrates and loads it onto the next wagon of the
// train in front, touching another makes it wobble. One rule, and a table per game that says
// how the game differs (pictures, prompts, slots, boxes, dimming, wobble, background).
//
// Items are told apart by their tag (1..N), never by slot. Their answer state is their
// opacity: 255 still answerable, 254 the right one once touched, 150 the others once the
// question is answered (the letter game leaves the others at 255).

#include <cstddef>

#include "minigames/MiniGame.h"
#include "minigames/MiniGameKit.h"

#include "base/Types.h"

namespace bw {
class Sprite;
}  // namespace bw

class Train_view;

/// How a wrongly touched item wobbles: together over 0.5 s spin by `spin` degrees, scale to
/// `scale` x average scale and hop by `hop` (height 10, one jump); then hop back by -`hop` over
/// 0.5 s with `backHeight` and `backJumps`; then, when `scaleBack`, scale to 1 over 0.5 s.
/// A wobble with a spin plays whole: a wrong touch while it runs starts no second one.
/// Left as it starts, an item dips and hops up, settles in three small jumps downwards and
/// stays at the dipped size.
struct ItemWobble {
    float spin = 0;                  ///< degrees, clockwise; 0 = no spin
    float scale = 0.95f;             ///< times the average canvas scale, at the top of the hop
    bw::Vec2 hop = bw::Vec2(0, 10);  ///< canvas points, there and back
    float backHeight = -10;          ///< canvas points of the hops back (negative: downwards)
    int backJumps = 3;               ///< hops on the way back
    bool scaleBack = false;          ///< back to scale 1 at the end
};

/// One touch-the-item game. A game fills in its pictures, prompts, spoken lines, items and
/// train, and of the rest only what differs from the start values: no boxes, the others dimmed
/// on the right answer, the wobble as ItemWobble starts.
struct TouchItemRules {
    const char* background = nullptr;  ///< full-screen picture
    const char* itemImage = nullptr;   ///< printf pattern of item i's picture, also its stored name
    const char* boxImage = nullptr;    ///< box under each item (tag i, z-order 100), or nullptr
    const char* initialPrompt = nullptr;   ///< text the label is built with, replaced at once
    const char* const* prompts = nullptr;  ///< [1..itemCount]: the prompt of target_no
    const char* spokenPrompt = nullptr;    ///< printf pattern of the spoken prompt of target_no
    const char* spokenFound = nullptr;     ///< printf pattern of what is said once item i is found
    const bw::Vec2* slots = nullptr;       ///< [0..itemCount-1]: slot k+1 on the canvas
    int itemCount = 0;                     ///< items, prompts (after [0]) and slots alike
    bool dimOthers = true;                 ///< the right answer sets every other item to 150
    ItemWobble wobble;                     ///< how a wrongly touched item wobbles
    Train_view** train = nullptr;          ///< the global that keeps this game's embedded train

    /// The items: prompt i of `promptTable` (after the unused [0]) names picture i, and slot k
    /// of `slotTable` is where the k-th of the shuffled items stands. The two tables are checked
    /// to stay in step.
    template <std::size_t Prompts, std::size_t Slots>
    void setItems(const char* const (&promptTable)[Prompts], const bw::Vec2 (&slotTable)[Slots]) {
        static_assert(Prompts == Slots + 1, "a prompt for every slot, after the unused [0]");
        prompts = promptTable;
        slots = slotTable;
        itemCount = static_cast<int>(Slots);
    }
};

class TouchItemGame : public MiniGame {
public:
    /// Builds the game: train in front, background, prompt of a random target, items (and
    /// boxes) in shuffled slots, hidden sprites, level button, input, vertical fit.
    bool init() override;
    /// Judges every answerable item (opacity 255) under the touch, in tag order, without
    /// stopping at a hit. Always returns true.
    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Writes the position log line of the touch and advances temp.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    /// The items' answer states (opacities), as the kit defines them for every touch game.
    static constexpr uint8_t kAnswerable = minigame::kAnswerable;
    static constexpr uint8_t kRightOne = minigame::kRightOne;
    static constexpr uint8_t kOthers = minigame::kOthers;

    const TouchItemRules& rules() const { return rules_; }

    bw::Sprite* box_sprite[500] = {};   ///< [1..item_count] when the game has boxes
    bw::Sprite* item_sprite[500] = {};  ///< [1..item_count], tag i, picture i
    int target_no = 0;                  ///< tag of the item to touch, 1..item_count
    int item_count = 0;

protected:
    TouchItemGame(const char* className, const TouchItemRules& rules)
        : MiniGame(className), rules_(rules) {}

private:
    void rightAnswer(int i);
    void wrongAnswer(int i);

    const TouchItemRules& rules_;
};

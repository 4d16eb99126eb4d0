#pragma once
// What a play screen tells a child who cannot read yet. The screen's instruction is spoken once
// the screen is in place with input on, and again when the child taps the prompt. A child who
// is stuck (no touch for 8 s while input is on) hears the instruction once more, and 8 s later
// is shown the way: the right item breathes under a pointing hand, or in the drag games a copy
// of the next piece travels to where it goes with the hand, until the child touches the screen
// or 20 s have passed (a child who has walked away: the next round follows as after a touch).
// At most three rounds of hints per screen, then quiet, so a screen left alone comes to rest. After
// a right answer the screen may name what was found, once the word of praise has been said ("C is
// for car!").
//
// A hint only shows: what moves are copies drawn over the screen, so the items keep their
// place, scale, rotation, opacity and tags, and no touch reaches them through a hint. Only the
// scene's own screen speaks; a screen embedded in another one (the train behind the board)
// stays quiet. The instruction stops (fading out) when its screen leaves, and a repeat of it
// stops the one still being said; what was found is said to its end.

#include <functional>
#include <string>

#include "frame/HintHand.h"

#include "base/Types.h"
#include "scene/Node.h"

namespace bw {
class Sprite;
class Touch;
}  // namespace bw

/// The way a hint shows: the item to show and, in a drag game, where it goes.
struct HintWay {
    bw::Node* item = nullptr;  ///< the right item or the next piece; nullptr: only the hand at `to`
    bw::Vec2 to;               ///< where the piece goes (drag) or the hand points (no item)
    bool drag = false;         ///< the piece travels from its place to `to`
};

/// What a screen gives its instructions: its spoken line and, on request, the way to show.
struct Guide {
    std::function<std::string()> line;  ///< the spoken instruction's file, as things stand
    std::function<bool(HintWay&)> way;  ///< fills the way to show now; false: nothing to show
    bw::Node* prompt = nullptr;         ///< the prompt box; a tap on it repeats the line
};

class Instructions : public bw::Node {
public:
    static constexpr float kFirstSaySeconds = 1.5f;  ///< after the screen is in place, input on
    static constexpr float kIdleSeconds = 8;         ///< no touch: the instruction again
    static constexpr float kShowWaySeconds = 8;      ///< then this much more: the way
    static constexpr float kWayForSeconds = 20;      ///< the way shows at most this long
    static constexpr int kRounds = 3;
    static constexpr float kAfterPraiseSeconds = 0.85f;  ///< a word of praise is said by then
    /// A tap on the prompt while the line is still being said does not start it over.
    static constexpr float kRepeatGuardSeconds = 2.5f;
    static constexpr int kZ = 100000;  ///< above everything a screen draws

    /// Gives `screen` its instructions: a child of it at z-order kZ. Returns it.
    static Instructions* attach(bw::Node* screen, Guide guide);
    /// The instructions of `screen`, or nullptr when it has none.
    static Instructions* of(const bw::Node* screen);
    /// Says `file` once the word of praise of a right answer has been said, if `screen` has
    /// instructions.
    static void sayFound(bw::Node* screen, const std::string& file);

    ~Instructions() override;
    std::string getDescription() const override { return "Instructions"; }
    /// The screen is gone: its instruction stops.
    void onExit() override;

    /// The file of the spoken instruction as things stand ("" when the screen has none).
    std::string line() const { return guide_.line ? guide_.line() : std::string(); }
    /// Hint rounds begun on this screen (0..kRounds).
    int rounds() const { return rounds_; }
    /// The way is being shown.
    bool showingWay() const { return ghost_ || hand_; }
    /// The copy of the item and the pointing hand while the way is shown (else nullptr).
    bw::Sprite* ghost() const { return ghost_; }
    bw::Sprite* hand() const { return hand_; }
    /// The item the way shows (nullptr: a bare point, or no way shown).
    const bw::Node* shownItem() const { return wayItem_; }

private:
    explicit Instructions(Guide guide);
    void tick(float dt);
    /// The screen is the running scene's own and input is on.
    bool inPlace() const;
    bool touchBegan(bw::Touch* touch);
    void say();
    /// Stops the instruction if it is still being said.
    void stopLine();
    void showWay();
    /// The copy and the hand follow the item as it moves and grows, breathing and nodding.
    void followWay(float dt);
    void stopWay();

    Guide guide_;
    bool saidFirst_ = false;
    bool touchedYet_ = false;
    float clock_ = 0;      ///< game seconds in place with input on
    float idle_ = 0;       ///< of those, since the last touch
    float lastSaid_ = -1;  ///< clock_ when the line was last said (-1: never)
    int rounds_ = 0;
    unsigned lineId_ = 0;     ///< the sound of the instruction last said (0: none to stop)
    bool roundSaid_ = false;  ///< this idle stretch has had its spoken hint
    bw::Sprite* ghost_ = nullptr;
    bw::Sprite* hand_ = nullptr;
    bw::Node* wayItem_ = nullptr;  ///< retained while the way shows
    bool wayDrag_ = false;
    bw::Vec2 wayPoint_;  ///< where the hand points when there is no item
    hint::HandPose pose_;
    float wayClock_ = 0;  ///< seconds since the way began to show
};

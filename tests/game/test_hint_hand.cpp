// Where a hint's hand rests, on every play screen for several seeds: wholly on the canvas and
// off every other thing the child can touch there (the toys, the pieces, the numbered wagons
// and the engines, the buttons, the prompt); and the glowing copy of the item keeps to the item
// as it moves and changes size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "frame/Instructions.h"
#include "menus/Level_Screen.h"
#include "minigames/Bigger_smaller.h"
#include "minigames/Board_view.h"
#include "minigames/Count_toys.h"
#include "minigames/Jigsaw_puzzle.h"
#include "minigames/Make_Pair.h"
#include "minigames/MiniGame.h"
#include "minigames/TouchItemGame.h"
#include "train/Train_view.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

using Items = std::vector<const bw::Node*>;

// Entries 1..count of one of a screen's sprite arrays.
Items range(bw::Sprite* const* from, int count) {
    return Items(from + 1, from + 1 + count);
}

struct HandCase {
    const char* screen;
    bool drag;  ///< the hand travels with a piece: it rests at the piece and at its place
    /// What a touch answers there (beside the buttons and the prompt, found by walking).
    std::function<Items(GameHarness&)> touchable;
};

// The items of the three touch-the-right-item games, which share one screen class.
Items touchItems(GameHarness& g) {
    auto* s = g.screen<TouchItemGame>();
    return range(s->item_sprite, s->item_count);
}

const HandCase kCases[] = {
    {"Level_Screen", false,
     [](GameHarness& g) {
         auto* s = g.screen<Level_Screen>();
         Items items = range(s->hit_area, 3);
         const Items engines = range(s->engine_sprite, 3);
         items.insert(items.end(), engines.begin(), engines.end());
         return items;
     }},
    {"Train_view", true,
     [](GameHarness& g) { return range(g.screen<Train_view>()->small_wagon, 12); }},
    {"Count_toys", false,
     [](GameHarness& g) {
         auto* s = g.screen<Count_toys>();
         return range(s->toy_image, s->no_of_toys);
     }},
    {"Bigger_smaller", false,
     [](GameHarness& g) {
         auto* s = g.screen<Bigger_smaller>();
         return range(s->toy_image, s->no_of_toys);
     }},
    {"Make_Pair", true,
     [](GameHarness& g) {
         auto* s = g.screen<Make_Pair>();
         return range(s->color_piece, s->no_of_pairs);
     }},
    {"Board_view", true,
     [](GameHarness& g) {
         auto* s = g.screen<Board_view>();
         return range(s->new_toy, s->no_of_toys);
     }},
    {"Correct_Color", false, touchItems},
    {"Correct_shape", false, touchItems},
    {"Jigsaw_puzzle", true,
     [](GameHarness& g) {
         auto* s = g.screen<Jigsaw_puzzle>();
         return range(s->part_sprite, s->part_count);
     }},
    {"StartWith_Latter", false, touchItems},
};

// Every visible button of every menu under `node`, and the title box.
void addButtons(const bw::Node* node, std::vector<bw::Rect>& out) {
    for (const bw::Node* child : node->getChildren()) {
        if (!child->isVisible() || dynamic_cast<const Instructions*>(child)) continue;
        if (dynamic_cast<const bw::Menu*>(child)) {
            for (const bw::Node* item : child->getChildren())
                if (item->isVisible()) out.push_back(item->getBoundingBoxOnCanvas());
        } else {
            addButtons(child, out);
        }
    }
}

float overlap(const bw::Rect& a, const bw::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

std::string describe(const bw::Rect& r) {
    return "[" + std::to_string(int(r.getMinX())) + "," + std::to_string(int(r.getMinY())) + " " +
           std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)) + "]";
}

class HintHandOnEveryScreen : public ::testing::TestWithParam<HandCase> {};

}  // namespace

TEST_P(HintHandOnEveryScreen, RestsOnTheCanvasOffEveryOtherThingToTouch) {
    const HandCase& c = GetParam();
    for (uint64_t seed : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameHarness game(seed);
        ASSERT_TRUE(game.startScreen(c.screen));
        Instructions* help = Instructions::of(game.screen<bw::Node>());
        ASSERT_NE(help, nullptr);
        game.advance(Instructions::kIdleSeconds + Instructions::kShowWaySeconds + 0.2);
        ASSERT_TRUE(help->showingWay());

        // Every other thing to touch; the item shown is one of them (none on the level screen).
        const bw::Node* shown = help->shownItem();
        const Items items = c.touchable(game);
        if (help->ghost()) {
            ASSERT_NE(std::find(items.begin(), items.end(), shown), items.end())
                << "the way shows no touchable item";
            EXPECT_EQ(help->ghost()->getImageName(), shown->getImageName());
        }
        std::vector<bw::Rect> others;
        for (const bw::Node* item : items)
            if (item != shown && item->isVisible())
                others.push_back(item->getBoundingBoxOnCanvas());
        addButtons(game.screen<bw::Node>(), others);
        if (auto* mini = game.screen<MiniGame>(); mini && mini->name_box)
            others.push_back(mini->name_box->getBoundingBoxOnCanvas());  // a tap repeats the line

        const bw::Rect canvas(0, 0, 1024, 768);
        int rests = 0;
        bw::Vec2 before(-1, -1);
        for (int frame = 0; frame < 300; ++frame, game.frames(1)) {
            ASSERT_TRUE(help->showingWay());
            if (c.drag) {
                // The copy travels at its piece's size (the train's wagons bounce smaller).
                EXPECT_FLOAT_EQ(help->ghost()->getScaleX(), shown->getScaleX());
                EXPECT_FLOAT_EQ(help->ghost()->getScaleY(), shown->getScaleY());
                // A drag's hand is checked where it rests: at the piece and at its place.
                const bw::Vec2 at = help->ghost()->getPosition();
                const bool resting = at == before;
                before = at;
                if (!resting) continue;
            } else if (shown) {
                // The copy keeps to its item, breathing a little bigger than it.
                EXPECT_EQ(help->ghost()->getPosition(), shown->getPosition());
                const float grow = help->ghost()->getScaleX() / shown->getScaleX();
                EXPECT_GE(grow, 1.0f - 1e-4f);
                EXPECT_LE(grow, 1.15f + 1e-4f);
                EXPECT_FLOAT_EQ(help->ghost()->getScaleY() / shown->getScaleY(), grow);
            }
            const bw::Rect hand = help->hand()->getBoundingBoxOnCanvas();
            ++rests;
            EXPECT_GE(hand.getMinX(), canvas.getMinX() - 0.5f) << describe(hand);
            EXPECT_GE(hand.getMinY(), canvas.getMinY() - 0.5f) << describe(hand);
            EXPECT_LE(hand.getMaxX(), canvas.getMaxX() + 0.5f) << describe(hand);
            EXPECT_LE(hand.getMaxY(), canvas.getMaxY() + 0.5f) << describe(hand);
            for (const bw::Rect& other : others)
                EXPECT_LE(overlap(hand, other), 1.0f)
                    << "the hand " << describe(hand) << " covers " << describe(other);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(rests, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PlayScreens, HintHandOnEveryScreen, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.screen); });

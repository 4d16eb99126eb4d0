#include "minigames/StartWith_Latter.h"

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"

namespace {

// Toy i's name starts with the letter of prompt i.
const char* const kPrompts[] = {
    "",
    "Start With Latter C",
    "Start With Latter F",
    "Start With Latter H",
    "Start With Latter P",
    "Start With Latter R",
    "Start With Latter S",
    "Start With Latter T",
};

// Boxes 200 points apart from x 200; after the fifth, 150 lower from x 100.
const bw::Vec2 kSlots[] = {
    {200, 500}, {400, 500}, {600, 500}, {800, 500}, {1000, 500}, {100, 350}, {300, 350},
};

const TouchItemRules kRules = [] {
    TouchItemRules rules;
    rules.background = "Start_With_Letter_view_bg.png";
    rules.itemImage = "Start_with_latter_Toy_%d.png";
    rules.boxImage = "Count_toys_Toy_box.png";
    rules.initialPrompt = "Start With Latter ";
    rules.setItems(kPrompts, kSlots);
    rules.spokenPrompt = "say_letter_%d.mp3";
    rules.spokenFound = "found_letter_%d.mp3";
    rules.train = &train_startwith_latter;
    rules.dimOthers = false;
    // Spins, shrinks and shakes sideways in three small jumps, and stays small.
    rules.wobble.spin = 360;
    rules.wobble.scale = 0.8f;
    rules.wobble.hop = bw::Vec2(10, 0);
    return rules;
}();

}  // namespace

StartWith_Latter::StartWith_Latter() : TouchItemGame("StartWith_Latter", kRules) {}

BW_REGISTER_SCREEN(StartWith_Latter);

#include "minigames/Correct_Color.h"

#include <iterator>

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"

namespace {

// Picture i answers prompt i.
const char* const kPrompts[] = {
    "",
    "Touch The Blue Pencil",
    "Touch The Blue Shoes",
    "Touch The Green Pencil",
    "Touch The Orange Pencil",
    "Touch The Pink Shoes",
    "Touch The Purple Shoes",
    "Touch The Red Shoes",
    "Touch The Yellow Pencil",
};

// An upper row of five, then the left part of a lower row.
const bw::Vec2 kSlots[] = {
    {109.663132f, 545.734253f}, {292.362579f, 537.747375f}, {479.05545f, 533.753967f},
    {663.751587f, 529.760498f}, {878.398499f, 531.757263f}, {106.668076f, 351.054504f},
    {298.352722f, 339.074188f}, {482.050537f, 346.062714f},
};

// One prompt per item, after the unused [0]: the two tables must stay in step.
static_assert(std::size(kPrompts) == std::size(kSlots) + 1, "a prompt for every slot");

const TouchItemRules kRules = [] {
    TouchItemRules rules;
    rules.background = "Touch_color_bg.png";
    rules.itemImage = "Correct_Color_%d.png";
    rules.boxImage = nullptr;
    rules.initialPrompt = "Touch The Pink rose";
    rules.prompts = kPrompts;
    rules.spokenPrompt = "say_colour_%d.mp3";
    rules.spokenFound = "found_colour_%d.mp3";
    rules.slots = kSlots;
    rules.itemCount = static_cast<int>(std::size(kSlots));
    rules.dimOthers = true;
    // Dips and hops, then grows back to full size.
    rules.wobble.spin = 0;
    rules.wobble.scale = 0.95f;
    rules.wobble.hop = bw::Vec2(0, 10);
    rules.wobble.backHeight = 10;
    rules.wobble.backJumps = 1;
    rules.wobble.scaleBack = true;
    rules.train = &train_correct_color;
    return rules;
}();

}  // namespace

Correct_Color::Correct_Color() : TouchItemGame("Correct_Color", kRules) {}

BW_REGISTER_SCREEN(Correct_Color);

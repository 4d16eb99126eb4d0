#include "minigames/Correct_Color.h"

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

const TouchItemRules kRules = [] {
    TouchItemRules rules;
    rules.background = "Touch_color_bg.png";
    rules.itemImage = "Correct_Color_%d.png";
    rules.initialPrompt = "Touch The Pink rose";
    rules.setItems(kPrompts, kSlots);
    rules.spokenPrompt = "say_colour_%d.mp3";
    rules.spokenFound = "found_colour_%d.mp3";
    rules.train = &train_correct_color;
    // After the dip and the hop, one hop back up and back to full size.
    rules.wobble.backHeight = 10;
    rules.wobble.backJumps = 1;
    rules.wobble.scaleBack = true;
    return rules;
}();

}  // namespace

Correct_Color::Correct_Color() : TouchItemGame("Correct_Color", kRules) {}

BW_REGISTER_SCREEN(Correct_Color);

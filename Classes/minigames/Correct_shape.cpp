#include "minigames/Correct_shape.h"

#include "app/Globals.h"
#include "frame/ScreenRegistry.h"

namespace {

// Picture i shows the shape of prompt i.
const char* const kPrompts[] = {
    "",
    "Touch The Cube Shape",
    "Touch The Diamond Shape",
    "Touch The Heart Shape",
    "Touch The Octagone Shape",
    "Touch The Oval Shape",
    "Touch The Circle Shape",
    "Touch The Rectangle Shape",
    "Touch The Pentagon Shape",
    "Touch The Star Shape",
};

// The colour game's upper row; the lower row 20 points higher than there, with a fourth slot.
const bw::Vec2 kSlots[] = {
    {109.663132f, 545.734253f}, {292.362579f, 537.747375f}, {479.05545f, 533.753967f},
    {663.751587f, 529.760498f}, {878.398499f, 531.757263f}, {106.668076f, 371.054504f},
    {298.352722f, 359.074188f}, {482.050537f, 366.062714f}, {678.72699f, 360.072571f},
};

const TouchItemRules kRules = [] {
    // The wobble as it starts: dips, hops, settles in three small jumps, stays dipped.
    TouchItemRules rules;
    rules.background = "TrainView_Train_view_Bg.png";
    rules.itemImage = "Correct_shape_%d.png";
    rules.initialPrompt = "Touch The Oval Shape";
    rules.setItems(kPrompts, kSlots);
    rules.spokenPrompt = "say_shape_%d.mp3";
    rules.spokenFound = "found_shape_%d.mp3";
    rules.train = &train_correct_shape;
    return rules;
}();

}  // namespace

Correct_shape::Correct_shape() : TouchItemGame("Correct_shape", kRules) {}

BW_REGISTER_SCREEN(Correct_shape);

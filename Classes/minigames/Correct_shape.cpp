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

const TouchItemRules kRules = {
    "TrainView_Train_view_Bg.png",
    "Correct_shape_%d.png",
    nullptr,
    "Touch The Oval Shape",
    kPrompts,
    "say_shape_%d.mp3",
    "found_shape_%d.mp3",
    kSlots,
    9,
    true,
    // Dips, hops and settles in three small jumps, and stays at the dipped size.
    {0, 0.95f, bw::Vec2(0, 10), -10, 3, false},
    &train_correct_shape,
};

}  // namespace

Correct_shape::Correct_shape() : TouchItemGame("Correct_shape", kRules) {}

BW_REGISTER_SCREEN(Correct_shape);

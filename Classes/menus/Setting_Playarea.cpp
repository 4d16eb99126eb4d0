#include "menus/Setting_Playarea.h"

#include "frame/ScreenRegistry.h"

namespace {
const PanelLook kPlayAreaPanel = {
    "Setting_Menu.png",
    true,
    true,
    false,
    {2, {0.2f, 0.2f, 0}, {0.9f, 1.0f, 0}},        // to the level screen
    {2, {0.2f, 0.2f, 0}, {0.9f, 1.0f, 0}},        // sound
    {3, {0.3f, 0.3f, 0.2f}, {0.5f, 1.0f, 1.0f}},  // more games
    {2, {0.2f, 0.2f, 0}, {0.5f, 1.0f, 0}},        // share
};
}  // namespace

Setting_Playarea::Setting_Playarea() : SettingsPanel("Setting_Playarea", kPlayAreaPanel) {}

BW_REGISTER_SCREEN(Setting_Playarea);

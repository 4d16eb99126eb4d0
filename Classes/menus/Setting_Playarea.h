#pragma once
// The settings panel of the play screens: the home screen's panel with a button that leads to
// the level screen in place of the rate-us button, and a fan-out direction taken from
// setting_panel_open_mode at every tap (which nothing sets, so it only opens and closes).

#include "menus/Baby_setting_panel.h"

class Setting_Playarea : public SettingsPanel {
public:
    Setting_Playarea();
    /// A new scene holding one panel.
    static bw::Scene* createScene() { return createSceneWith<Setting_Playarea>(); }
    bool init() override { return initPanel(); }
};

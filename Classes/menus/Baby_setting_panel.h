#pragma once
// The settings panel: five buttons stacked on one spot. The settings button fans the other four
// out in a column and folds them back; the others rate the game (or lead to the level screen,
// on the play-area panel), switch the sound on and off, open the more-games page and share the
// game. Every tap makes the whole panel ignore touches for 1 s. The home screen's panel and the
// play-area panel are one implementation; PanelLook holds how they differ.

#include "frame/ScreenFrame.h"

namespace bw {
class Menu;
class MenuItemImage;
class Scene;
}  // namespace bw

/// A tap's bounce of a button: up to three scale-to steps, factors of the button's own scale.
struct PanelBounce {
    int steps;
    float seconds[3];
    float factor[3];
};

/// How one kind of settings panel differs from the other.
struct PanelLook {
    /// Picture of button 2: the rate-us button, or the button to the level screen.
    const char* secondImage;
    /// Button 2 leads to the level screen (0.5 s after its bounce) instead of rating the game.
    bool secondLeadsToLevels;
    /// The fan-out direction is read from setting_panel_open_mode at every settings tap
    /// instead of being fixed at 1 (down) by the build.
    bool directionFromGlobal;
    /// The share button plays the tap sound a second time.
    bool shareTapsTwice;
    PanelBounce secondBounce, soundBounce, moreBounce, shareBounce;
};

class SettingsPanel : public ScreenFrame {
public:
    /// Tags of the five buttons; menus[tag] holds each.
    enum Tag { kSettings = 1, kSecond = 2, kSound = 3, kMore = 4, kShare = 5 };

    /// Callback of all five buttons: the panel ignores touches for 1 s, the tap sound plays,
    /// and the button's own action runs (by the sender's tag).
    void panel_clicked(bw::Ref* sender);
    /// Menus 1 to button_count ignore touches.
    void panel_desable(float);
    /// Menus 1 to button_count take touches again.
    void panel_enable(float);
    /// The play-area panel's way to the level screen (radial wipe of 0.3 s).
    void goto_levelScreen(float);

    int button_count = 0;
    bool is_open = false;
    int direction = 0;  ///< 1 down, 2 up, 3 right, 4 left
    bw::MenuItemImage* setting_item = nullptr;
    bw::MenuItemImage* second_item = nullptr;  ///< rate-us, or the level-screen button
    bw::MenuItemImage* sound_item = nullptr;
    bw::MenuItemImage* more_item = nullptr;
    bw::MenuItemImage* share_item = nullptr;
    bw::Menu* menus[6] = {};  ///< [1..5] by tag

protected:
    SettingsPanel(const char* className, const PanelLook& look)
        : ScreenFrame(className), look_(look) {}
    /// Builds the stacked buttons, applying the sound switch's state to the volumes.
    bool initPanel();

private:
    bw::MenuItemImage* addButton(int tag, const char* image);
    void fanOutOrFoldBack();
    void bounce(bw::MenuItemImage* item, const PanelBounce& how);
    void toggleSound();

    PanelLook look_;
};

/// The home screen's panel: its second button rates the game; it fans out downwards.
class Baby_setting_panel : public SettingsPanel {
public:
    Baby_setting_panel();
    /// A new scene holding one panel.
    static bw::Scene* createScene() { return createSceneWith<Baby_setting_panel>(); }
    bool init() override { return initPanel(); }
};

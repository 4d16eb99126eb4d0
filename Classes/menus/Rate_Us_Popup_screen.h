#pragma once
// The popup that asks for a rating in exchange for the third level. The level screen adds it
// over itself; rating opens the store page and the third level, cancelling only puts the popup
// away. Neither removes the layer: its parts are moved out of the window and it stays parked.

#include "frame/ScreenFrame.h"

#include "base/Types.h"

namespace bw {
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace bw

class Rate_Us_Popup_screen : public ScreenFrame {
public:
    static Rate_Us_Popup_screen* create() { return createLayer<Rate_Us_Popup_screen>(); }
    static bw::Scene* createScene() { return createSceneWith<Rate_Us_Popup_screen>(); }

    Rate_Us_Popup_screen() : ScreenFrame("Rate_Us_Popup_screen") {}
    bool init() override;

    /// Rate: "Tap.mp3", the host's rating page, "chack_lock_level" = 2, the third level open;
    /// the popup leaves the window 1 s later.
    void rate_TouchMethod(bw::Ref* sender);
    /// Cancel: "Tap.mp3", the popup leaves the window at once.
    void cancel_TouchMethod(bw::Ref* sender);
    /// The backdrop takes a touch and does nothing with it (the popup is modal).
    void Button_TouchMethod(bw::Ref* sender);

    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    bw::Size win_size;
    float scale_x = 0;
    float scale_y = 0;
    bw::MenuItemImage* bg_item = nullptr;
    bw::Menu* bg_menu = nullptr;
    bw::MenuItemImage* rate_item = nullptr;
    bw::Menu* rate_menu = nullptr;
    bw::MenuItemImage* cancel_item = nullptr;
    bw::Menu* cancel_menu = nullptr;
    bw::Sprite* popup_sprite = nullptr;
    bw::Sprite* rate_title = nullptr;
};

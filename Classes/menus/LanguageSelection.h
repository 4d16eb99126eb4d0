#pragma once
// The language chooser: a modal popup over the home screen with eleven language buttons and a
// close button. A choice stores the language and rebuilds the home screen, whose title then
// shows that language; the close button parks the chooser outside the window.

#include "frame/ScreenFrame.h"

namespace bw {
class Menu;
class MenuItemImage;
class Scene;
}  // namespace bw

class LanguageSelection : public ScreenFrame {
public:
    LanguageSelection() : ScreenFrame("LanguageSelection") {}

    /// A new scene holding one chooser.
    static bw::Scene* createScene() { return createSceneWith<LanguageSelection>(); }
    /// Backdrop, sliding board, language buttons (shown at 1 s) and close button (at 2 s).
    bool init() override;

    /// Callback of every button, by the sender's tag: 420 closes, 0 to 10 choose language
    /// index + 1, anything else (the backdrop) only plays the tap sound.
    void Button_TouchMethod(bw::Ref* sender);

    static constexpr int kLanguages = 11;
    static constexpr int kCloseTag = 420;
    static constexpr int kBackdropTag = 1000;

    bw::Size win_size;
    float scale_x = 0, scale_y = 0;
    bw::MenuItemImage* bg_item = nullptr;
    bw::Menu* bg_menu = nullptr;
    bw::MenuItemImage* close_item = nullptr;
    bw::Menu* close_menu = nullptr;
    bw::MenuItemImage* lang_item[20] = {};  ///< [0..10]: "Language_%d.png" with i + 1, tag i
    bw::Menu* lang_menu[20] = {};
};

#pragma once
// The home screen: the title in the chosen language, the toy train rolling in with a randomly
// chosen driver, a spinning play button to the level screen, a video-advertisement button, a
// language button that opens the chooser, and the settings panel, which opens by itself half a
// second after the build.

#include <string>

#include "frame/ScreenFrame.h"
#include "train/TrainBuilder.h"

namespace bw {
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace bw

class Baby_setting_panel;

class Main_Screen : public ScreenFrame {
public:
    Main_Screen() : ScreenFrame("Main_Screen") {}
    /// Forgets the panel in Mainscreen_setting when it is this screen's.
    ~Main_Screen() override;

    /// A new scene holding one home screen.
    static bw::Scene* createScene() { return createSceneWith<Main_Screen>(); }
    /// Lays out the screen; input stays off for the first second.
    bool init() override;

    /// Play button, title, video button, close button: the first of them under the touch acts.
    /// Always returns true.
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    /// Writes the position line "x= %f  y = %f" of the touch.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    /// The home-screen train (shared builder, home-screen look); the argument is not used.
    void create_train(float);
    /// Its driver, from Character_no; the argument is not used.
    void create_character(float);
    /// Creates title_sprite from the stored language; the argument is not used.
    void IS_LANG_CHANGED(float);
    /// The language button: tap sound, then a new chooser over this screen (z-order 5000).
    void MultiLang_clicked(bw::Ref* sender);
    /// 0.5 s after the build: the title spins once and the settings panel fans out.
    void view_complete_SettingOPEN(float);

    /// Title number (1 to 11) shown for the device's language when none has been chosen.
    static int titleForDeviceLanguage();
    /// Title number shown now: the chosen language's, else the device language's.
    static int shownTitle();
    /// The picture of title `number`.
    static std::string titlePicture(int number);

    bw::Sprite* bg_sprite = nullptr;
    bw::Sprite* title_sprite = nullptr;
    bw::Sprite* play_button = nullptr;
    bw::MenuItemImage* multilang_item = nullptr;
    bw::Menu* multilang_menu = nullptr;
    TrainParts train;
    bw::Sprite* video_button = nullptr;
    bw::Sprite* close_button = nullptr;  ///< far outside the window: never seen, never touched
    Baby_setting_panel* setting_panel = nullptr;

private:
    /// True when `node`'s box contains the canvas point `p`.
    bool hits(bw::Sprite* node, bw::Vec2 p) const;
    /// Input off, then back on after `seconds`.
    void inputOffFor(float seconds);
};

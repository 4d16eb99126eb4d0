#pragma once
// The level screen: three toy engines, each carrying a character whose eyes blink. Tapping one
// of three spots chooses that driver and starts the train game; the progression always starts
// again at level 1, step 1. The third spot is locked for the first frame only; while locked it
// opens the rate-us popup instead. The home button leads to the main screen.

#include "frame/ScreenFrame.h"

namespace bw {
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace bw

class Level_Screen : public ScreenFrame {
public:
    static Level_Screen* create() { return createLayer<Level_Screen>(); }
    static bw::Scene* createScene() { return createSceneWith<Level_Screen>(); }

    Level_Screen() : ScreenFrame("Level_Screen") {}
    bool init() override;

    /// Build character N with its blinking eyes on engine N. The argument is not used.
    void create_character_1(float);
    void create_character_2(float);
    void create_character_3(float);
    /// Opens the lock of the third engine (the first scheduler tick after the build).
    void lockopen(float);
    /// The home button: "Tap.mp3", then the main screen through a radial wipe of 1 s.
    void home_clicked(bw::Ref* sender);
    /// Replaces the running scene with a new train game (scheduled 2 s after a spot is tapped).
    void GoTo_PlayArea(float);
    /// The level screen hands over to a new train game, not to the level progression.
    void GoTo_PlayArea() override;

    std::vector<const bw::Node*> touchableItems() const override;
    bool onTouchBegan(bw::Touch* touch, bw::Event* event) override;
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    bw::Sprite* bg_sprite = nullptr;
    bw::Sprite* train_sprite = nullptr;
    /// [1..3]: "Level_Screen_Engine_N.png".
    bw::Sprite* engine_sprite[100] = {};
    /// [1..3]: invisible "Setting_Next.png"; their boxes are the three spots a child taps.
    bw::Sprite* hit_area[100] = {};
    /// [1..3]: the character on engine N and its eyes.
    bw::Sprite* character_sprite[4] = {};
    bw::Sprite* eye_sprite[4] = {};
    /// Number (1..3) of the spot tapped last.
    int chosen_level = 0;
    /// Index printed by the position log (always 1).
    int log_index = 0;
    bw::Sprite* lock_sprite = nullptr;
    bw::MenuItemImage* home_item = nullptr;
    bw::Menu* home_menu = nullptr;

private:
    void create_character(int n);
};

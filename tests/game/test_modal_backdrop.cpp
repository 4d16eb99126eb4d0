// The overlays' modal backdrop under the vertical fit: the rate-us popup over the level screen
// and the language chooser over the home screen, each scaled with the host's height, leave a
// band of the canvas their backdrop does not cover; still no touch anywhere but on the
// overlay's own buttons may reach the screen beneath.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/DeviceLanguage.h"
#include "app/Globals.h"
#include "menus/Baby_setting_panel.h"
#include "menus/LanguageSelection.h"
#include "menus/Level_Screen.h"
#include "menus/Main_Screen.h"
#include "menus/Rate_Us_Popup_screen.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

const bw::Vec2 kThirdSpot(906.352478f, 441.9051f);

/// An overlay once it has settled at the host's scale.
struct Overlay {
    bw::Node* layer = nullptr;      ///< the overlay, scaled by the vertical fit
    bw::Node* backdrop = nullptr;   ///< its backdrop item
    std::vector<bw::Rect> buttons;  ///< its buttons on the canvas (taps stay 12 points clear)
};

struct BackdropCase {
    const char* name;
    uint64_t seed;
    std::optional<DeviceLanguage> device;
    const char* screen;  ///< the screen beneath, started with the host's scale 0.9
    /// Opens the overlay 1.5 s after the screen's start and lets it settle.
    std::function<Overlay(GameHarness&)> open;
    float topBelow;                    ///< the backdrop's top edge lies below this (0: unchecked)
    std::vector<bw::Vec2> morePoints;  ///< tapped before the grid
    /// True when the screen beneath (or a part of it) heard the last tap.
    std::function<bool(GameHarness&)> heard;
    int moreThan;  ///< taps made, at the least
    /// What holds once every point was tapped.
    std::function<void(GameHarness&, const Overlay&, int tapped)> after;
};

template <class T>
T* childOf(bw::Node* parent) {
    T* found = nullptr;
    for (bw::Node* child : parent->getChildren())
        if (auto* c = dynamic_cast<T*>(child)) found = c;
    return found;
}

bool nearAButton(const std::vector<bw::Rect>& buttons, bw::Vec2 p) {
    for (const bw::Rect& b : buttons)
        if (bw::Rect(b.getMinX() - 12, b.getMinY() - 12, b.size.width + 24, b.size.height + 24)
                .containsPoint(p))
            return true;
    return false;
}

const BackdropCase kCases[] = {
    // Scaled with the level screen and on its own, the popup's backdrop leaves a band at the
    // bottom.
    {"RateUsPopupOverTheLevelScreen",
     11,
     std::nullopt,
     "Level_Screen",
     [](GameHarness& game) {
         Level_Screen* screen = game.screen<Level_Screen>();
         const bw::Vec2 third = screen->convertToWorldSpace(kThirdSpot);
         get_rateus_item = 0;  // locked again (the lock opens in the screen's first frame)
         game.tap(third.x, third.y);
         Overlay overlay;
         auto* popup = childOf<Rate_Us_Popup_screen>(screen);
         if (!popup) return overlay;
         game.advance(1.5);
         overlay.layer = popup;
         overlay.backdrop = popup->bg_item;
         overlay.buttons = {popup->rate_item->getBoundingBoxOnCanvas(),
                            popup->cancel_item->getBoundingBoxOnCanvas()};
         return overlay;
     },
     0,
     {},
     // The level screen's own position line: it heard the touch.
     [](GameHarness& game) { return game.countLogContaining("image_level[") != 0; },
     250,
     [](GameHarness& game, const Overlay& overlay, int) {
         // Every touch was the backdrop's, which hides it even from the popup's own listener.
         EXPECT_EQ(game.countLogContaining("x= "), 0);
         game.advance(3);
         EXPECT_TRUE(game.audio().effectFiles().empty());
         EXPECT_TRUE(game.host().calledMethods().empty());
         EXPECT_EQ(Character_no, 0);
         auto* popup = static_cast<Rate_Us_Popup_screen*>(overlay.layer);
         EXPECT_FLOAT_EQ(popup->popup_sprite->getPositionX(), 512);
     }},
    // Scaled twice (with the home screen and on its own), the chooser's backdrop no longer
    // reaches the canvas's edges at the bottom nor at the top.
    {"LanguageChooserOverTheHomeScreen",
     4,
     DeviceLanguage::Spanish,
     "Main_Screen",
     [](GameHarness& game) {
         Main_Screen* home = game.screen<Main_Screen>();
         home->MultiLang_clicked(nullptr);
         Overlay overlay;
         auto* chooser = childOf<LanguageSelection>(home);
         if (!chooser) return overlay;
         game.advance(2.5);
         EXPECT_TRUE(Mainscreen_setting->is_open);
         overlay.layer = chooser;
         overlay.backdrop = chooser->bg_item;
         overlay.buttons = {chooser->close_item->getBoundingBoxOnCanvas()};
         for (int i = 0; i < LanguageSelection::kLanguages; ++i)
             overlay.buttons.push_back(chooser->lang_item[i]->getBoundingBoxOnCanvas());
         return overlay;
     },
     740,
     {{940, 743}},
     // Neither the home screen's own listener nor its settings panel heard it.
     [](GameHarness& game) {
         return game.countLogContaining("x= ") != 0 || !Mainscreen_setting->is_open;
     },
     200,
     [](GameHarness& game, const Overlay&, int tapped) {
         int taps = 0;
         for (const std::string& f : game.audio().effectFiles()) taps += f == "Tap.mp3" ? 1 : 0;
         EXPECT_EQ(taps, tapped);  // each one answered by the backdrop
         EXPECT_TRUE(game.host().calledMethods().empty());
         EXPECT_EQ(bw::KeyValueStore::getInstance()->getIntegerForKey(stored_key::kSetLanguage), 0);
         game.advance(1.5);
         EXPECT_EQ(game.scenes().size(), 2u);
     }},
};

void PrintTo(const BackdropCase& c, std::ostream* os) {
    *os << c.name;
}

class BackdropUnderTheVerticalFit : public ::testing::TestWithParam<BackdropCase> {
protected:
    void TearDown() override { setDeviceLanguage(std::nullopt); }
};

}  // namespace

TEST_P(BackdropUnderTheVerticalFit, StillTakesEveryTouchOfTheCanvasButOnItsButtons) {
    const BackdropCase& c = GetParam();
    setDeviceLanguage(c.device);
    GameHarness game(c.seed);
    game.host().scale = 0.9f;
    ASSERT_TRUE(game.startScreen(c.screen));
    game.advance(1.5);
    const Overlay overlay = c.open(game);
    ASSERT_NE(overlay.layer, nullptr);
    ASSERT_NEAR(overlay.layer->getScaleY(), 0.9f, 1e-4);
    const bw::Rect backdrop = overlay.backdrop->getBoundingBoxOnCanvas();
    EXPECT_GT(backdrop.getMinY(), 100);  // the band the backdrop leaves at the bottom
    if (c.topBelow > 0) {
        EXPECT_LT(backdrop.getMaxY(), c.topBelow);  // and at the top
    }

    std::vector<bw::Vec2> points = c.morePoints;
    for (float y = 2; y < 768; y += 46)
        for (float x = 2; x < 1024; x += 62) points.push_back({x, y});
    game.clearLog();
    game.audio().clear();
    game.host().clear();
    int tapped = 0;
    for (bw::Vec2 p : points) {
        if (nearAButton(overlay.buttons, p)) continue;
        game.tap(p.x, p.y);
        ++tapped;
        ASSERT_FALSE(c.heard(game)) << p.x << ", " << p.y;
    }
    EXPECT_GT(tapped, c.moreThan);
    c.after(game, overlay, tapped);
    EXPECT_EQ(game.screenClass(), c.screen);
}

INSTANTIATE_TEST_SUITE_P(Overlays, BackdropUnderTheVerticalFit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

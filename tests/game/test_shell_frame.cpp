// The common screen frame: the vertical fit to the host's scale, the back-key table, other
// keys, the input switch, the level button, the hand-over and checkInList.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameHarness.h"
#include "app/Globals.h"
#include "frame/BackKeyTable.h"
#include "frame/Navigation.h"
#include "frame/ScreenFrame.h"
#include "frame/ScreenRegistry.h"
#include "minigames/Count_toys.h"
#include "minigames/Make_Pair.h"

#include "core/Director.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace {

/// A screen with the whole frame: anchor, touch listener, key input, vertical fit, level button.
class FrameProbe : public ScreenFrame {
public:
    explicit FrameProbe(const char* name = "FrameProbe") : ScreenFrame(name) {}
    bool init() override {
        if (!initFrame()) return false;
        addTouchListener();
        enableKeyInput();
        startVerticalFit();
        addLevelButton();
        return true;
    }
    using ScreenFrame::logPositionLineAndAdvance;
    using ScreenFrame::set_touch_disable;

    static FrameProbe* make(const char* name = "FrameProbe") {
        auto* probe = new FrameProbe(name);
        EXPECT_TRUE(probe->init());
        probe->autorelease();
        return probe;
    }
};

/// Launches the game, then runs a probe screen of class `name` in place of the first screen.
FrameProbe* runProbe(GameHarness& game, const char* name = "FrameProbe") {
    game.launch();
    FrameProbe* probe = nullptr;
    game.runScene([&] {
        probe = FrameProbe::make(name);
        return ScreenFrame::wrapInScene(probe);
    });
    return probe;
}

// --- Vertical fit -------------------------------------------------------------------------------

TEST(ShellVerticalFit, HostAnsweringOneKeepsPollingEveryFrame) {
    GameHarness game;
    game.host().scale = 1.0f;
    FrameProbe* probe = runProbe(game);
    game.frames(30);
    int polls = game.host().callCount("getScaleLevel");
    EXPECT_GE(polls, 28);
    EXPECT_EQ(game.countLog("continues call= 1.000000"), polls);
    EXPECT_EQ(game.countLogContaining("not zero call="), 0);
    EXPECT_EQ(probe->getScaleX(), 1.0f);
    EXPECT_EQ(probe->getScaleY(), 1.0f);
    game.frames(10);
    EXPECT_EQ(game.host().callCount("getScaleLevel"), polls + 10);  // one host call a frame
}

TEST(ShellVerticalFit, TopCentreAnchor) {
    GameHarness game;
    FrameProbe* probe = runProbe(game);
    EXPECT_FLOAT_EQ(probe->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(probe->getAnchorPoint().y, 1.0f);
}

TEST(ShellVerticalFit, HostScaleShrinksTowardTheTopEdgeInOneSecond) {
    GameHarness game;
    game.host().scale = 0.9f;
    FrameProbe* probe = runProbe(game);
    int waited = 0;
    while (!game.hasLog("zorvan_VIEW_SCALE= 0.900000") && waited < 10) {
        game.frames(1);
        ++waited;
    }
    ASSERT_LT(waited, 10) << "the scale-to starts a few frames after the build";
    EXPECT_EQ(game.host().callCount("getScaleLevel"), 1);
    EXPECT_TRUE(game.hasLog("Get Scale Height 0.900000"));
    EXPECT_TRUE(game.hasLog("not zero call= 0.900000"));
    std::vector<std::string> fit;
    for (const auto& text : game.logTexts())
        if (text.rfind("continues call=", 0) == 0 || text.rfind("not zero call=", 0) == 0 ||
            text.rfind("zorvan_VIEW_SCALE=", 0) == 0)
            fit.push_back(text);
    std::vector<std::string> expected = {"continues call= 0.900000", "not zero call= 0.900000",
                                         "zorvan_VIEW_SCALE= 0.900000"};
    EXPECT_EQ(fit, expected);

    game.advance(0.5);
    EXPECT_GT(probe->getScaleY(), 0.9f);
    EXPECT_LT(probe->getScaleY(), 1.0f);
    game.advance(0.5 + GameHarness::kFrame);
    EXPECT_NEAR(probe->getScaleY(), 0.9f, 1e-5);
    EXPECT_NEAR(probe->getScaleX(), 1.0f, 1e-5);
    bw::Rect box = probe->getBoundingBoxOnCanvas();
    EXPECT_NEAR(box.origin.y + box.size.height, 768.0f, 1e-3);  // top edge in place
    EXPECT_NEAR(box.origin.y, 76.8f, 1e-3);                     // the bottom band is uncovered
    game.advance(1.0);
    EXPECT_NEAR(probe->getScaleY(), 0.9f, 1e-5);
    EXPECT_EQ(game.host().callCount("getScaleLevel"), 1);
}

TEST(ShellVerticalFit, UnusableHostAnswersCountAsNotSuppliedYet) {
    for (float answer : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(answer);
        GameHarness game;
        game.host().scale = answer;
        FrameProbe* probe = runProbe(game);
        game.frames(20);
        EXPECT_EQ(scale_view, 1.0f);
        EXPECT_GE(game.host().callCount("getScaleLevel"), 18);
        EXPECT_EQ(game.countLogContaining("zorvan_VIEW_SCALE"), 0);
        EXPECT_EQ(probe->getScaleY(), 1.0f);
        EXPECT_EQ(probe->getScaleX(), 1.0f);
    }
}

TEST(ShellVerticalFit, ScaleAlreadyKnownSkipsTheHost) {
    GameHarness game;
    scale_view = 0.8f;
    FrameProbe* probe = runProbe(game);
    game.frames(5);
    EXPECT_EQ(game.host().lookupCount("getScaleLevel"), 0);
    EXPECT_TRUE(game.hasLog("not zero call= 0.800000"));
    EXPECT_TRUE(game.hasLog("zorvan_VIEW_SCALE= 0.800000"));
    game.advance(1.1);
    EXPECT_NEAR(probe->getScaleY(), 0.8f, 1e-5);
}

TEST(ShellVerticalFit, MissingHostMethodKeepsPolling) {
    GameHarness game;
    game.host().remove("getScaleLevel", "()F");
    FrameProbe* probe = runProbe(game);
    game.frames(10);
    EXPECT_GE(game.host().lookupCount("getScaleLevel"), 8);
    EXPECT_EQ(game.host().callCount("getScaleLevel"), 0);
    EXPECT_EQ(game.countLogContaining("Get Scale Height"), 0);
    EXPECT_GE(game.countLog("continues call= 1.000000"), 8);
    EXPECT_EQ(probe->getScaleY(), 1.0f);
}

// --- Back key -----------------------------------------------------------------------------------

struct BackRow {
    const char* screen;
    int fullAds;
    const char* target;  // nullptr: the screen stays and the host asks to leave
    const char* transition;
    float seconds;
};

const BackRow kBackRows[] = {
    {"Train_view", 1, "Level_Screen", "fade", 0.3f},
    {"Count_toys", 1, "Level_Screen", "fade", 0.3f},
    {"Bigger_smaller", 1, "Level_Screen", "fade", 0.3f},
    {"Make_Pair", 1, "Level_Screen", "fade", 0.3f},
    {"Board_view", 1, "Level_Screen", "fade", 0.3f},
    {"Correct_Color", 1, "Level_Screen", "fade", 0.3f},
    {"Jigsaw_puzzle", 1, "Level_Screen", "fade", 0.3f},
    {"StartWith_Latter", 1, "Level_Screen", "fade", 0.3f},
    {"Complete_Pattern", 1, "Level_Screen", "fade", 0.3f},
    {"Level", 1, "Level_Screen", "fade", 0.3f},
    {"Correct_shape", 2, "Level_Screen", "fade", 0.3f},
    {"Level_Screen", 0, "Main_Screen", "fade", 0.3f},
    {"Loading_Screen", 0, nullptr, "", 0},
    {"Main_Screen", 0, nullptr, "", 0},
    {"HelloWorld", 0, nullptr, "", 0},
    {"Description_Screen", 0, "Level_Screen", "", 0},
    {"Rate_Us_Popup_screen", 0, "HelloWorld", "", 0},
};

TEST(ShellBackKey, EveryRowOfTheTable) {
    for (const char* target : {"Level_Screen", "Main_Screen", "HelloWorld"})
        registerStandInScreen(target);
    for (const BackRow& row : kBackRows) {
        SCOPED_TRACE(row.screen);
        GameHarness game;
        runProbe(game, row.screen);
        game.frames(2);
        game.host().clear();
        game.clearLog();
        size_t scenesBefore = game.scenes().size();

        game.back();

        EXPECT_EQ(game.countLog("You pressed back button"), 1);
        EXPECT_EQ(game.host().callCount("showFullAd"), row.fullAds);
        EXPECT_EQ(game.countLog("Android full screen called"), row.fullAds);
        if (!row.target) {
            EXPECT_EQ(game.host().callCount("extiDialog"), 1);
            EXPECT_EQ(game.scenes().size(), scenesBefore);
            EXPECT_EQ(game.screenClass(), row.screen);
            continue;
        }
        EXPECT_EQ(game.host().lookupCount("extiDialog"), 0);
        ASSERT_EQ(game.scenes().size(), scenesBefore + 1);
        const SceneRecord& next = game.scenes().back();
        EXPECT_EQ(next.screenClass, row.target);
        EXPECT_EQ(next.transition, row.transition);
        EXPECT_NEAR(next.duration, row.seconds, 1e-6);
        EXPECT_TRUE(game.waitForScreen(row.target, 1.0));
    }
}

TEST(ShellBackKey, DescriptionScreenLeavesFirstThenLogs) {
    // The level screen's build is seen as it happens: a stand-in logs it, the real screen
    // deletes the train's stored toys.
    bool standIn = registerStandInScreen("Level_Screen");
    GameHarness game;
    runProbe(game, "Description_Screen");
    std::vector<std::string> events;
    int sink = bw::addLogSink([&](const bw::LogLine& line) { events.push_back(line.text); });
    bw::KeyValueStore::getInstance()->setObserver(
        [&](const char* op, const std::string& key, const std::string&) {
            events.push_back(std::string(op) + " " + key);
        });
    game.back();
    bw::KeyValueStore::getInstance()->setObserver(nullptr);
    bw::removeLogSink(sink);

    auto built = std::find(events.begin(), events.end(),
                           standIn ? "stand-in Level_Screen built" : "delete image_toy_no[1]");
    auto logged = std::find(events.begin(), events.end(), "You pressed back button");
    ASSERT_NE(built, events.end());
    ASSERT_NE(logged, events.end());
    EXPECT_LT(built, logged);
}

TEST(ShellBackKey, OtherKeysDoNothing) {
    registerStandInScreen("Level_Screen");
    for (const char* screen : {"Count_toys", "Main_Screen", "Rate_Us_Popup_screen"}) {
        SCOPED_TRACE(screen);
        GameHarness game;
        runProbe(game, screen);
        game.frames(2);
        game.host().clear();
        size_t scenesBefore = game.scenes().size();
        for (bw::KeyCode code : {0, 5, 7, 27, 59, 140}) game.key(code);
        game.frames(30);
        EXPECT_EQ(game.countLog("You pressed back button"), 0);
        EXPECT_EQ(game.host().lookupCount("showFullAd"), 0);
        EXPECT_EQ(game.host().lookupCount("extiDialog"), 0);
        EXPECT_EQ(game.scenes().size(), scenesBefore);
    }
}

TEST(ShellBackKey, InputSwitchedOffBlocksTheBackKey) {
    registerStandInScreen("Level_Screen");
    GameHarness game;
    runProbe(game, "Count_toys");
    game.frames(2);
    FrameProbe::set_touch_disable();
    game.back();
    game.frames(10);
    EXPECT_EQ(game.countLog("You pressed back button"), 0);
    EXPECT_EQ(game.host().lookupCount("showFullAd"), 0);
    EXPECT_EQ(game.screenClass(), "Count_toys");

    game.screen<FrameProbe>()->set_touch_enable();
    game.back();
    EXPECT_EQ(game.countLog("You pressed back button"), 1);
}

TEST(ShellBackKey, ClassWithoutRowAndMissingTargetChangeNothing) {
    EXPECT_FALSE(handleBackKey("LanguageSelection"));
    GameHarness game;
    runProbe(game);
    game.frames(1);
    size_t scenesBefore = game.scenes().size();
    EXPECT_FALSE(replaceWithScreen("No_Such_Screen", SceneChange::Fade, 0.3f));
    game.frames(2);
    EXPECT_EQ(game.scenes().size(), scenesBefore);
    EXPECT_EQ(game.countLogContaining("No_Such_Screen"), 1);
}

// --- Level button, hand-over, list
// ----------------------------------------------------------------

TEST(ShellLevelButton, TapPlaysTapThenWipesToTheLevelScreen) {
    registerStandInScreen("Level_Screen");
    GameHarness game;
    FrameProbe* probe = runProbe(game, "Count_toys");
    ASSERT_NE(probe->level_menu, nullptr);
    EXPECT_EQ(probe->level_menu->getLocalZOrder(), 500);
    EXPECT_NEAR(probe->level_menu->getPositionX(), 80.303284f, 1e-4);
    EXPECT_NEAR(probe->level_menu->getPositionY(), 687.69812f, 1e-4);
    EXPECT_EQ(probe->level_item->getScale(), 1.0f);
    EXPECT_EQ(probe->level_item->getNormalImage()->getImageName(), "Setting_Menu.png");
    game.frames(2);
    game.audio().clear();
    size_t scenesBefore = game.scenes().size();

    game.tap(80.303284f, 687.69812f);

    auto effects = game.audio().callsOf("playEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].file, "Tap.mp3");
    EXPECT_FALSE(effects[0].loop);
    EXPECT_EQ(effects[0].pitch, 1.0f);
    EXPECT_EQ(effects[0].pan, 0.0f);
    EXPECT_EQ(effects[0].gain, 1.0f);
    ASSERT_EQ(game.scenes().size(), scenesBefore + 1);
    EXPECT_EQ(game.scenes().back().screenClass, "Level_Screen");
    EXPECT_EQ(game.scenes().back().transition, "radial_cw");
    EXPECT_FLOAT_EQ(game.scenes().back().duration, 1.0f);
}

TEST(ShellFrame, GoToPlayAreaShowsANewLevelSceneAtOnce) {
    registerStandInScreen("Level");
    GameHarness game;
    FrameProbe* probe = runProbe(game, "Count_toys");
    game.frames(1);
    probe->GoTo_PlayArea();
    game.frames(1);
    EXPECT_EQ(game.scenes().back().screenClass, "Level");
    EXPECT_EQ(game.scenes().back().transition, "");
    EXPECT_FALSE(game.inTransition());
}

TEST(ShellFrame, CheckInList) {
    std::vector<int> empty;
    EXPECT_FALSE(ScreenFrame::checkInList(empty, 0));
    std::vector<int> list = {3, 1, 3};
    EXPECT_TRUE(ScreenFrame::checkInList(list, 3));
    EXPECT_TRUE(ScreenFrame::checkInList(list, 1));
    EXPECT_FALSE(ScreenFrame::checkInList(list, 2));
}

TEST(ShellFrame, PositionLogAdvancesTemp) {
    GameHarness game;
    temp = 1;
    FrameProbe::logPositionLineAndAdvance("toy_image", bw::Vec2(100.5f, 558));
    FrameProbe::logPositionLineAndAdvance("toy_image", bw::Vec2(300, 408));
    EXPECT_EQ(temp, 3);
    EXPECT_EQ(game.countLogContaining("toy_image[1]"), 1);
    EXPECT_EQ(game.countLogContaining("toy_image[2]"), 1);
    EXPECT_EQ(game.countLogContaining("100.500000"), 1);
}

class PlainScreen : public ScreenFrame {
public:
    PlainScreen() : ScreenFrame("PlainScreen") {}
    bool init() override { return initFrame(); }
};

class FailingScreen : public ScreenFrame {
public:
    FailingScreen() : ScreenFrame("FailingScreen") {}
    bool init() override { return false; }
};

TEST(ShellFrame, FactoriesWrapTheLayerAsTheOnlyChildOrGiveNull) {
    GameHarness game;
    bw::Scene* scene = ScreenFrame::createSceneWith<PlainScreen>();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(scene->getScreenClass(), "PlainScreen");
    EXPECT_EQ(scene->getChildren().front()->getLocalZOrder(), 0);
    EXPECT_EQ(ScreenFrame::createLayer<FailingScreen>(), nullptr);
    EXPECT_EQ(ScreenFrame::createSceneWith<FailingScreen>(), nullptr);
    EXPECT_EQ(ScreenFrame::wrapInScene(nullptr), nullptr);
}

}  // namespace

// --- Touches on a layer the vertical fit has scaled ------------------------------------------

// Once the host's scale has shrunk a screen toward its top edge, a finger on a toy as the child
// sees it must still touch that toy, and a dragged piece must stay under the finger.
TEST(ShellVerticalFit, TouchesFollowTheScaledLayer) {
    GameHarness game;
    game.host().scale = 0.8f;
    game.startScreen("Count_toys");
    game.advance(2.0);  // the fit has run its 1 s scale-to
    auto* count = game.screen<Count_toys>();
    ASSERT_NE(count, nullptr);
    ASSERT_NEAR(count->getScaleY(), 0.8f, 1e-5);
    // Toy 1 of the lower row moves furthest: aim at the lower part of it as drawn.
    bw::Sprite* toy = count->toy_image[count->no_of_toys];
    bw::Rect seen = toy->getBoundingBoxOnCanvas();
    game.tap(seen.getMidX(), seen.origin.y + seen.size.height * 0.2f);
    EXPECT_EQ(count->count_no, 1);

    GameHarness pairs;
    pairs.host().scale = 0.8f;
    pairs.startScreen("Make_Pair");
    pairs.advance(2.0);
    auto* game2 = pairs.screen<Make_Pair>();
    ASSERT_NE(game2, nullptr);
    bw::Rect piece = game2->color_piece[1]->getBoundingBoxOnCanvas();
    pairs.down(piece.getMidX(), piece.getMidY());
    pairs.move(600, 200);
    bw::Rect dragged = game2->color_piece[1]->getBoundingBoxOnCanvas();
    EXPECT_NEAR(dragged.getMidX(), 600, 1.0);
    EXPECT_NEAR(dragged.getMidY(), 200, 1.0);
    pairs.up(600, 200);
}

// Start-up and lifecycle: the native entry, the launch sequence and its sounds in order, the
// drawing-surface attributes, going to the background and back.

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "app/AppDelegate.h"
#include "app/AppEntry.h"
#include "app/Globals.h"

#include "core/Application.h"
#include "core/CanvasView.h"
#include "core/Director.h"
#include "storage/KeyValueStore.h"

namespace {

TEST(ShellLaunch, EntryLogsUnderMainAndKeepsOneDelegate) {
    GameHarness game;
    game.launch();
    int mainLines = 0;
    for (const auto& line : game.logLines()) {
        if (line.channel == bw::LogChannel::Platform && line.tag == "main") {
            EXPECT_EQ(line.level, bw::LogLevel::Debug);
            ++mainLines;
        }
    }
    EXPECT_EQ(mainLines, 1);
    auto* first = dynamic_cast<AppDelegate*>(bw::Application::getInstance());
    ASSERT_NE(first, nullptr);
    game.launch();  // a second init keeps the delegate it has
    EXPECT_EQ(bw::Application::getInstance(), first);
}

TEST(ShellLaunch, SequenceInOrder) {
    GameHarness game;
    game.launch();

    bw::CanvasView* view = bw::Director::getInstance()->getCanvasView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize().width, 1024);
    EXPECT_EQ(view->getDesignResolutionSize().height, 768);
    EXPECT_EQ(bw::Director::getInstance()->getWinSize().width, 1024);

    const auto& calls = game.audio().calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "playMusic");
    EXPECT_EQ(calls[0].file, "Kidtune.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].op, "musicVolume");
    EXPECT_FLOAT_EQ(calls[1].value, 0.5f);
    EXPECT_EQ(calls[2].op, "effectsVolume");
    EXPECT_FLOAT_EQ(calls[2].value, 1.0f);
    EXPECT_TRUE(game.audio().isMusicPlaying());

    // Then the first scene, the loading screen, with no transition.
    ASSERT_EQ(game.scenes().size(), 1u);
    EXPECT_EQ(game.scenes()[0].transition, "");
    EXPECT_EQ(game.scenes()[0].screenClass, "Loading_Screen");
    EXPECT_NE(game.runningScene(), nullptr);
}

TEST(ShellLaunch, ExistingViewIsReused) {
    GameHarness game;
    bw::Director* director = bw::Director::getInstance();
    bw::CanvasView* mine = bw::CanvasView::create("Window of the test");
    director->setCanvasView(mine);
    game.launch();
    EXPECT_EQ(director->getCanvasView(), mine);
    EXPECT_EQ(mine->getDesignResolutionSize().width, 1024);
}

TEST(ShellLaunch, DrawingSurfaceAttributes) {
    GameHarness game;
    bramblewick_app_init(nullptr);
    bw::CanvasView::setSurfaceAttrs(bw::SurfaceAttrs{1, 1, 1, 1, 1, 1});
    bw::Application::getInstance()->initSurfaceAttrs();
    bw::SurfaceAttrs a = bw::CanvasView::getSurfaceAttrs();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
}

TEST(ShellLaunch, MusicStartsEvenIfSwitchedOffEarlier) {
    GameHarness game;
    is_music_on = false;  // the choice of an earlier run is not kept: a new process starts on
    resetGlobals();
    game.launch();
    EXPECT_TRUE(is_music_on);
    EXPECT_TRUE(game.audio().isMusicPlaying());
}

TEST(ShellLifecycle, BackgroundStopsLoopAndMusicForegroundResumesOnlyWhenOn) {
    struct Case {
        bool musicOn;
        bool resumed;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.musicOn ? "music on" : "music off");
        GameHarness game;
        game.launch();
        game.advance(0.5);
        is_music_on = c.musicOn;
        game.audio().clear();

        game.background();
        EXPECT_FALSE(bw::Director::getInstance()->isAnimating());
        ASSERT_EQ(game.audio().calls.size(), 1u);
        EXPECT_EQ(game.audio().calls[0].op, "pauseMusic");
        uint64_t framesBefore = bw::Director::getInstance()->getFrameCount();
        game.advance(1.0);  // the game does not move while in the background
        EXPECT_EQ(bw::Director::getInstance()->getFrameCount(), framesBefore);

        game.foreground();
        EXPECT_TRUE(bw::Director::getInstance()->isAnimating());
        EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), c.resumed ? 1u : 0u);
        EXPECT_EQ(game.audio().isMusicPlaying(), c.resumed);
        EXPECT_EQ(game.audio().musicFile, "Kidtune.mp3");  // paused where it was, not restarted
        EXPECT_TRUE(game.audio().callsOf("playMusic").empty());
    }
}

TEST(ShellLaunch, BoardCountRestoredFromStoredToys) {
    GameHarness game;
    storeString(stored_key::image_toy_onBoard(1), "Board_view_Toy_3.png");
    storeString(stored_key::image_toy_onBoard(2), "Board_view_Toy_1.png");
    storeString(stored_key::image_toy_onBoard(4),
                "Board_view_Toy_2.png");  // after a gap: not counted
    game.launch();
    EXPECT_EQ(_no_of_toy_Board, 2);
}

TEST(ShellGlobals, StartValuesAndKeys) {
    GameHarness game;
    level_stack = 5;
    wagon_set_no[3] = 2;
    scale_view = 0.5f;
    resetGlobals();
    EXPECT_EQ(level_stack, 1);
    EXPECT_EQ(level_no, 1);
    EXPECT_TRUE(is_music_on);
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_EQ(wagon_set_no[3], 0);
    EXPECT_EQ(train_toy, 0);
    EXPECT_EQ(Character_no, 0);
    EXPECT_STRNE(AppActivityClassName, "");

    EXPECT_EQ(stored_key::image_toy_no(2), "image_toy_no[2]");
    EXPECT_EQ(stored_key::image_toy_onBoard(12), "image_toy_onBoard[12]");
    EXPECT_EQ(stored_key::toy_onBoard_X(1), "toy_onBoard_X[1]");
    EXPECT_EQ(stored_key::toy_onBoard_Y(-3), "toy_onBoard_Y[-3]");
}

}  // namespace

namespace {
TEST(ShellGlobals, EveryStoreWriteIsFlushed) {
    GameHarness game;
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    std::vector<std::string> ops;
    store->setObserver([&](const char* op, const std::string& key, const std::string&) {
        ops.push_back(std::string(op) + " " + key);
    });
    storeInt(stored_key::kSetLanguage, 3);
    storeFloat(stored_key::toy_onBoard_X(1), 12.5f);
    storeString(stored_key::image_toy_no(1), "Toy_Count_2.png");
    storeDelete(stored_key::image_toy_no(1));
    store->setObserver(nullptr);
    std::vector<std::string> expected = {
        "set set_language",    "flush ", "set toy_onBoard_X[1]",   "flush ",
        "set image_toy_no[1]", "flush ", "delete image_toy_no[1]", "flush "};
    EXPECT_EQ(ops, expected);
    EXPECT_EQ(store->getIntegerForKey("set_language"), 3);
    EXPECT_FLOAT_EQ(store->getFloatForKey("toy_onBoard_X[1]"), 12.5f);
    EXPECT_EQ(store->getStringForKey("image_toy_no[1]"), "");
}
}  // namespace

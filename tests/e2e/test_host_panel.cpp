// The phone's parental gate is a dialog of the host activity, shown on its UI thread: the activity
// says from there that it opened and that it closed (platform/sdl/SdlInput.h, postHostPanel), and
// the game's thread pauses the game under it as in the background (no frames, no timers, the
// music paused) and resumes it after, the music only if it was on.

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "GameHarness.h"
#include "SdlInput.h"
#include "app/Globals.h"

#include "base/Scheduler.h"
#include "core/Director.h"
#include "scene/Scene.h"

namespace {

struct SdlEvents {
    SdlEvents() { SDL_InitSubSystem(SDL_INIT_EVENTS); }
    ~SdlEvents() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

// Handles every event SDL has queued, as the window loop does.
void handleQueued(bw::WindowState& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) bw::handleSdlEvent(event, state);
}

// Posted from a thread of its own, as the activity's UI thread does.
void postFromAnotherThread(bool open) {
    std::thread ui([open] { bw::postHostPanel(open); });
    ui.join();
}

SDL_Event appEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

}  // namespace

TEST(HostPanel, TheGameIsPausedUnderTheHostsGateAndGoesOnAfterIt) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        SdlEvents events;
        GameHarness game;
        game.launch();
        is_music_on = musicOn;
        game.advance(0.5);
        bw::Director* director = bw::Director::getInstance();
        int ticks = 0;  // a timer of the screen, as its hints are
        director->getScheduler()->schedule([&](float) { ++ticks; }, director->getRunningScene(),
                                           "probe", 0, bw::Scheduler::kRepeatForever, 0, false);
        game.advance(0.5);
        ASSERT_GT(ticks, 0);
        game.audio().clear();
        bw::WindowState state;

        postFromAnotherThread(true);
        EXPECT_TRUE(director->isAnimating());  // nothing happens off the game's thread
        handleQueued(state);
        EXPECT_FALSE(director->isAnimating());
        EXPECT_EQ(game.audio().callsOf("pauseMusic").size(), 1u);
        int before = ticks;
        game.advance(5);
        EXPECT_EQ(ticks, before);

        // Sent to the background and back with the gate still open: still paused, once.
        bw::handleSdlEvent(appEvent(SDL_APP_WILLENTERBACKGROUND), state);
        bw::handleSdlEvent(appEvent(SDL_APP_WILLENTERFOREGROUND), state);
        EXPECT_FALSE(director->isAnimating());
        EXPECT_EQ(game.audio().callsOf("pauseMusic").size(), 1u);
        EXPECT_TRUE(game.audio().callsOf("resumeMusic").empty());
        game.advance(1);
        EXPECT_EQ(ticks, before);

        postFromAnotherThread(false);
        handleQueued(state);
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), musicOn ? 1u : 0u);
        game.advance(0.5);
        EXPECT_GT(ticks, before);

        // A close with no gate open changes nothing; a gate closing while the game is in the
        // background leaves it paused until it comes back.
        postFromAnotherThread(false);
        handleQueued(state);
        EXPECT_TRUE(director->isAnimating());
        postFromAnotherThread(true);
        handleQueued(state);
        bw::handleSdlEvent(appEvent(SDL_APP_WILLENTERBACKGROUND), state);
        postFromAnotherThread(false);
        handleQueued(state);
        EXPECT_FALSE(director->isAnimating());
        bw::handleSdlEvent(appEvent(SDL_APP_WILLENTERFOREGROUND), state);
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(game.audio().callsOf("pauseMusic").size(), 2u);
        EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), musicOn ? 2u : 0u);
    }
}

// Frames in which nothing visible changed are not drawn. Each case plays the same game twice,
// once drawing every frame and once drawing only the frames that change: after every frame the
// picture on the screen (the last frame drawn) must be the same in both runs, and so must
// everything the game did (log lines, sounds, host calls, scenes); at rest most frames must go
// undrawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "app/Globals.h"

#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"

namespace {

// A fingerprint of what a frame shows: every command's kind, blend and picture (by name and
// size, which are the same in both runs where the objects are not), and every vertex it uses.
class FingerprintBackend : public bw::RenderBackend {
public:
    void render(const bw::RenderQueue& queue) override {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        };
        for (const bw::DrawCommand& command : queue.commands()) {
            mix(&command.kind, sizeof command.kind);
            mix(&command.blend, sizeof command.blend);
            if (command.texture) {
                const std::string& name = command.texture->getName();
                mix(name.data(), name.size());
                bw::Size size = command.texture->getContentSize();
                mix(&size, sizeof size);
            }
            for (uint32_t i = 0; i < command.indexCount; ++i) {
                const bw::Vertex& v =
                    queue.vertices()[command.firstVertex +
                                     size_t(queue.indices()[command.firstIndex + i])];
                mix(&v, sizeof v);
            }
            if (command.custom) command.custom();
        }
        shown = h;
        ++drawn;
    }
    uint64_t shown = 0;  // what the screen shows now
    int drawn = 0;
};

struct Played {
    std::vector<uint64_t> screen;  // after each frame
    std::vector<std::string> log, effects, host, scenes;
    int drawn = 0;
};

// Plays `play` (which drives the game through `frame`, called once a frame) with or without
// leaving unchanged frames undrawn.
Played play(bool onlyChanges,
            const std::function<void(GameHarness&, const std::function<void()>&)>& script) {
    Played run;
    GameHarness game(5);
    FingerprintBackend backend;
    bw::Director* director = bw::Director::getInstance();
    director->setRenderBackend(&backend);
    director->setDrawsOnlyChanges(onlyChanges);
    script(game, [&] {
        game.frames(1);
        run.screen.push_back(backend.shown);
    });
    director->setRenderBackend(nullptr);
    director->setDrawsOnlyChanges(true);
    run.drawn = backend.drawn;
    run.log = game.logTexts();
    run.effects = game.audio().effectFiles();
    run.host = game.host().calledMethods();
    for (const SceneRecord& scene : game.scenes())
        run.scenes.push_back(scene.screenClass + "/" + scene.transition);
    return run;
}

void framesFor(double seconds, const std::function<void()>& frame) {
    for (int i = 0; i < int(seconds * 60); ++i) frame();
}

}  // namespace

TEST(IdleFrames, UndrawnFramesLeaveTheSamePictureAndTheSameGame) {
    struct Case {
        const char* name;
        std::function<void(GameHarness&, const std::function<void()>&)> script;
        int mostDrawnPercent;  // of the frames, with only changes drawn
    };
    const Case cases[] = {
        // The launch: the loading screen, then the home screen after a fade, both animated
        // throughout (clouds, the turning play button): what matters is what is drawn.
        {"launch",
         [](GameHarness& game, const std::function<void()>& frame) {
             game.launch();
             framesFor(16, frame);
         },
         101},
        // The counting game: its intro, a long rest, a touch, the answer's celebration.
        {"counting",
         [](GameHarness& game, const std::function<void()>& frame) {
             game.launch();
             is_trainview_complete = true;
             game.startScreen("Count_toys");
             framesFor(20, frame);
             bw::Director::getInstance()->postTouch(bw::Director::TouchPhase::Began,
                                                    GameHarness::toView(100, 558));
             frame();
             bw::Director::getInstance()->postTouch(bw::Director::TouchPhase::Ended,
                                                    GameHarness::toView(100, 558));
             framesFor(6, frame);
         },
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(false, c.script);  // once before, for what the process reports only once
        const Played every = play(false, c.script);
        const Played changes = play(true, c.script);
        ASSERT_EQ(every.screen.size(), changes.screen.size());
        for (size_t i = 0; i < every.screen.size(); ++i)
            ASSERT_EQ(every.screen[i], changes.screen[i]) << "frame " << i;
        EXPECT_EQ(every.log, changes.log);
        EXPECT_EQ(every.effects, changes.effects);
        EXPECT_EQ(every.host, changes.host);
        EXPECT_EQ(every.scenes, changes.scenes);
        EXPECT_EQ(every.drawn, int(every.screen.size()));
        EXPECT_LT(changes.drawn * 100, int(changes.screen.size()) * c.mostDrawnPercent)
            << changes.drawn << " of " << changes.screen.size() << " frames drawn";
    }
}

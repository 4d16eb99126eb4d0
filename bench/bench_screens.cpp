// Per screen: how long a new scene of it takes to build with warm caches, and the engine's
// work per frame while it runs (input, actions, timers, then the whole scene visited and
// batched into a render queue; rasterising the queue is not included), with the draw calls a
// frame of it makes. The game runs headless from the desktop runner, launched once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DesktopRunner.h"
#include "frame/ScreenRegistry.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "gfx/RenderQueue.h"
#include "scene/Scene.h"

namespace {

constexpr float kStep = 1.0f / 60;
// Frames a screen runs before it is built anew: its first ten seconds, entry animations and
// all, which is where every screen is busiest.
constexpr int kFramesPerVisit = 600;

bw::DesktopRunner* runner() {
    static bw::DesktopRunner* instance = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto* r = new bw::DesktopRunner();
        bw::DesktopOptions options;
        options.headless = true;
        options.hasSeed = true;
        options.seed = 3;
        options.until = 1e12;
        options.logLevel = bw::LogLevel::Warn;
        options.dataDir = std::filesystem::temp_directory_path().string() + "/bw-bench-screens";
        std::string error;
        if (!r->prepare(options, "", error) || !r->launch(error)) std::abort();
        for (int i = 0; i < 30; ++i) r->step();
        return r;
    }();
    return instance;
}

void show(const std::string& screen) {
    bw::Director* director = bw::Director::getInstance();
    director->replaceScene(createScreenScene(screen));
    director->mainLoop(kStep);
    director->getEventDispatcher()->setEnabled(true);
}

void BM_ScreenBuild(benchmark::State& state, std::string screen) {
    runner();
    show(screen);  // warms the caches: pictures, fonts, sounds
    bw::Director* director = bw::Director::getInstance();
    for (auto _ : state) {
        bw::Scene* scene = createScreenScene(screen);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        director->replaceScene(scene);
        director->mainLoop(0);  // the old scene goes; the new one runs its first frame
        state.ResumeTiming();
    }
}

void BM_ScreenFrame(benchmark::State& state, std::string screen) {
    runner();
    show(screen);
    bw::Director* director = bw::Director::getInstance();
    bw::RenderQueue queue;
    int frame = 0;
    size_t maxCalls = 0, calls = 0, frames = 0;
    for (auto _ : state) {
        director->mainLoop(kStep);
        queue.clear();
        director->drawScene(queue);
        maxCalls = std::max(maxCalls, queue.commands().size());
        calls += queue.commands().size();
        ++frames;
        if (++frame == kFramesPerVisit) {
            state.PauseTiming();
            show(screen);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["draw_calls_max"] = double(maxCalls);
    state.counters["draw_calls_mean"] = frames ? double(calls) / double(frames) : 0;
}

}  // namespace

// One benchmark pair per registered screen (registered here: the screens register themselves
// from static initialisers whose order against this file's is not fixed).
int main(int argc, char** argv) {
    for (const std::string& screen : registeredScreens()) {
        benchmark::RegisterBenchmark(("build/" + screen).c_str(), BM_ScreenBuild, screen)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("frame/" + screen).c_str(), BM_ScreenFrame, screen)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(3 * kFramesPerVisit);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

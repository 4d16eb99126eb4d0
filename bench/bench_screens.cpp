// Per screen: how long a new scene of it takes to build with warm caches, and the engine's
// work per frame while it runs (input, actions, timers, then the whole scene visited and
// batched into a render queue; rasterising the queue is not included), with the draw calls a
// frame of it makes. The game runs headless from the desktop runner, launched once.
// The board is measured again with 1,000, 10,000 and 50,000 toys on it (a store seeded for
// each), and for it the frame drawn too: the render queue rasterised by SDL's software renderer
// onto a 1024 x 768 surface, which costs what the window's drawing costs, on one core; its first
// frame (the board built anew and drawn, every toy it shows drawn into its picture) apart from
// the frames after it.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DesktopRunner.h"
#include "app/Globals.h"
#include "frame/ScreenRegistry.h"

#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlRenderer.h"
#include "scene/EventDispatcher.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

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

// A store folder holding `toys` board toys, written straight into the store's file in one
// transaction (through the store each write is its own synced commit, far too slow for 10,000).
std::string boardStore(int toys) {
    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/bw-bench-board-" + std::to_string(toys) + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sqlite3* db = nullptr;
    if (sqlite3_open((folder + "store.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value); BEGIN;", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, ?2)", -1, &insert, nullptr);
    auto put = [&](const std::string& key, auto bind) {
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        bind();
        sqlite3_step(insert);
        sqlite3_reset(insert);
    };
    for (int n = 1; n <= toys; ++n) {
        // Spread over the board's face, as a child's drops would be.
        const double x = 420 + (n * 37) % 460, y = 330 + (n * 53) % 290;
        put(stored_key::toy_onBoard_X(n), [&] { sqlite3_bind_double(insert, 2, x); });
        put(stored_key::toy_onBoard_Y(n), [&] { sqlite3_bind_double(insert, 2, y); });
        const std::string picture = "Board_view_Toy_" + std::to_string(1 + n % 21) + ".png";
        put(stored_key::image_toy_onBoard(n),
            [&] { sqlite3_bind_text(insert, 2, picture.c_str(), -1, SQLITE_TRANSIENT); });
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return folder;
}

// Puts the board's store with `toys` toys in place, as a launch would find it.
void useBoard(int toys) {
    runner();
    static std::string folders[4];
    std::string& folder = folders[toys == 0 ? 0 : toys <= 1000 ? 1 : toys <= 10000 ? 2 : 3];
    if (folder.empty()) folder = boardStore(toys);
    bw::KeyValueStore::getInstance()->open(folder);
    _no_of_toy_Board = toys;
}

void BM_BoardBuild(benchmark::State& state, int toys) {
    useBoard(toys);
    BM_ScreenBuild(state, "Board_view");
}

void BM_BoardFrame(benchmark::State& state, int toys) {
    useBoard(toys);
    BM_ScreenFrame(state, "Board_view");
}

// Engine work and rasterising: each frame drawn by SDL's software renderer, which keeps its
// textures (and any cached pictures) from frame to frame as the window's renderer does.
// Runs `measure(backend, frame)` on the board with `toys` toys, drawn by SDL's software renderer
// onto 1024 x 768; `frame()` steps the game one frame and draws it.
template <typename Measure>
void onSoftwareBoard(int toys, Measure measure) {
    useBoard(toys);
    show("Board_view");
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        bw::SdlRenderer backend(renderer, false);
        bw::Director* director = bw::Director::getInstance();
        bw::RenderQueue queue;
        auto frame = [&] {
            director->mainLoop(kStep);
            queue.clear();
            director->drawScene(queue);
            backend.render(queue);
        };
        measure(backend, frame);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_BoardDraw(benchmark::State& state, int toys) {
    onSoftwareBoard(toys, [&](bw::SdlRenderer& backend, auto& frame) {
        frame();  // the first frame decodes the pictures (and draws any cached picture)
        for (auto _ : state) frame();
        state.counters["draw_calls"] = double(backend.lastFrameStats().drawCalls);
        state.counters["triangles"] = double(backend.lastFrameStats().triangles);
    });
}

// The first frame of a board built anew, pictures decoded already (as on every visit after the
// first): the build, and the frame drawn with every toy the board shows drawn into its picture.
void BM_BoardFirstFrame(benchmark::State& state, int toys) {
    onSoftwareBoard(toys, [&](bw::SdlRenderer& backend, auto& frame) {
        frame();  // decodes the pictures
        for (auto _ : state) {
            bw::Director::getInstance()->replaceScene(createScreenScene("Board_view"));
            frame();
        }
        state.counters["pictures_drawn"] = double(backend.lastFrameStats().picturesDrawn);
    });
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
    for (int toys : {0, 1000, 10000, 50000}) {
        const std::string suffix = "/Board_view/toys:" + std::to_string(toys);
        benchmark::RegisterBenchmark(("build" + suffix).c_str(), BM_BoardBuild, toys)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("frame" + suffix).c_str(), BM_BoardFrame, toys)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(3 * kFramesPerVisit);
        benchmark::RegisterBenchmark(("draw" + suffix).c_str(), BM_BoardDraw, toys)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("first" + suffix).c_str(), BM_BoardFirstFrame, toys)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

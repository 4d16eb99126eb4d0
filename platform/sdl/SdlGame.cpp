#include "SdlGame.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "app/AppEntry.h"

#include "audio/AudioEngine.h"
#include "audio/sdl/SdlMixerAudio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "core/Application.h"
#include "core/CanvasView.h"
#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "gfx/sdl/SdlRenderer.h"
#include "gfx/sdl/SdlTextRenderer.h"
#include "platform/DeviceLocale.h"
#include "platform/FileUtils.h"
#include "platform/HostBridge.h"
#include "platform/sdl/SdlFileSource.h"
#include "platform/sdl/SdlLocale.h"
#include "scene/RenderTexture.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

// A stall of the machine never moves the game more than this in one frame.
const double kMaxFrameSeconds = 0.25;

// When the program's own code began, for the first-frame figure: static initialisation runs
// before main, once the dynamic loader is done (a few milliseconds after exec).
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// Milliseconds since the program started. A launcher that notes when it started the program
// passes that in BW_LAUNCH_TIME (seconds since the epoch with a fraction, as bash's
// $EPOCHREALTIME), so the loader's part counts too; otherwise from the program's own start.
double millisecondsSinceStart() {
    if (const char* launch = std::getenv("BW_LAUNCH_TIME")) {
        char* end = nullptr;
        double at = std::strtod(launch, &end);
        timespec now{};
        if (end != launch && *end == '\0' && at > 0 && clock_gettime(CLOCK_REALTIME, &now) == 0) {
            double ms = (double(now.tv_sec) - at) * 1000 + double(now.tv_nsec) / 1e6;
            if (ms >= 0 && ms < 3.6e6) return ms;  // else a stale or foreign value: ignored
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     kProgramStart)
        .count();
}

}  // namespace

// The window and its renderer, when there is one.
struct SdlGame::Window {
    WindowState state;
    std::unique_ptr<SdlRenderer> backend;
    bool vsync = false;
    RenderQueue overlayFrame;   ///< the paused game with the window's overlay on top
    bool overlayShown = false;  ///< the last frame drawn showed the overlay
};

SdlGame::SdlGame() = default;
SdlGame::~SdlGame() {
    shutdown();
}

WindowState* SdlGame::window() {
    return window_ ? &window_->state : nullptr;
}

bool SdlGame::launch(const GameSetup& setup, std::string& error) {
    setup_ = setup;
    begun_ = true;
    useFiles();
    openStore();
    return startSdl(error) && (startBackends(), startApplication(error)) && openWindow(error) &&
           (installHost(), finishLaunching(error));
}

// --- The steps of a launch ------------------------------------------------------------------

void SdlGame::useFiles() {
    // Assets through SDL's file reading, as on the phone, where it reaches the APK's assets.
    // A new file source: what an earlier game in this process found by name (pictures, effects,
    // the lines that said a file is missing) is forgotten and looked for anew.
    FileUtils* files = FileUtils::getInstance();
    files->setFileSource(createSdlFileSource());
    files->setResourceRoot(setup_.resourceRoot);
    files->setWritablePath(setup_.dataFolder);
    platformLog(LogLevel::Info, "files", "the game's assets: %s", setup_.resourceRoot.c_str());
    // The device's languages through SDL too: the phone's settings, the desktop's environment.
    setLocaleSource(sdlPreferredLocales);
}

void SdlGame::openStore() {
    // In a window a frame is due every 16 ms, and a commit's full sync can take longer: the
    // store's writer thread makes the commits. Headless, they stay on the game's thread, where
    // a run is the same every time.
    KeyValueStore::getInstance()->setWritesInBackground(setup_.window);
    KeyValueStore::getInstance()->open(setup_.dataFolder);
    if (setup_.hasSeed)
        seedRandom(setup_.seed);
    else
        useSystemRandom();
}

bool SdlGame::startSdl(std::string& error) {
#if defined(__GLIBC__)
    // Pictures are large blocks (a decoded atlas page or a texture is megabytes) that come and
    // go with the screens. By default glibc raises its threshold for mapping blocks of their
    // own each time such a block is freed, and later ones then come from the heap, which is
    // not given back when they go: memory in a window grew with every screen shown. A fixed
    // threshold keeps every large block mapped on its own, returned the moment it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Headless needs no subsystem at all (pictures are drawn in memory). Closing the window
    // asks first (SdlInput), so closing it must not end the game by itself.
    SDL_SetMainReady();
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    if (setup_.orientations) SDL_SetHint(SDL_HINT_ORIENTATIONS, setup_.orientations);
    if (SDL_Init(setup_.window ? (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) : 0) != 0) {
        error = std::string("SDL does not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    return true;
}

void SdlGame::startBackends() {
    setTextRenderer(createSdlTextRenderer());
    setOffscreenRenderer(createSdlOffscreenRenderer());
    if (setup_.window)
        AudioEngine::getInstance()->useDeviceOrRecording(createSdlMixerBackend());
    else
        AudioEngine::getInstance()->setBackend(nullptr);  // recording: no sound device
}

bool SdlGame::startApplication(std::string& error) {
    bramblewick_app_init(setup_.nativeEnv);
    Application* app = Application::getInstance();
    if (!app) {
        error = "no application to run";
        return false;
    }
    app->initSurfaceAttrs();
    CanvasView* view = CanvasView::create("Bramblewick");
    view->setDesignResolutionSize(kDesignCanvas.width, kDesignCanvas.height,
                                  ResolutionPolicy::ExactFit);
    view->setFrameSize(float(setup_.viewWidth), float(setup_.viewHeight));
    Director* director = Director::getInstance();
    director->setCanvasView(view);
    director->setAnimationInterval(setup_.frameSeconds);
    return true;
}

bool SdlGame::openWindow(std::string& error) {
    if (!setup_.window) return true;
    OpeningWindowSize size;
    size.width = setup_.viewWidth;
    size.height = setup_.viewHeight;
    if (setup_.openingSize) size = setup_.openingSize();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (setup_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (size.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (setup_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto w = std::make_unique<Window>();
    w->state.closeButton = setup_.closeButton;
    const std::string title = Director::getInstance()->getCanvasView()->getViewName();
    w->state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!w->state.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    w->state.normalWidth = size.width;
    w->state.normalHeight = size.height;
    if (setup_.windowOpened) setup_.windowOpened(w->state.window);
    w->state.renderer = SDL_CreateRenderer(w->state.window, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->state.renderer) w->state.renderer = SDL_CreateRenderer(w->state.window, -1, 0);
    if (!w->state.renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(w->state.window);
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->state.renderer, &info);
    w->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    updateFrameSize(w->state);
    w->backend = std::make_unique<SdlRenderer>(w->state.renderer, true);
    Director::getInstance()->setRenderBackend(w->backend.get());
    window_ = std::move(w);
    return true;
}

void SdlGame::installHost() {
    if (setup_.installHost) setup_.installHost(window_ ? window_->state.window : nullptr);
}

bool SdlGame::finishLaunching(std::string& error) {
    if (!Application::getInstance()->applicationDidFinishLaunching()) {
        error = "the application did not start";
        return false;
    }
    launched_ = true;
    // The delegate may have put up a view of its own: the window follows it.
    CanvasView* view = Director::getInstance()->getCanvasView();
    if (!view) return true;
    if (window_) {
        SDL_SetWindowTitle(window_->state.window, view->getViewName().c_str());
        updateFrameSize(window_->state);
    } else {
        view->setFrameSize(float(setup_.viewWidth), float(setup_.viewHeight));
    }
    return true;
}

// --- The frame loop -------------------------------------------------------------------------

bool SdlGame::windowFrame(double dt, double clock, const FrameHook& beforeFrame) {
    if (!window_) return false;
    Window& w = *window_;
    Director* director = Director::getInstance();
    if (w.state.quit || director->hasEnded()) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_RENDER_DEVICE_RESET) {
            // The graphics context was lost (a phone may do so in the background): every
            // texture is gone, and a new backend makes them again from the pictures.
            w.backend = std::make_unique<SdlRenderer>(w.state.renderer, true);
            director->setRenderBackend(w.backend.get());
        }
        // What render targets held is gone: the picture of what stands still is drawn anew.
        if (event.type == SDL_RENDER_TARGETS_RESET) w.backend->forgetStillLayers();
        // Uncovered, resized, restored or reset: what the window showed may be gone.
        if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_DEVICE_RESET ||
            event.type == SDL_RENDER_TARGETS_RESET)
            director->requestRedraw();
        handleSdlEvent(event, w.state);
    }
    if (w.state.quit || (beforeFrame && !beforeFrame(clock))) return false;
    if (w.state.overlay && w.state.overlay->isOpen()) {
        // The game is paused under the panel: nothing of it runs and it takes no input, but
        // the window keeps drawing it with the panel on top.
        w.overlayShown = true;
        w.overlayFrame.clear();
        director->drawScene(w.overlayFrame);
        w.state.overlay->overlayDraw(w.overlayFrame);
        w.backend->render(w.overlayFrame);
        w.overlayFrame.clear();
        AutoreleasePool::instance().drain();
    } else {
        if (w.overlayShown) {
            w.overlayShown = false;
            director->requestRedraw();  // the game again, without the panel
        }
        director->mainLoop(float(dt));
    }
    KeyValueStore::getInstance()->retryPendingWrites();  // writes another program held up
    return true;
}

bool SdlGame::runWindow(const FrameHook& beforeFrame, std::string& error) {
    if (!window_) {
        error = "no window";
        return false;
    }
    Window& w = *window_;
    Director* director = Director::getInstance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = setup_.frameSeconds, clock = 0;
    unsigned long long frames = 0;
    bool firstFrameReported = false;
    for (;;) {
        const unsigned long long presentedBefore = w.backend->presentedFrames();
        if (!windowFrame(dt, clock, beforeFrame)) break;
        const bool presented = w.backend->presentedFrames() != presentedBefore;
        ++frames;
        if (!firstFrameReported && w.backend->presentedFrames() > 0) {
            firstFrameReported = true;
            platformLog(LogLevel::Debug, "desktop", "first frame presented after %.1f ms",
                        millisecondsSinceStart());
        }
        // Without vsync, or when nothing was presented (the game is stopped, or nothing on
        // the screen changed), the loop waits out the rest of the frame instead of spinning;
        // input ends the wait at once.
        double spent = double(SDL_GetPerformanceCounter() - last) / frequency;
        double interval = director->getAnimationInterval();
        if ((!w.vsync || !presented) && spent < interval)
            SDL_WaitEventTimeout(nullptr, int((interval - spent) * 1000));
        Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(kMaxFrameSeconds, double(now - last) / frequency);
        last = now;
        clock += dt;
    }
    platformLog(LogLevel::Debug, "desktop", "%llu frames run, %llu presented", frames,
                w.backend->presentedFrames());
    return true;
}

// --- The way down ---------------------------------------------------------------------------

void SdlGame::shutdown(const std::function<void(WindowState&)>& beforeWindowCloses) {
    if (!begun_) return;
    begun_ = false;
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderBackend(nullptr);
    if (window_) {
        if (beforeWindowCloses) beforeWindowCloses(window_->state);
        window_->backend.reset();  // its textures go before the renderer
        SDL_DestroyRenderer(window_->state.renderer);
        SDL_DestroyWindow(window_->state.window);
        window_.reset();
    }
    setTextRenderer(nullptr);
    setOffscreenRenderer(nullptr);
    setHostBridge(nullptr);
    FileUtils::getInstance()->setFileSource(nullptr);
    setLocaleSource(nullptr);
    AudioEngine::getInstance()->setBackend(nullptr);  // closes the device while SDL still runs
    if (KeyValueStore::getInstance()->isOpen()) {
        KeyValueStore::getInstance()->flush();
        KeyValueStore::getInstance()->close();
    }
    useSystemRandom();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
    launched_ = false;
}

}  // namespace bw

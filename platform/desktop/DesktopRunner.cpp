#include "DesktopRunner.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "DesktopHost.h"
#include "ResourceFolder.h"
#include "SdlInput.h"
#include "Trace.h"
#include "WindowSize.h"
#include "app/AppEntry.h"
#include "app/DirectStart.h"
#include "frame/ScreenRegistry.h"

#include "audio/AudioEngine.h"
#include "audio/sdl/SdlMixerAudio.h"
#include "base/Random.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "gfx/sdl/SdlRenderer.h"
#include "gfx/sdl/SdlTextRenderer.h"
#include "platform/FileUtils.h"
#include "platform/HostBridge.h"
#include "platform/sdl/SdlFileSource.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

// A stall of the machine never moves the game more than this in one frame.
const double kMaxFrameSeconds = 0.25;

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::vector<std::string> screenNames() {
    return registeredScreens();
}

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

// The window and its renderer, when there is one.
struct Window {
    WindowState state;
    std::unique_ptr<SdlRenderer> backend;
    bool vsync = false;
    std::string sizeFile;  ///< where its size is kept between runs; "" = not kept (--window)
};

// The desktop matches the window to the menu entry and its icon by this name.
const char* const kAppId = BW_APP_ID;

// The size the window opens at: --window as given; else the size it had when last closed,
// made to fit the screen; else the options' default.
SavedWindowSize openingWindowSize(const DesktopOptions& options, const std::string& sizeFile) {
    SavedWindowSize size;
    size.width = options.windowWidth;
    size.height = options.windowHeight;
    SavedWindowSize saved;
    if (options.hasWindowSize || !loadWindowSize(sizeFile, saved)) return size;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        saved.width = std::min(saved.width, usable.w);
        saved.height = std::min(saved.height, usable.h);
    }
    return saved;
}

// The game's icon on the window (title bar, task switcher); none when the picture is missing.
void setWindowIcon(SDL_Window* window) {
    std::vector<uint8_t> png = FileUtils::getInstance()->getDataFromFile("icon.png");
    if (png.empty()) return;
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
std::unique_ptr<Window>& window() {
    static std::unique_ptr<Window> w;
    return w;
}

}  // namespace

DesktopRunner::DesktopRunner() = default;
DesktopRunner::~DesktopRunner() {
    shutdown();
}

void DesktopRunner::setTraceOutput(std::function<void(const std::string&)> out) {
    traceOut_ = std::move(out);
}

bool DesktopRunner::prepare(const DesktopOptions& options, const std::string& scriptText,
                            std::string& error) {
    options_ = options;
    step_ = 1.0 / options_.fps;
    // A folder given by hand must hold the game's assets (a bad command line); the folders
    // beside the program are looked for at launch.
    resourceFolder_.clear();
    std::string given = options_.resources;
    const char* env = std::getenv("BW_RESOURCES");
    const bool fromEnvironment = given.empty() && env && env[0];
    if (fromEnvironment) given = env;
    if (!given.empty() && !chooseResourceFolder(given, resourceFolder_, error)) {
        if (fromEnvironment) error = "BW_RESOURCES: " + error;
        return false;
    }
    if (!parseScript(scriptText, script_, error)) return false;
    if (!options_.start.empty()) {
        std::vector<std::string> names = screenNames();
        if (std::find(names.begin(), names.end(), options_.start) == names.end()) {
            error = "unknown screen " + options_.start + "; the screens are:";
            for (const std::string& name : names) error += " " + name;
            return false;
        }
    }
    // Headless runs end a second after the script's last event (10 s without a script).
    if (options_.until >= 0) {
        until_ = options_.until;
    } else if (!options_.headless) {
        until_ = 1e300;
    } else if (script_.empty()) {
        until_ = 10;
    } else {
        double last = 0;
        for (const ScriptEvent& e : script_) last = std::max(last, e.time + e.seconds);
        until_ = last + 1;
    }
    return true;
}

bool DesktopRunner::launch(std::string& error) {
    Director* director = Director::getInstance();
    // The trace first: every line from here on is in it (a damaged store says so on opening).
    setLogEcho(options_.logLevel);
    if (traceOut_) {
        trace_ = std::make_unique<TraceWriter>(traceOut_);
        trace_->setTime(0);
        trace_->install();
    }
    // Files, store, random numbers, the host's scale.
    FileUtils* files = FileUtils::getInstance();
    files->setFileSource(createSdlFileSource());  // as on the phone, where it reaches the assets
    if (platform_.hasResourceRoot)
        resourceFolder_ = platform_.resourceRoot;
    else if (resourceFolder_.empty() && !chooseResourceFolder("", resourceFolder_, error))
        return false;
    files->setResourceRoot(resourceFolder_);
    FileUtils::setDataFolderName(kDataFolderName);
    std::string dataDir =
        withSlash(options_.dataDir.empty() ? FileUtils::defaultDataFolder() : options_.dataDir);
    if (!folderLock_.acquire(dataDir, error)) return false;
    KeyValueStore::getInstance()->open(dataDir);
    files->setWritablePath(dataDir);
    if (options_.hasSeed)
        seedRandom(options_.seed);
    else
        useSystemRandom();
    setDesktopHostScale(options_.hostScale);
    platformLog(LogLevel::Info, "files", "the game's assets: %s", resourceFolder_.c_str());

    // SDL: headless needs no subsystem at all (pictures are drawn in memory). Closing the
    // window asks first (SdlInput), so closing it must not end the program by itself.
#if defined(__GLIBC__)
    // Pictures are large blocks (a decoded atlas page or a texture is megabytes) that come and
    // go with the screens. By default glibc raises its threshold for mapping blocks of their
    // own each time such a block is freed, and later ones then come from the heap, which is
    // not given back when they go: memory in a window grew with every screen shown. A fixed
    // threshold keeps every large block mapped on its own, returned the moment it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    SDL_SetMainReady();
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    if (SDL_Init(options_.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER)) !=
        0) {
        error = std::string("SDL does not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    setTextRenderer(createSdlTextRenderer());
    setOffscreenRenderer(createSdlOffscreenRenderer());
    if (options_.headless)
        AudioEngine::getInstance()->setBackend(nullptr);  // recording: no sound device
    else
        AudioEngine::getInstance()->useDeviceOrRecording(createSdlMixerBackend());

    // The application, its surface attributes, then the view and the window.
    bramblewick_app_init(platform_.nativeEnv);
    Application* app = Application::getInstance();
    if (!app) {
        error = "no application to run";
        return false;
    }
    app->initGLContextAttrs();
    GLView* view = GLView::create("Bramblewick");
    view->setDesignResolutionSize(kDesignCanvas.width, kDesignCanvas.height,
                                  ResolutionPolicy::ExactFit);
    view->setFrameSize(float(options_.windowWidth), float(options_.windowHeight));
    director->setOpenGLView(view);
    director->setAnimationInterval(step_);

    if (!options_.headless) {
        auto w = std::make_unique<Window>();
        if (!options_.hasWindowSize) w->sizeFile = dataDir + kWindowSizeFile;
        SavedWindowSize size = openingWindowSize(options_, w->sizeFile);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (size.maximized) flags |= SDL_WINDOW_MAXIMIZED;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        w->state.window = SDL_CreateWindow(view->getViewName().c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
        if (!w->state.window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        w->state.normalWidth = size.width;
        w->state.normalHeight = size.height;
        setWindowIcon(w->state.window);
        w->state.renderer = SDL_CreateRenderer(
            w->state.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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
        director->setRenderBackend(w->backend.get());
        window() = std::move(w);
    }

    // The host activity answers the game's host calls: on the desktop its stand-ins (the exit
    // dialog in the window).
    SDL_Window* sdlWindow = window() ? window()->state.window : nullptr;
    if (platform_.installHost)
        platform_.installHost(sdlWindow);
    else
        installDesktopHost(sdlWindow);

    if (!app->applicationDidFinishLaunching()) {
        error = "the application did not start";
        return false;
    }
    launched_ = true;
    // The delegate may have put up a view of its own: the window follows it.
    if (window()) {
        if (GLView* v = director->getOpenGLView()) {
            SDL_SetWindowTitle(window()->state.window, v->getViewName().c_str());
            updateFrameSize(window()->state);
        }
    } else if (GLView* v = director->getOpenGLView()) {
        v->setFrameSize(float(options_.windowWidth), float(options_.windowHeight));
    }

    if (!options_.start.empty()) {
        Scene* first = director->getRunningScene();
        prepareToOpenDirectly(options_.start);
        Scene* start = createScreenScene(options_.start);
        if (!start) {
            error = "the screen " + options_.start + " did not build";
            return false;
        }
        // The first scene stops before it takes a step, so none of its timers can ask for
        // another scene over this one; a zero-length frame then puts the screen in place.
        if (first && first->isRunning()) first->onExit();
        director->replaceScene(start);
        director->mainLoop(0);
    }
    return true;
}

void DesktopRunner::postTouchAt(TouchPhase phase, float x, float y) {
    Director* director = Director::getInstance();
    director->postTouch(phase, director->convertToUI(Vec2(x, y)));
}

void DesktopRunner::tap(float x, float y) {
    postTouchAt(TouchPhase::Began, x, y);
    pendingUps_.push_back({frame_ + 1, x, y});
}

bool DesktopRunner::screenshot(const std::string& path) {
    int w = options_.windowWidth, h = options_.windowHeight;
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        w = int(view->getFrameSize().width);
        h = int(view->getFrameSize().height);
    }
    RenderQueue queue;
    Director::getInstance()->drawScene(queue);
    bool ok = saveScreenshot(queue, path, w, h);
    if (!ok) {
        platformLog(LogLevel::Error, "desktop", "screenshot %s not written", path.c_str());
        outputFailures_.push_back("the screenshot " + path);
    }
    return ok;
}

void DesktopRunner::deliver(const ScriptEvent& e) {
    using Verb = ScriptEvent::Verb;
    using Phase = Director::TouchPhase;
    Application* app = Application::getInstance();
    switch (e.verb) {
        case Verb::Tap:
            tap(e.x1, e.y1);
            break;
        case Verb::Down:
            postTouchAt(Phase::Began, e.x1, e.y1);
            break;
        case Verb::Move:
            postTouchAt(Phase::Moved, e.x1, e.y1);
            break;
        case Verb::Up:
            postTouchAt(Phase::Ended, e.x1, e.y1);
            break;
        case Verb::Drag:
            postTouchAt(Phase::Began, e.x1, e.y1);
            drags_.push_back({e.x1, e.y1, e.x2, e.y2, time_, e.seconds});
            break;
        case Verb::KeyBack:
            Director::getInstance()->postKey(kKeyBack, true);
            Director::getInstance()->postKey(kKeyBack, false);
            break;
        case Verb::Background:
            if (app) app->applicationDidEnterBackground();
            break;
        case Verb::Foreground:
            if (app) app->applicationWillEnterForeground();
            break;
        case Verb::Dump:
            if (trace_) trace_->writeDump();
            break;
        case Verb::Screenshot:
            screenshot(e.file);
            break;
    }
}

void DesktopRunner::dragFrames() {
    // A drag moves a step each frame after its start and lifts at its end.
    for (size_t i = 0; i < drags_.size();) {
        Drag& d = drags_[i];
        double f = d.seconds > 0 ? (time_ - d.start) / d.seconds : 1;
        if (f <= 0) {
            ++i;
            continue;
        }
        if (f >= 1 - 1e-9) {
            postTouchAt(TouchPhase::Moved, d.x2, d.y2);
            postTouchAt(TouchPhase::Ended, d.x2, d.y2);
            drags_.erase(drags_.begin() + long(i));
            continue;
        }
        postTouchAt(TouchPhase::Moved, float(d.x1 + (d.x2 - d.x1) * f),
                    float(d.y1 + (d.y2 - d.y1) * f));
        ++i;
    }
}

void DesktopRunner::deliverDueEvents() {
    for (size_t i = 0; i < pendingUps_.size();) {
        if (pendingUps_[i].frame <= frame_) {
            postTouchAt(TouchPhase::Ended, pendingUps_[i].x, pendingUps_[i].y);
            pendingUps_.erase(pendingUps_.begin() + long(i));
        } else {
            ++i;
        }
    }
    dragFrames();
    while (nextEvent_ < script_.size() && script_[nextEvent_].time <= time_ + 1e-9)
        deliver(script_[nextEvent_++]);
}

bool DesktopRunner::step() {
    if (!launched_) return false;
    time_ = double(frame_) * step_;
    if (trace_) trace_->setTime(time_);
    Director* director = Director::getInstance();
    if (time_ >= until_ - 1e-9 || director->hasEnded()) {
        // Events written for the very end still happen (a last dump or screenshot).
        time_ = std::min(time_, until_);
        if (trace_) trace_->setTime(time_);
        while (nextEvent_ < script_.size() && script_[nextEvent_].time <= until_ + 1e-9)
            deliver(script_[nextEvent_++]);
        return false;
    }
    deliverDueEvents();
    director->mainLoop(float(step_));
    KeyValueStore::getInstance()->retryPendingWrites();  // writes another program held up
    ++frame_;
    time_ = double(frame_) * step_;
    return true;
}

void DesktopRunner::runHeadless() {
    while (step()) {
    }
}

bool DesktopRunner::runWindow(std::string& error) {
    if (!window()) {
        error = "no window";
        return false;
    }
    Window& w = *window();
    Director* director = Director::getInstance();
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = step_;
    bool firstFrameReported = false;
    while (!w.state.quit && !director->hasEnded() && time_ < until_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_RENDER_DEVICE_RESET) {
                // The graphics context was lost (a phone may do so in the background): every
                // texture is gone, and a new backend makes them again from the pictures.
                w.backend = std::make_unique<SdlRenderer>(w.state.renderer, true);
                director->setRenderBackend(w.backend.get());
            }
            // Uncovered, resized, restored or reset: what the window showed may be gone.
            if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_DEVICE_RESET ||
                event.type == SDL_RENDER_TARGETS_RESET)
                director->requestRedraw();
            handleSdlEvent(event, w.state);
        }
        if (trace_) trace_->setTime(time_);
        deliverDueEvents();
        const unsigned long long presentedBefore = w.backend->presentedFrames();
        director->mainLoop(float(dt));
        const bool presented = w.backend->presentedFrames() != presentedBefore;
        KeyValueStore::getInstance()->retryPendingWrites();  // writes another program held up
        ++frame_;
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
        time_ += dt;
    }
    platformLog(LogLevel::Debug, "desktop", "%llu frames run, %llu presented",
                static_cast<unsigned long long>(frame_), w.backend->presentedFrames());
    return true;
}

void DesktopRunner::shutdown() {
    if (!sdlStarted_ && !trace_) {
        folderLock_.release();
        return;
    }
    Director* director = Director::getInstance();
    if (trace_) trace_->stopSceneEvents();
    director->reset();
    director->setRenderBackend(nullptr);
    if (window()) {
        WindowState& state = window()->state;
        if (!window()->sizeFile.empty()) {
            noteNormalSize(state);
            SavedWindowSize size;
            size.width = state.normalWidth;
            size.height = state.normalHeight;
            Uint32 flags = SDL_GetWindowFlags(state.window);
            size.maximized = (flags & SDL_WINDOW_MAXIMIZED) && !(flags & SDL_WINDOW_FULLSCREEN);
            if (!saveWindowSize(window()->sizeFile, size))
                platformLog(LogLevel::Warn, "desktop", "window size not kept in %s",
                            window()->sizeFile.c_str());
        }
        window()->backend.reset();  // its textures go before the renderer
        SDL_DestroyRenderer(window()->state.renderer);
        SDL_DestroyWindow(window()->state.window);
        window().reset();
    }
    setTextRenderer(nullptr);
    setOffscreenRenderer(nullptr);
    setHostBridge(nullptr);
    FileUtils::getInstance()->setFileSource(nullptr);
    AudioEngine::getInstance()->setBackend(nullptr);  // closes the device while SDL still runs
    // Not opened when another program held the data folder: flushing would open it lazily.
    if (KeyValueStore::getInstance()->isOpen()) {
        KeyValueStore::getInstance()->flush();
        KeyValueStore::getInstance()->close();
    }
    folderLock_.release();
    if (trace_) {
        trace_->uninstall();
        trace_.reset();
    }
    useSystemRandom();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
        sdlStarted_ = false;
    }
    launched_ = false;
}

// --- The program --------------------------------------------------------------------------

std::string desktopVersion() {
    return BW_VERSION;
}

int runDesktopProgram(const std::vector<std::string>& args) {
    DesktopOptions options;
    std::string error;
    if (!parseDesktopOptions(args, options, error)) {
        std::fprintf(stderr, "bramblewick: %s\n%s", error.c_str(), desktopUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktopHelp().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("bramblewick %s\n", desktopVersion().c_str());
        return 0;
    }
    std::string scriptText;
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile, std::ios::binary);
        if (!in || isFolder(options.scriptFile)) {
            std::fprintf(stderr, "bramblewick: cannot read the script %s\n",
                         options.scriptFile.c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        scriptText = text.str();
    }
    DesktopRunner runner;
    if (!runner.prepare(options, scriptText, error)) {
        const std::string where = options.scriptFile.empty() ? "" : options.scriptFile + ": ";
        bool scriptError = error.rfind("line ", 0) == 0;
        std::fprintf(stderr, "bramblewick: %s%s\n", scriptError ? where.c_str() : "",
                     error.c_str());
        return 2;
    }
    // The trace: a file, or standard output. On standard output nothing else may land there,
    // so the game's own standard output goes to standard error (the trace still records it).
    FILE* trace = nullptr;
    if (options.traceFile == "-") {
        int fd = dup(1);
        trace = fd >= 0 ? fdopen(fd, "w") : nullptr;
        std::fflush(stdout);
        dup2(2, 1);
    } else if (!options.traceFile.empty()) {
        trace = std::fopen(options.traceFile.c_str(), "w");
        if (!trace) {
            std::fprintf(stderr, "bramblewick: cannot write the trace %s\n",
                         options.traceFile.c_str());
            return 2;
        }
    }
    // A trace that cannot be written (a full disk) is reported at the end, not taken for done.
    bool traceFailed = false;
    if (trace)
        runner.setTraceOutput([trace, &traceFailed](const std::string& line) {
            if (traceFailed) return;
            if (std::fputs(line.c_str(), trace) == EOF || std::fputc('\n', trace) == EOF)
                traceFailed = true;
        });
    int code = 0;
    if (!runner.launch(error)) {
        std::fprintf(stderr, "bramblewick: %s\n", error.c_str());
        code = 1;
    } else if (options.headless) {
        runner.runHeadless();
    } else if (!runner.runWindow(error)) {
        std::fprintf(stderr, "bramblewick: %s\n", error.c_str());
        code = 1;
    }
    runner.shutdown();
    if (trace) {
        traceFailed = traceFailed || std::fflush(trace) != 0 || std::ferror(trace);
        traceFailed = std::fclose(trace) != 0 || traceFailed;
    }
    const std::string traceName = options.traceFile == "-" ? "standard output" : options.traceFile;
    std::vector<std::string> failures = runner.outputFailures();
    if (traceFailed) failures.insert(failures.begin(), "the trace " + traceName);
    for (const std::string& what : failures)
        std::fprintf(stderr, "bramblewick: cannot write %s\n", what.c_str());
    if (code == 0 && !failures.empty()) code = 3;
    return code;
}

}  // namespace bw

#include "DesktopRunner.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DesktopHost.h"
#include "GatePanel.h"
#include "ParentalGate.h"
#include "ResourceFolder.h"
#include "SdlInput.h"
#include "Trace.h"
#include "WindowSize.h"
#include "app/DirectStart.h"
#include "frame/ScreenRegistry.h"

#include "core/Application.h"
#include "core/CanvasView.h"
#include "core/Director.h"
#include "gfx/PngRows.h"
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlOffscreen.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The data folder of a run: the one given, else the game's own.
std::string dataFolderFor(const DesktopOptions& options) {
    FileUtils::setDataFolderName(kDataFolderName);
    return withSlash(options.dataDir.empty() ? FileUtils::defaultDataFolder() : options.dataDir);
}

// The desktop matches the window to the menu entry and its icon by this name.
const char* const kAppId = BW_APP_ID;

// How many frames the first window waits for the window manager to say how thick its frame
// is (two seconds at 60 frames a second; none comes without a window manager).
const int kFramesToWaitForTheFrame = 120;

// The size the window opens at: --window as given; else the size it had when last closed,
// made to fit the screen; else the options' default, made smaller in its shape where the
// screen's usable area is smaller (`first` is then set: once the window manager has framed it,
// fitFirstWindowToScreen makes room for the frame too).
OpeningWindowSize openingWindowSize(const DesktopOptions& options, const std::string& sizeFile,
                                    bool& first) {
    OpeningWindowSize size;
    size.width = options.windowWidth;
    size.height = options.windowHeight;
    first = false;
    if (options.hasWindowSize) return size;
    SDL_Rect usable{};
    const bool screenKnown =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    SavedWindowSize saved;
    if (!loadWindowSize(sizeFile, saved)) {
        first = true;
        if (screenKnown) {
            saved = fitFirstWindow(size.width, size.height, usable.w, usable.h, {});
            size.width = saved.width;
            size.height = saved.height;
        }
        return size;
    }
    if (screenKnown) {
        saved.width = std::min(saved.width, usable.w);
        saved.height = std::min(saved.height, usable.h);
    }
    size.width = saved.width;
    size.height = saved.height;
    size.maximized = saved.maximized;
    return size;
}

// The window manager frames a window only once it is shown, and says how thick the frame is a
// few frames later. The first window is then made smaller in its shape where it and its frame
// do not fit the screen's usable area (a 1024 x 768 window with a title bar on a 1366 x 768
// laptop), and put in the middle of that area. True once done (or nothing is left to do).
bool fitFirstWindowToScreen(WindowState& w, int wantedWidth, int wantedHeight,
                            const OpeningWindowSize& given) {
    SDL_Window* window = w.window;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
            0 ||
        frame.top + frame.left + frame.bottom + frame.right == 0)
        return false;  // not framed yet (or never: no window manager, whose screen it fits)
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Maximised, full screen or already resized by hand: as the player wants it.
    if (!isNormalWindow(window) || width != given.width || height != given.height) return true;
    SDL_Rect usable{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return true;
    SavedWindowSize fit = fitFirstWindow(wantedWidth, wantedHeight, usable.w, usable.h, frame);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const bool inside = x - frame.left >= usable.x && y - frame.top >= usable.y &&
                        x + width + frame.right <= usable.x + usable.w &&
                        y + height + frame.bottom <= usable.y + usable.h;
    if (inside && fit.width == width && fit.height == height) return true;
    SDL_SetWindowSize(window, fit.width, fit.height);
    SDL_SetWindowPosition(
        window, usable.x + frame.left + (usable.w - frame.left - frame.right - fit.width) / 2,
        usable.y + frame.top + (usable.h - frame.top - frame.bottom - fit.height) / 2);
    w.normalWidth = fit.width;
    w.normalHeight = fit.height;
    platformLog(LogLevel::Info, "desktop",
                "the first window is %dx%d, to fit the screen's %dx%d with its frame "
                "(%d, %d, %d, %d)",
                fit.width, fit.height, usable.w, usable.h, frame.top, frame.left, frame.bottom,
                frame.right);
    return true;
}

// The game's icon on the window (title bar, task switcher); none when the picture is missing.
void setWindowIcon(SDL_Window* window) {
    std::vector<uint8_t> png = FileUtils::getInstance()->getDataFromFile("icon.png");
    if (png.empty()) return;
    PngPicture picture;
    const char* why = nullptr;
    if (!decodePng(png.data(), png.size(), picture, &why)) {
        platformLog(LogLevel::Warn, "render", "cannot decode icon.png: %s", why);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.rgba.data(), int(picture.width), int(picture.height), 32, int(picture.width) * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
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
    // Nothing the run writes may land on the store, its journals, the window size or the lock.
    const std::string dataFolder = dataFolderFor(options_);
    if (!options_.traceFile.empty() && options_.traceFile != "-" &&
        isDataFolderFile(dataFolder, options_.traceFile)) {
        error = "the trace " + options_.traceFile + " is one of the data folder's own files";
        return false;
    }
    for (const ScriptEvent& event : script_) {
        if (event.verb == ScriptEvent::Verb::Screenshot &&
            isDataFolderFile(dataFolder, event.file)) {
            error = "line " + std::to_string(event.line) + ": the screenshot " + event.file +
                    " is one of the data folder's own files";
            return false;
        }
    }
    if (!options_.start.empty()) {
        std::vector<std::string> names = registeredScreens();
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
    startTrace();
    if (!chooseAssets(error) || !lockDataFolder(error)) return false;
    setDesktopHostScale(options_.hostScale);
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    if (!game_.launch(gameSetup(), error)) return false;
    // The parental gate is drawn in the window, over the game.
    if (WindowState* window = game_.window()) {
        gate_ = std::make_unique<GatePanel>();
        window->overlay = gate_.get();
        setGatePanel(gate_.get());
    }
    return openStartScreen(error);
}

// The trace first: every line from here on is in it (a damaged store says so on opening).
void DesktopRunner::startTrace() {
    setLogEcho(options_.logLevel);
    if (!traceOut_) return;
    trace_ = std::make_unique<TraceWriter>(traceOut_);
    trace_->setTime(0);
    trace_->install();
}

// The folder given was checked by prepare(); otherwise the first one beside the program.
bool DesktopRunner::chooseAssets(std::string& error) {
    return !resourceFolder_.empty() || chooseResourceFolder("", resourceFolder_, error);
}

// One program at a time on a data folder: a second would place toys under the first one's.
bool DesktopRunner::lockDataFolder(std::string& error) {
    dataFolder_ = dataFolderFor(options_);
    return folderLock_.acquire(dataFolder_, error);
}

GameSetup DesktopRunner::gameSetup() {
    GameSetup setup;
    setup.resourceRoot = resourceFolder_;
    setup.dataFolder = dataFolder_;
    setup.window = !options_.headless;
    setup.fullscreen = options_.fullscreen;
    setup.viewWidth = options_.windowWidth;
    setup.viewHeight = options_.windowHeight;
    setup.frameSeconds = step_;
    setup.hasSeed = options_.hasSeed;
    setup.seed = options_.seed;
    const DesktopOptions options = options_;
    const std::string sizeFile = options_.hasWindowSize ? "" : dataFolder_ + kWindowSizeFile;
    setup.openingSize = [this, options, sizeFile] {
        bool first = false;
        OpeningWindowSize size = openingWindowSize(options, sizeFile, first);
        firstWindowFramesLeft_ = first && !options.fullscreen ? kFramesToWaitForTheFrame : 0;
        firstWindowSize_ = size;
        return size;
    };
    setup.windowOpened = setWindowIcon;
    setup.closeButton = askBeforeClosing;
    // The host activity's stand-ins (the exit dialog in the window).
    setup.installHost = installDesktopHost;
    return setup;
}

// --start: the screen named on the command line in place of the first one.
bool DesktopRunner::openStartScreen(std::string& error) {
    if (options_.start.empty()) return true;
    Director* director = Director::getInstance();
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
    return true;
}

void DesktopRunner::postTouchAt(TouchPhase phase, float x, float y) {
    Director* director = Director::getInstance();
    if (gate_ && gate_->isOpen())
        gate_->overlayTouch(phase, Vec2(x, y));
    else
        director->postTouch(phase, director->convertToUI(Vec2(x, y)));
}

void DesktopRunner::tap(float x, float y) {
    postTouchAt(TouchPhase::Began, x, y);
    pendingUps_.push_back({frame_ + 1, x, y});
}

bool DesktopRunner::screenshot(const std::string& path) {
    int w = options_.windowWidth, h = options_.windowHeight;
    if (CanvasView* view = Director::getInstance()->getCanvasView()) {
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
            if (gate_ && gate_->isOpen()) {
                gate_->overlayKey(27);
                break;
            }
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
    if (!game_.launched()) return false;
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
    // The game's clock in the window is the loop's; the script's events and the trace follow it.
    const double start = time_;
    return game_.runWindow(
        [this, start](double seconds) { return beforeWindowFrame(start + seconds); }, error);
}

bool DesktopRunner::windowStep(double dt) {
    const bool going =
        game_.windowFrame(dt, 0, [this](double) { return beforeWindowFrame(time_); });
    if (going) time_ += dt;
    return going;
}

bool DesktopRunner::beforeWindowFrame(double time) {
    time_ = time;
    if (time_ >= until_) return false;
    if (firstWindowFramesLeft_ > 0) {
        WindowState* window = game_.window();
        --firstWindowFramesLeft_;
        if (window && fitFirstWindowToScreen(*window, options_.windowWidth, options_.windowHeight,
                                             firstWindowSize_))
            firstWindowFramesLeft_ = 0;
    }
    if (trace_) trace_->setTime(time_);
    deliverDueEvents();
    ++frame_;
    return true;
}

// The window's size for the next run, unless --window set this one's.
void DesktopRunner::keepWindowSize(WindowState& state) const {
    if (options_.hasWindowSize || dataFolder_.empty()) return;
    const std::string sizeFile = dataFolder_ + kWindowSizeFile;
    noteNormalSize(state);
    SavedWindowSize size;
    size.width = state.normalWidth;
    size.height = state.normalHeight;
    Uint32 flags = SDL_GetWindowFlags(state.window);
    size.maximized = (flags & SDL_WINDOW_MAXIMIZED) && !(flags & SDL_WINDOW_FULLSCREEN);
    if (!saveWindowSize(sizeFile, size))
        platformLog(LogLevel::Warn, "desktop", "window size not kept in %s", sizeFile.c_str());
}

void DesktopRunner::shutdown() {
    if (trace_) trace_->stopSceneEvents();
    if (gate_) {  // before the window and its renderer go
        setGatePanel(nullptr);
        if (WindowState* window = game_.window()) window->overlay = nullptr;
        gate_.reset();
    }
    game_.shutdown([this](WindowState& state) { keepWindowSize(state); });
    folderLock_.release();
    if (trace_) {
        trace_->uninstall();
        trace_.reset();
    }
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
    if (!options.scriptFile.empty() && !readScriptFile(options.scriptFile, scriptText, error)) {
        std::fprintf(stderr, "bramblewick: %s\n", error.c_str());
        return 2;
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

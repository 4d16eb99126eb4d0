// The desktop window in a real X server, as a family meets it on a laptop: a private Xvfb with
// a window manager that frames windows (openbox), the screen sizes of common laptops, and the
// real program's runner stepped frame by frame. The first window fits the screen with its
// title bar, two clicks on the close button ask "Leave the game?" once (the message box
// answered through X as a person would), the parental gate is drawn over the paused game and
// answered from the keyboard and the mouse, and the home screen's video button, which shows an
// advertisement on a phone, does nothing here.
//
// Xvfb and openbox come from tools/install-deps.sh; without them these tests fail, saying so.

#include <gtest/gtest.h>

// Before X11's headers too: the engine's blend modes have a None.
#include "gfx/RenderQueue.h"
#include "gfx/sdl/SdlRenderer.h"

// After GoogleTest: X11's headers define macros (None, Bool, Status) its names would meet.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DesktopHost.h"
#include "DesktopRunner.h"
#include "app/AdmobHelper.h"

#include "base/Log.h"
#include "core/Director.h"
#include "platform/TempFolder.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

extern char** environ;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BW_ADDRESS_SANITIZER
#define BW_ADDRESS_SANITIZER 0
#endif

#if BW_ADDRESS_SANITIZER
// What X's client libraries, Mesa's GL and D-Bus keep to the end of the process is theirs, not
// the game's: the leak check leaves it out. SDL loads X's extension libraries and GL itself and
// unloads them when it quits, after which no leak in them could be told apart from one of ours;
// they are kept loaded here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libXext.so\nleak:libXcursor.so\n"
           "leak:libXi.so\nleak:libXfixes.so\nleak:libXrandr.so\nleak:libXss.so\n"
           "leak:libGL.so\nleak:libGLX_mesa.so\nleak:libglapi.so\nleak:swrast_dri.so\n";
}
namespace {
const bool kXLibrariesKept = [] {
    for (const char* name :
         {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3",
          "libXrandr.so.2", "libXss.so.1", "libdbus-1.so.3", "libGL.so.1", "libGLX_mesa.so.0",
          "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(name, RTLD_NOW | RTLD_NODELETE);
    return true;
}();
}  // namespace
#endif

namespace {

// --- A private X server with a window manager -----------------------------------------------

pid_t spawnQuietly(const std::vector<std::string>& args, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        error = args[0] + " could not be started (" + std::strerror(failed) +
                "); tools/install-deps.sh installs it";
        return -1;
    }
    return pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

Atom atom(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

// The 32-bit items of a window property (CARDINAL or WINDOW); empty when it has none.
std::vector<long> longsOf(Display* d, Window w, const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(d, w, atom(d, property), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

// Waits (up to `naps` naps of 20 ms, ten seconds by default) until `ready` holds.
bool waitFor(const std::function<bool()>& ready, int naps = 500) {
    for (int i = 0; i < naps; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// A window the test asks about may be gone by then (a message box closing): X's complaint
// about it is no failure of the game's.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

class PrivateDisplay {
public:
    PrivateDisplay(int width, int height) {
        // The test's second connection lives on a thread of its own.
        static const bool threaded = XInitThreads() != 0;
        (void)threaded;
        XSetErrorHandler(ignoreXErrors);
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe";
            return;
        }
        // Xvfb picks a free display number itself and writes it to the pipe once it takes
        // clients: no race with other X servers on the machine.
        xvfb_ = spawnQuietly({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                              std::to_string(width) + "x" + std::to_string(height) + "x24",
                              "-nolisten", "tcp", "-noreset"},
                             error);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (xvfb_ > 0 && poll(&p, 1, 10000) == 1) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (xvfb_ <= 0) return;
        if (number.empty()) {
            error = "Xvfb did not start";
            return;
        }
        name = ":" + number;
        const char* before = std::getenv("DISPLAY");
        displayBefore_ = before ? before : "";
        hadDisplay_ = before != nullptr;
        setenv("DISPLAY", name.c_str(), 1);
        x = XOpenDisplay(name.c_str());
        if (!x) {
            error = "cannot reach Xvfb on " + name;
            return;
        }
        wm_ = spawnQuietly({"openbox", "--sm-disable"}, error);
        if (wm_ <= 0) return;
        // Ready once it has said which part of the screen windows may take.
        if (!waitFor([this] {
                return !longsOf(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").empty() &&
                       !longsOf(x, DefaultRootWindow(x), "_NET_WORKAREA").empty();
            }))
            error = "openbox did not take the screen";
        // It manages the windows shown from here on once it has taken the screen in full.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ~PrivateDisplay() {
        if (dock_) XDestroyWindow(x, dock_);
        if (x) XCloseDisplay(x);
        stop(wm_);
        stop(xvfb_);
        if (hadDisplay_)
            setenv("DISPLAY", displayBefore_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    bool ready() const { return error.empty() && x; }

    /// A panel along the bottom of the screen, `height` pixels, that windows keep clear of.
    bool addBottomPanel(int height) {
        Screen* screen = DefaultScreenOfDisplay(x);
        const int w = WidthOfScreen(screen), h = HeightOfScreen(screen);
        dock_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, h - height, unsigned(w),
                                    unsigned(height), 0, 0, 0);
        Atom dock = atom(x, "_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(x, dock_, atom(x, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dock), 1);
        long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, w - 1};
        XChangeProperty(x, dock_, atom(x, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XChangeProperty(x, dock_, atom(x, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(strut), 4);
        // A window mapped while the window manager is still starting may be missed by it:
        // mapped again then.
        bool ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            XUnmapWindow(x, dock_);
            XMapWindow(x, dock_);
            XSync(x, False);
            ok = waitFor(
                [&] {
                    std::vector<long> area = longsOf(x, DefaultRootWindow(x), "_NET_WORKAREA");
                    return area.size() >= 4 && area[3] == h - height;
                },
                150);
        }
        return ok;
    }

    std::string name, error;
    Display* x = nullptr;  ///< the test's own connection

private:
    pid_t xvfb_ = -1, wm_ = -1;
    Window dock_ = 0;
    std::string displayBefore_;
    bool hadDisplay_ = false;
};

// --- The program's runner in a window on it -------------------------------------------------

class WindowRun {
public:
    WindowRun() : dataDir_(bw::makeTempFolder("bw-xwindow")) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        sink_ = bw::addLogSink([this](const bw::LogLine& l) { lines.push_back(l.text); });
    }
    ~WindowRun() {
        runner.shutdown();
        bw::removeLogSink(sink_);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    /// Launches at `start`, in a window of width x height when given.
    bool launch(const std::string& start = "", int width = 0, int height = 0) {
        bw::DesktopOptions options;
        options.dataDir = dataDir_;
        options.start = start;
        if (width > 0) {
            options.hasWindowSize = true;
            options.windowWidth = width;
            options.windowHeight = height;
        }
        options.hasSeed = true;
        options.seed = 7;
        std::string error;
        bool ok = runner.prepare(options, "", error) && runner.launch(error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    /// The program's window (the only SDL window: the message box is not one).
    SDL_Window* window() const {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    Window xWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return window() && SDL_GetWindowWMInfo(window(), &info) ? info.info.x11.window : 0;
    }
    /// Runs `frames` frames of 1/60 s, napping a little after each so that the X server and
    /// the window manager get their turn.
    void frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(runner.windowStep(1.0 / 60));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    /// Frames until `done` holds (at most ten seconds' worth of naps); whether it did.
    bool framesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            if (!runner.windowStep(1.0 / 60)) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    int countLines(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string lastLineWith(const std::string& part) const {
        for (auto l = lines.rbegin(); l != lines.rend(); ++l)
            if (l->find(part) != std::string::npos) return *l;
        return "";
    }

    bw::DesktopRunner runner;
    std::vector<std::string> lines;

private:
    std::string dataDir_;
    int sink_ = 0;
};

struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

Frame frameOf(SDL_Window* w) {
    Frame f;
    SDL_GetWindowBordersSize(w, &f.top, &f.left, &f.bottom, &f.right);
    return f;
}

// --- The first window -----------------------------------------------------------------------

TEST(WindowUnderXvfb, TheFirstWindowFitsTheScreenWithItsTitleBarIn4By3) {
    struct Screen {
        int width, height, panel;  ///< pixels; a panel along the bottom, 0 for none
    } screens[] = {{1366, 768, 0}, {1280, 800, 0}, {1280, 800, 40}, {1920, 1080, 0}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " panel " +
                     std::to_string(s.panel));
        PrivateDisplay display(s.width, s.height);
        ASSERT_TRUE(display.ready()) << display.error;
        if (s.panel) {
            ASSERT_TRUE(display.addBottomPanel(s.panel));
        }
        WindowRun run;
        ASSERT_TRUE(run.launch());
        // Framed by the window manager, then settled.
        ASSERT_TRUE(run.framesUntil([&] { return frameOf(run.window()).top > 0; }));
        run.frames(60);

        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        EXPECT_EQ(usable.h, s.height - s.panel);
        const Frame f = frameOf(run.window());
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(run.window(), &x, &y);
        SDL_GetWindowSize(run.window(), &w, &h);
        // The whole window with its title bar and borders is on the usable part of the screen.
        EXPECT_GE(x - f.left, usable.x);
        EXPECT_GE(y - f.top, usable.y);
        EXPECT_LE(x + w + f.right, usable.x + usable.w);
        EXPECT_LE(y + h + f.bottom, usable.y + usable.h) << "title bar " << f.top;
        // In the game's shape, and as large as fits, up to 1024 x 768.
        EXPECT_EQ(w * 3, h * 4) << w << "x" << h;
        const int room = usable.h - f.top - f.bottom;
        EXPECT_EQ(h, room >= 768 ? 768 : room - room % 3) << "room " << room;
        int drawnW = 0, drawnH = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(run.window()), &drawnW, &drawnH);
        EXPECT_EQ(drawnW, w);  // the game draws over the whole window
    }
}

// --- Two clicks on the close button ---------------------------------------------------------

// Asks the window manager's way to close `window`: WM_DELETE_WINDOW, as a click on its close
// button does.
void clickClose(Display* x, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom(x, "WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(atom(x, "WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &e);
    XFlush(x);
}

// The message box: a viewable window of the window manager's clients other than the game's.
Window messageBox(Display* x, Window game) {
    for (long w : longsOf(x, DefaultRootWindow(x), "_NET_CLIENT_LIST")) {
        XWindowAttributes attributes{};
        if (Window(w) != game && XGetWindowAttributes(x, Window(w), &attributes) &&
            attributes.map_state == IsViewable)
            return Window(w);
    }
    return 0;
}

void pressEscapeIn(Display* x, Window w) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(x);
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(x, XK_Escape);
        XSendEvent(x, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(x);
}

TEST(WindowUnderXvfb, TwoClicksOnTheCloseButtonAskLeaveTheGameOnce) {
    PrivateDisplay display(1366, 768);
    ASSERT_TRUE(display.ready()) << display.error;
    WindowRun run;
    ASSERT_TRUE(run.launch("Main_Screen"));
    ASSERT_TRUE(run.framesUntil([&] { return frameOf(run.window()).top > 0; }));
    const Window main = run.xWindow();
    ASSERT_NE(main, 0u);

    // A person at the screen, on a connection of their own: the second click on the close
    // button while the question shows, then Escape ("No") in every question that shows.
    // SDL shows the question from a forked copy of the program, which opens a display of its
    // own: the person's connection is made here, before anything forks, since a fork while
    // another thread is inside XOpenDisplay leaves the copy waiting on X's lock for ever.
    Display* x = XOpenDisplay(display.name.c_str());
    ASSERT_NE(x, nullptr) << "cannot reach Xvfb on " << display.name;
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::atomic<bool> stuck{false};
    std::thread person([&] {
        while (!done) {
            Window box = messageBox(x, main);
            if (!box) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (answered == 0) {
                clickClose(x, main);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            // Escape until the box goes (it may not take keys yet when it first shows); a box
            // that takes none would hold the test for ever: its connection is cut then.
            answered += 1;
            bool gone = false;
            for (int tries = 0; tries < 40 && !gone && !done; ++tries) {
                pressEscapeIn(x, box);
                gone = waitFor([&] { return done || messageBox(x, main) != box; }, 25);
            }
            if (!gone && !done) {
                stuck = true;
                XKillClient(x, box);
                XFlush(x);
            }
        }
    });
    clickClose(display.x, main);
    EXPECT_TRUE(
        run.framesUntil([&] { return run.countLines("\"Leave the game?\" answered") > 0; }));
    // Whatever SDL hands over after the question: frames for a good second.
    run.frames(90);
    done = true;
    person.join();
    XCloseDisplay(x);
    EXPECT_FALSE(stuck) << "the message box took no Escape";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(run.countLines("\"Leave the game?\" answered no"), 1);
    EXPECT_TRUE(run.runner.windowStep(1.0 / 60)) << "the window stays open";
}

// --- The parental gate in the window ---------------------------------------------------------

// Pushes SDL events as the keyboard and the mouse would (the window's own input path).
void typeKey(SDL_Keycode key) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
}

void typeNumber(const std::string& digits) {
    for (char c : digits) typeKey(SDLK_0 + (c - '0'));
}

// A click at a canvas point of the 1024 x 768 game, in the window's points.
void clickAt(SDL_Window* window, float canvasX, float canvasY) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int x = int(canvasX * float(w) / 1024), y = int((768 - canvasY) * float(h) / 768);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

// The sum a grown-up reads off the question in the log line "...asks "What is A plus B?"".
std::string answerTo(const std::string& line) {
    const char* ones[] = {"zero",    "one",     "two",       "three",    "four",
                          "five",    "six",     "seven",     "eight",    "nine",
                          "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                          "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    const char* tens[] = {"",      "",      "twenty",  "thirty", "forty",
                          "fifty", "sixty", "seventy", "eighty", "ninety"};
    int sum = 0;
    std::string word;
    for (char c : line.substr(line.find("What is"))) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        for (int i = 0; i < 20; ++i) sum += word == ones[i] ? i : 0;
        for (int i = 2; i < 10; ++i) sum += word == tens[i] ? 10 * i : 0;
        word.clear();
    }
    return std::to_string(sum);
}

// The colour the X server shows at a canvas point of the game in `window`.
unsigned long shownAt(Display* x, Window window, SDL_Window* sdl, float canvasX, float canvasY) {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    XImage* image = XGetImage(x, window, int(canvasX * float(w) / 1024),
                              int((768 - canvasY) * float(h) / 768), 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

TEST(WindowUnderXvfb, TheGateIsDrawnOverThePausedGameAndAnsweredFromTheKeyboardAndMouse) {
    PrivateDisplay display(1366, 768);
    ASSERT_TRUE(display.ready()) << display.error;
    WindowRun run;
    ASSERT_TRUE(run.launch("Main_Screen"));
    run.frames(30);
    bw::Director* director = bw::Director::getInstance();
    const Window main = run.xWindow();

    AdmobHelper::rateUs();  // as the rating button of the settings does
    ASSERT_EQ(run.countLines("rateUs: the parental gate asks \"What is "), 1);
    const double timeBefore = director->getTotalTime();
    const uint64_t drawnBefore = director->getDrawnFrameCount();
    run.frames(20);
    // Paused, not stalled: the game's time stands still, the window shows the gate on top.
    EXPECT_EQ(director->getTotalTime(), timeBefore);
    EXPECT_EQ(director->getDrawnFrameCount(), drawnBefore);  // the game itself draws nothing
    EXPECT_EQ(shownAt(display.x, main, run.window(), 200, 650), 0xfaf6ecu);  // the panel
    // A close request under the gate still asks; "No" leaves the gate as it was.
    int asked = 0;
    setLeaveQuestion([&](SDL_Window*) {
        ++asked;
        return LeaveAnswer::Stay;
    });
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    run.frames(2);
    setLeaveQuestion(nullptr);
    EXPECT_EQ(asked, 1);
    // The answer from the keyboard, a wrong digit taken back with Backspace; Enter gives it.
    const std::string answer = answerTo(run.lastLineWith("the parental gate asks"));
    typeKey(SDLK_9);
    typeKey(SDLK_BACKSPACE);
    typeNumber(answer);
    typeKey(SDLK_RETURN);
    run.frames(3);
    EXPECT_EQ(run.countLines("rateUs: a phone would open the store page"), 1);
    run.frames(3);
    EXPECT_GT(director->getTotalTime(), timeBefore);  // the game goes on
    EXPECT_NE(shownAt(display.x, main, run.window(), 200, 650), 0xfaf6ecu);

    // A wrong answer with the mouse on the pad: the gate says so, then stays shut.
    AdmobHelper::moreGames();
    run.frames(2);
    clickAt(run.window(), 512 - 122, 418 + 32);           // the pad's "1"
    clickAt(run.window(), 512 + 122, 418 + 32 - 3 * 76);  // its "OK"
    run.frames(3);
    EXPECT_EQ(run.countLines("moreGames: refused by the parental gate"), 1);
    EXPECT_EQ(run.countLines("the parental gate says \"That is not the answer."), 1);
    typeKey(SDLK_RETURN);  // read
    run.frames(2);
    AdmobHelper::shareApp();
    run.frames(2);
    EXPECT_NE(run.lastLineWith("the parental gate says").find("Try again in 30 seconds"),
              std::string::npos)
        << run.lastLineWith("the parental gate says");
    typeKey(SDLK_ESCAPE);
    run.frames(2);
    EXPECT_EQ(run.countLines("a phone would open the share sheet"), 0);
    EXPECT_EQ(run.countLines("a phone would open the more-games page"), 0);
}

// --- What the desktop does with an advertisement button -------------------------------------

TEST(WindowUnderXvfb, TheHomeScreensVideoButtonDoesNothingHere) {
    PrivateDisplay display(1366, 768);
    ASSERT_TRUE(display.ready()) << display.error;
    WindowRun run;
    ASSERT_TRUE(run.launch("Main_Screen"));
    run.frames(200);  // the home screen takes touches after its first 3 s
    bw::Scene* home = bw::Director::getInstance()->getRunningScene();
    clickAt(run.window(), 80, 530);  // the video button, top left
    run.frames(60);
    EXPECT_EQ(run.countLines("displayVideoAds: a phone would show a video advertisement"), 1);
    EXPECT_NE(run.lastLineWith("Video_ad"), "");
    // Nothing to ask about, nothing shown: the home screen stays as it is.
    EXPECT_EQ(run.countLines("parental gate"), 0);
    EXPECT_EQ(bw::Director::getInstance()->getRunningScene(), home);
    EXPECT_EQ(run.lastLineWith("a phone would"),
              "displayVideoAds: a phone would show a video advertisement");

    // What the package, its metadata and the manual page say about it is that, and they do
    // not say there are no such buttons.
    for (const char* file : {"cmake/Install.cmake", "platform/linux/bramblewick.6.in",
                             "platform/linux/org.bramblewick.Bramblewick.metainfo.xml.in"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(BW_SOURCE_DIR) + "/" + file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char& c : text) c = c == '\n' ? ' ' : c;
        std::string words;
        for (char c : text)
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        EXPECT_NE(words.find("shows no advertisements: the buttons that would show one on a "
                             "phone (the video button on the home screen) do nothing here"),
                  std::string::npos)
            << words;
        EXPECT_EQ(words.find("no advertisements,"), std::string::npos);
    }
}

}  // namespace

// --- What stands still, in a real OpenGL window ---------------------------------------------

// The home screen in an OpenGL window at 1920 x 1080, frame after frame as it rocks and turns,
// with what stands still shown from its picture, shows the same pixels as every quad drawn
// every frame. At this size many corners fall on the middle of a pixel row, which the picture,
// a render target OpenGL draws upside down, would round the other way: a box with its edges
// there stands still in a corner.
TEST(WindowUnderXvfb, WhatStandsStillLooksTheSameInAnOpenGLWindow) {
    PrivateDisplay display(1920, 1080);
    ASSERT_TRUE(display.ready()) << display.error;
    WindowRun run;
    ASSERT_TRUE(run.launch("Main_Screen", 1920, 1080));
    SDL_Renderer* renderer = SDL_GetRenderer(run.window());
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    ASSERT_STREQ(info.name, "opengl") << "the window tests run with Mesa's OpenGL";
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    ASSERT_EQ(w, 1920);
    // Canvas rows 16 + 32k fall on the middle of pixel rows at this height.
    bw::LayerColor* box = bw::LayerColor::create(bw::Color4B(200, 60, 30, 255), 40, 64);
    box->setPosition(40, 768 - 112);
    bw::Director::getInstance()->getRunningScene()->addChild(box, 1000);

    bw::SdlRenderer still(renderer, false), direct(renderer, false);
    direct.setKeepsStillLayers(false);
    auto pixelsOf = [&](bw::SdlRenderer& backend) {
        bw::RenderQueue queue;
        bw::Director::getInstance()->drawScene(queue);
        backend.render(queue);
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
        return pixels;
    };
    size_t kept = 0;
    for (int frame = 0; frame < 45; ++frame) {
        run.frames(1);
        const std::vector<uint32_t> expected = pixelsOf(direct);
        ASSERT_TRUE(pixelsOf(still) == expected) << "frame " << frame;
        kept = std::max(kept, still.lastFrameStats().stillQuads);
    }
    // The background and the scenery that stands still came from the picture.
    EXPECT_GT(kept, 5u);
}

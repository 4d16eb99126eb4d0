// The desktop window as a family meets it: minimising pauses the game as a phone sent to the
// background does, closing the window asks once with the home screen's exit dialog, and the
// window keeps its size between runs in a small file of its own.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "DataFolderLock.h"
#include "DesktopHost.h"
#include "GameHarness.h"
#include "SdlInput.h"
#include "WindowSize.h"

#include "core/Director.h"
#include "platform/TempFolder.h"

namespace {

SDL_Event windowEvent(Uint8 what, Uint32 timestamp = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.timestamp = timestamp;
    return event;
}

// Counts the questions and answers each with `answer`; `whileOpen` runs while it is asked.
struct LeaveQuestion {
    explicit LeaveQuestion(LeaveAnswer a) : answer(a) {
        setLeaveQuestion([this](SDL_Window*) {
            ++asked;
            if (whileOpen) whileOpen();
            return answer;
        });
    }
    ~LeaveQuestion() { setLeaveQuestion(nullptr); }
    LeaveAnswer answer;
    int asked = 0;
    std::function<void()> whileOpen;
};

// The exit dialog's clock, milliseconds, moved by hand; SDL's events, to queue clicks in.
struct LeaveClock {
    LeaveClock() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        setLeaveQuestionClock([this] { return now; });
    }
    ~LeaveClock() {
        setLeaveQuestionClock(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    unsigned now = 100000;
};

// A window as the desktop program opens it: its close button asks first.
bw::WindowState desktopWindowState() {
    bw::WindowState state;
    state.closeButton = askBeforeClosing;
    return state;
}

std::string writeFile(const std::string& dir, const std::string& text) {
    std::string path = dir + "/" + bw::kWindowSizeFile;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Handles every event SDL has queued, as the window loop does.
void handleQueued(bw::WindowState& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) bw::handleSdlEvent(event, state);
}

}  // namespace

TEST(DesktopWindow, MinimisingPausesTheGameAndRestoringResumesIt) {
    for (Uint8 restore : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MAXIMIZED}) {
        GameHarness game;
        game.launch();
        game.advance(0.5);
        game.audio().clear();
        bw::WindowState state;

        // A window manager hides and shows a new window as it frames it: the game plays on.
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN), state);
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_SHOWN), state);
        EXPECT_TRUE(bw::Director::getInstance()->isAnimating());
        EXPECT_TRUE(game.audio().calls.empty());

        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED), state);
        EXPECT_FALSE(bw::Director::getInstance()->isAnimating());
        EXPECT_EQ(game.audio().callsOf("pauseMusic").size(), 1u);
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED), state);  // still one pause
        EXPECT_EQ(game.audio().callsOf("pauseMusic").size(), 1u);

        bw::handleSdlEvent(windowEvent(restore), state);
        EXPECT_TRUE(bw::Director::getInstance()->isAnimating());
        EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), 1u);
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_SHOWN), state);  // already back
        EXPECT_EQ(game.audio().callsOf("resumeMusic").size(), 1u);
    }
}

TEST(DesktopWindow, CloseAsksOnceWithTheExitDialog) {
    LeaveClock clock;
    bw::WindowState state = desktopWindowState();
    {
        LeaveQuestion question(LeaveAnswer::Stay);
        // A second click while the question is open reaches SDL only after it, with a later
        // time, as X11 hands it over: the same request.
        question.whileOpen = [&] {
            SDL_Event again = windowEvent(SDL_WINDOWEVENT_CLOSE, SDL_GetTicks() + 5000);
            SDL_PushEvent(&again);
        };
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), state);
        EXPECT_EQ(question.asked, 1);
        EXPECT_FALSE(state.quit);
        clock.now += 2 * kCloseEchoMs;  // however long the next frame takes to read it
        handleQueued(state);
        EXPECT_EQ(question.asked, 1);
        // A later click asks again; one that comes in a moment after that answer is the same
        // request.
        question.whileOpen = nullptr;
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), state);
        EXPECT_EQ(question.asked, 2);
        clock.now += kCloseEchoMs - 1;
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), state);
        EXPECT_EQ(question.asked, 2);
        EXPECT_FALSE(state.quit);
        // Then a click is a new request again; yes closes.
        clock.now += 1;
        question.answer = LeaveAnswer::Leave;
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), state);
        EXPECT_EQ(question.asked, 3);
        EXPECT_TRUE(state.quit);
    }
    {
        // Where no dialog can be shown the window closes as asked.
        clock.now += 10000;
        LeaveQuestion question(LeaveAnswer::NotAsked);
        bw::WindowState fresh = desktopWindowState();
        bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), fresh);
        EXPECT_TRUE(fresh.quit);
    }
    {
        // The session ending is no child's click: no question.
        LeaveQuestion question(LeaveAnswer::Stay);
        bw::WindowState ending = desktopWindowState();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        bw::handleSdlEvent(quit, ending);
        EXPECT_EQ(question.asked, 0);
        EXPECT_TRUE(ending.quit);
    }
}

TEST(DesktopWindow, BackKeyOnTheHomeScreenAsksTheSameQuestion) {
    // The stand-in the game's exit-dialog call reaches on the desktop: yes ends the game, no
    // and no dialog at all leave the screen as it was.
    LeaveClock clock;
    for (LeaveAnswer answer : {LeaveAnswer::Stay, LeaveAnswer::NotAsked, LeaveAnswer::Leave}) {
        clock.now += 10000;
        LeaveQuestion question(answer);
        question.whileOpen = [] {
            SDL_Event click = windowEvent(SDL_WINDOWEVENT_CLOSE);
            SDL_PushEvent(&click);
        };
        bw::Director::getInstance()->reset();
        bw::DesktopHostBridge bridge;
        // Any window will do: the question stands in for the message box and never draws.
        SDL_Window* window = reinterpret_cast<SDL_Window*>(&question);
        addDesktopHostMethods(bridge, window, nullptr);
        bridge.callStaticVoid(bridge.getStaticMethodInfo("org/x/App", "extiDialog", "()V"));
        EXPECT_EQ(question.asked, 1);
        EXPECT_EQ(bw::Director::getInstance()->hasEnded(), answer == LeaveAnswer::Leave);
        // A click on the close button while the back key's question was open is answered.
        bw::WindowState state = desktopWindowState();
        clock.now += 2 * kCloseEchoMs;
        handleQueued(state);
        EXPECT_EQ(question.asked, 1);
        EXPECT_FALSE(state.quit);
        bw::Director::getInstance()->reset();
    }
}

// The game launched again in the same process starts SDL again, and SDL's clock with it from
// zero: the new window's first close request may come at the very time the last window's
// question was answered. It is a request of its own, not that answer's echo.
TEST(DesktopWindow, TheNextLaunchsFirstCloseAsksWhateverTheLastOneAnswered) {
    LeaveClock clock;
    LeaveQuestion question(LeaveAnswer::Stay);
    bw::WindowState last = desktopWindowState();
    bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), last);
    EXPECT_EQ(question.asked, 1);

    bw::DesktopHostBridge bridge;
    addDesktopHostMethods(bridge, nullptr, nullptr);  // the next launch's host
    bw::WindowState next = desktopWindowState();
    clock.now += 1;
    bw::handleSdlEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), next);
    EXPECT_EQ(question.asked, 2);
    EXPECT_FALSE(next.quit);
}

TEST(DesktopWindow, SizeIsKeptBetweenRunsAndADamagedFileIsIgnored) {
    std::string dir = bw::makeTempFolder("bw-window");
    std::string path = dir + "/" + bw::kWindowSizeFile;
    bw::SavedWindowSize size;
    EXPECT_FALSE(bw::loadWindowSize(path, size));  // first run: no file

    ASSERT_TRUE(bw::saveWindowSize(path, {1280, 720, true}));
    ASSERT_TRUE(bw::loadWindowSize(path, size));
    EXPECT_EQ(size.width, 1280);
    EXPECT_EQ(size.height, 720);
    EXPECT_TRUE(size.maximized);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    struct Case {
        const char* text;
        bool reads;
        int width, height;
    } cases[] = {
        {"800x600\n", true, 800, 600},
        {"800x600", true, 800, 600},
        {"10x10\n", true, bw::kMinSavedWindowSide, bw::kMinSavedWindowSide},  // too small to play
        {"999999x600\n", true, bw::kMaxSavedWindowSide, 600},
        {"", false, 0, 0},
        {"garbage\n", false, 0, 0},
        {"800x\n", false, 0, 0},
        {"x600\n", false, 0, 0},
        {"-800x600\n", false, 0, 0},
        {"800x600junk\n", false, 0, 0},
        {"9999999999x600\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        bw::SavedWindowSize read{7, 7, true};
        EXPECT_EQ(bw::loadWindowSize(writeFile(dir, c.text), read), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(read.width, c.width) << c.text;
            EXPECT_EQ(read.height, c.height) << c.text;
            EXPECT_FALSE(read.maximized) << c.text;
        } else {
            EXPECT_EQ(read.width, 7) << "left as it was: " << c.text;
        }
    }
    EXPECT_FALSE(bw::saveWindowSize(dir + "/no/such/folder/size", {800, 600, false}));
    std::filesystem::remove_all(dir);
}

// The window's size file and the data folder's lock are opened without following a link, and
// only a plain file is read: a pipe in place of the size file does not hold the launch, a link
// in place of its temporary file does not truncate what it points at, a link in place of the
// size file is not read through, and a dangling link in place of the lock makes no file.
TEST(DesktopWindow, TheDataFolderFilesFollowNoLink) {
    namespace fs = std::filesystem;
    const std::string dir = bw::makeTempFolder("bw-window-links");
    const std::string path = dir + "/" + bw::kWindowSizeFile;
    const std::string victim = dir + ".victim";
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::ofstream(victim) << "1024x768\nsomeone else's\n";
    bw::SavedWindowSize size{7, 7, false};

    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(bw::loadWindowSize(path, size));  // used to wait for a writer for ever
    fs::remove(path);

    fs::create_symlink(victim, path);
    EXPECT_FALSE(bw::loadWindowSize(path, size));
    EXPECT_EQ(size.width, 7);
    fs::remove(path);

    fs::create_symlink(victim, path + ".new");
    ASSERT_TRUE(bw::saveWindowSize(path, {800, 600, false}));
    EXPECT_EQ(read(victim), "1024x768\nsomeone else's\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    ASSERT_TRUE(bw::loadWindowSize(path, size));
    EXPECT_EQ(size.width, 800);

    const std::string nowhere = dir + ".nowhere";
    fs::create_symlink(nowhere, dir + "/" + bw::DataFolderLock::kFileName);
    {
        bw::DataFolderLock lock;
        std::string error;
        lock.acquire(dir, error);
    }
    EXPECT_FALSE(fs::exists(nowhere));

    fs::remove_all(dir);
    fs::remove(victim);
}

TEST(DesktopWindow, TheFirstWindowTakesTheLargestSizeInItsShapeThatFitsWithItsFrame) {
    struct Case {
        int areaWidth, areaHeight;
        bw::WindowFrame frame;
        int width, height;
    } cases[] = {
        {1920, 1080, {30, 1, 1, 1}, 1024, 768},  // room to spare: the size it was made for
        {1366, 768, {0, 0, 0, 0}, 1024, 768},    // no frame (no window manager yet)
        {1366, 768, {37, 0, 0, 0}, 972, 729},    // a title bar: shorter, in 4:3
        {1366, 741, {27, 1, 1, 1}, 948, 711},    // a panel and a frame: 713 is no step of 3
        {1280, 800, {37, 4, 4, 4}, 1012, 759},
        {900, 1400, {20, 10, 10, 10}, 880, 660},  // a narrow screen: the width decides
        {300, 200, {20, 1, 1, 1}, 428, 321},      // a tiny one: never smaller than playable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
        bw::SavedWindowSize size =
            bw::fitFirstWindow(1024, 768, c.areaWidth, c.areaHeight, c.frame);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_FALSE(size.maximized);
    }
}

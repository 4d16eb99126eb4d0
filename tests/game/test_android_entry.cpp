// The Android entry (platform/android/app/src/main/cpp/main.cpp) as the device loads it: a
// shared library of the phone's own source list with JNI_OnLoad and SDL_main, opened with dlopen
// and started the way SDL's activity starts it, on a thread of its own. Its resources root is
// empty, so the game finds every asset by relative names through SDL's file reading, as on a phone
// among the APK's assets (here: the working folder). The library has its own copy of the game's
// globals, read and written here through their names as the library exports them.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include "ScopedEnv.h"

#include "platform/TempFolder.h"

#if defined(BW_ANDROID_CHECK_LIBRARY)

namespace {

/// The library, opened once for the whole program as SDL's activity loads it once per process;
/// it stays loaded, as on a phone.
void* entryLibrary() {
    static void* library = dlopen(BW_ANDROID_CHECK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename T>
T* symbol(const char* name) {
    return reinterpret_cast<T*>(dlsym(entryLibrary(), name));
}

/// What the game's thread showed when its window opened (SDL's window-shown event).
struct WindowSeen {
    std::atomic<bool> shown{false};
    std::string orientations;  ///< SDL_HINT_ORIENTATIONS then
    Uint32 flags = 0;
    std::function<void()> onGameThread;  ///< run there too, the game launched up to its window
};

int watchWindow(void* data, SDL_Event* event) {
    auto* seen = static_cast<WindowSeen*>(data);
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN ||
        seen->shown)
        return 1;
    const char* hint = SDL_GetHint(SDL_HINT_ORIENTATIONS);
    seen->orientations = hint ? hint : "";
    if (SDL_Window* window = SDL_GetWindowFromID(event->window.windowID))
        seen->flags = SDL_GetWindowFlags(window);
    if (seen->onGameThread) seen->onGameThread();
    seen->shown = true;
    return 1;
}

struct EntryRun {
    int code = -1;
    std::string printed;  ///< standard error of the run
};

/// One launch as SDL's activity makes it: SDL_main on the game's thread, in the Resources folder;
/// once the window is open, the activity ending the game as it does when it is destroyed: one
/// SDL_QUIT, then waiting for the game's thread. Nothing more is pushed from here while the game
/// goes down: SDL_Quit on the game's thread frees the event queue and its lock under a push.
EntryRun runSdlMain(WindowSeen& seen, const std::string& scratch) {
    EntryRun run;
    auto sdlMain = symbol<int(int, char**)>("SDL_main");
    if (!sdlMain) return run;
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(chdir(BW_SOURCE_DIR "/Resources"), 0);
    const std::string errors = scratch + "/stderr.txt";
    std::fflush(stderr);
    int savedStderr = dup(2);
    FILE* capture = std::fopen(errors.c_str(), "w");
    dup2(fileno(capture), 2);

    SDL_AddEventWatch(watchWindow, &seen);  // SDL's quit at the end of the run takes it away
    std::future<int> game =
        std::async(std::launch::async, [sdlMain] { return sdlMain(0, nullptr); });
    bool quitSent = false;
    while (game.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (seen.shown && !quitSent) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            EXPECT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
            quitSent = true;
        }
    }
    run.code = game.get();

    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    std::fclose(capture);
    EXPECT_EQ(chdir(cwd), 0);
    std::free(cwd);
    std::ifstream in(errors);
    run.printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

class AndroidEntry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(entryLibrary(), nullptr) << dlerror();
        data_ = bw::makeTempFolder("bw-android");
        dataHome_.set(data_.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(data_); }
    std::string data_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", nullptr};  // the folder goes with the test
};

TEST_F(AndroidEntry, SdlMainPlaysFullScreenInLandscapeFromRelativeAssetNames) {
    EXPECT_NE(symbol<void>("JNI_OnLoad"), nullptr);
    WindowSeen seen;
    EntryRun run = runSdlMain(seen, data_);

    EXPECT_EQ(run.code, 0) << run.printed;
    ASSERT_TRUE(seen.shown) << run.printed;
    // SDL turns the phone to what the hint allows when the window opens: landscape either way
    // up, never portrait; and the window is the whole screen, not one the user resizes.
    EXPECT_EQ(seen.orientations, "LandscapeLeft LandscapeRight");
    EXPECT_TRUE((seen.flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(seen.flags & SDL_WINDOW_RESIZABLE);
    // Every picture, sound, font and effect of the first screen was found: none is reported.
    for (const char* report : {"[audio]", "[textures]", "[text]", "[particles]", "[files] refused"})
        EXPECT_EQ(run.printed.find(report), std::string::npos) << run.printed;
    EXPECT_TRUE(std::filesystem::exists(data_ + "/bramblewick/store.sqlite")) << run.printed;
}

TEST_F(AndroidEntry, ALaunchInTheSameProcessStartsAfreshInTheDevicesLanguage) {
    int* levelStack = symbol<int>("level_stack");
    int* levelNo = symbol<int>("level_no");
    int* wagonColours = symbol<int>("wagon_set_no");
    int* trainToy = symbol<int>("train_toy");
    bool* musicOn = symbol<bool>("is_music_on");
    void** countToysTrain = symbol<void*>("train_count_toys");
    auto titleForDeviceLanguage = symbol<int()>("_ZN11Main_Screen22titleForDeviceLanguageEv");
    ASSERT_TRUE(levelStack && levelNo && wagonColours && trainToy && musicOn && countToysTrain &&
                titleForDeviceLanguage);

    WindowSeen first;
    EXPECT_EQ(runSdlMain(first, data_).code, 0);
    // What the first run left behind when the exit dialog ended the activity: a level under
    // way, a coloured train carrying a toy, the music off, a train of a screen now destroyed.
    *levelStack = 3;
    *levelNo = 4;
    for (int wagon = 1; wagon <= 4; ++wagon) wagonColours[wagon] = 2;
    *trainToy = 3;
    *musicOn = false;
    static int destroyedTrain;
    *countToysTrain = &destroyedTrain;

    // The phone set to French, then English: SDL's preferred locales, which SDL reads from the
    // phone's settings there and from its hint here (the locale environment says otherwise).
    ScopedEnv locales("SDL_PREFERRED_LOCALES", "fr_FR,en_GB");
    WindowSeen second;
    int level = 0, step = 0, colours = 0, toy = -1, title = 0;
    bool music = false;
    void* train = &destroyedTrain;
    second.onGameThread = [&] {
        level = *levelStack;
        step = *levelNo;
        for (int wagon = 1; wagon <= 4; ++wagon) colours += wagonColours[wagon];
        toy = *trainToy;
        music = *musicOn;
        train = *countToysTrain;
        title = titleForDeviceLanguage();
    };
    EntryRun run = runSdlMain(second, data_);

    EXPECT_EQ(run.code, 0) << run.printed;
    ASSERT_TRUE(second.shown) << run.printed;
    EXPECT_EQ(level, 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(colours, 0);
    EXPECT_EQ(toy, 0);
    EXPECT_TRUE(music);
    EXPECT_EQ(train, nullptr);
    EXPECT_EQ(title, 4);  // the French title on a first run
}

}  // namespace

#endif

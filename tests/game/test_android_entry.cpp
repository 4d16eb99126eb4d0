// The Android entry (platform/android/jni/main.cpp) as the device loads it: a shared library
// with JNI_OnLoad and SDL_main, opened with dlopen and started the way SDL's activity starts it.
// Its resources root is empty, so the game finds every asset by relative names through SDL's
// file reading, as on a phone among the APK's assets (here: the working folder).

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "platform/TempFolder.h"

#if defined(BW_ANDROID_CHECK_LIBRARY)

namespace {

TEST(AndroidEntry, SdlMainRunsTheGameFromRelativeAssetNamesAndStoresInItsDataFolder) {
    void* library = dlopen(BW_ANDROID_CHECK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    auto sdlMain = reinterpret_cast<int (*)(int, char**)>(dlsym(library, "SDL_main"));
    ASSERT_NE(sdlMain, nullptr);

    std::string data = bw::makeTempFolder("bw-android");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(BW_SOURCE_DIR "/Resources"), 0);
    std::string errors = data + "/stderr.txt";
    fflush(stderr);
    int savedStderr = dup(2);
    FILE* capture = std::fopen(errors.c_str(), "w");
    dup2(fileno(capture), 2);

    // The game's thread, as SDL's activity runs it; the activity ending the game is SDL_QUIT.
    std::future<int> game =
        std::async(std::launch::async, [sdlMain] { return sdlMain(0, nullptr); });
    while (game.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    int code = game.get();

    fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    std::fclose(capture);
    EXPECT_EQ(chdir(cwd), 0);
    std::free(cwd);
    std::ifstream in(errors);
    std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    EXPECT_EQ(code, 0) << printed;
    // Every picture, sound, font and effect of the first screen was found: none is reported.
    for (const char* report : {"[audio]", "[textures]", "[text]", "[particles]", "[files] refused"})
        EXPECT_EQ(printed.find(report), std::string::npos) << printed;
    EXPECT_TRUE(std::filesystem::exists(data + "/bramblewick/store.sqlite")) << printed;
    std::filesystem::remove_all(data);
    // The library stays loaded: the game it started keeps its objects to the end, as on a phone.
}

}  // namespace

#endif

// The native side of the Android host activity. SDL's activity (org.libsdl.app.SDLActivity,
// which org.bramblewick.game.AppActivity extends) loads libSDL2.so and this library, then runs
// SDL_main on a thread of its own. The game runs there on SDL as on the desktop (platform/sdl:
// the same files, drawing, sound, input, lifecycle and frame loop). What differs is put in
// here: the window is the whole screen in landscape, the assets are read through SDL from the
// APK, the store lives in the app's internal storage, the host activity answers the game's host
// calls through JNI, and log lines go to the device log.
//
// Off the device (the desktop tests build this file with the same sources as the phone's
// library) the Android-only calls are left out: the store's default folder and no native
// environment.

#include <SDL.h>
#include <jni.h>
#if defined(__ANDROID__)
#include <SDL_system.h>
#include <android/log.h>
#endif

#include <memory>
#include <string>

#include "SdlGame.h"
#include "app/Globals.h"

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/HostBridge.h"
#include "platform/jni/JniHostBridge.h"

namespace {

JavaVM* javaVM = nullptr;

#if defined(__ANDROID__)
// Standard error goes nowhere on a phone: every log line goes to the device log instead, the
// platform lines under their own tag and level ("main" for the start-up line).
void logToDevice(const bw::LogLine& line) {
    switch (line.channel) {
        case bw::LogChannel::Platform:
            // The engine's levels run from verbose to error in the device log's order.
            __android_log_write(ANDROID_LOG_VERBOSE + static_cast<int>(line.level),
                                line.tag.c_str(), line.text.c_str());
            break;
        case bw::LogChannel::Debug:
            __android_log_write(ANDROID_LOG_DEBUG, "Bramblewick", line.text.c_str());
            break;
        case bw::LogChannel::Stdout:
            __android_log_write(ANDROID_LOG_INFO, "stdout", line.text.c_str());
            break;
    }
}
#endif

/// The app's internal storage, where the store lives (its files survive updates and are the
/// app's alone); off the device, the desktop's data folder.
std::string storeFolder() {
    std::string folder;
#if defined(__ANDROID__)
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) folder = internal;
#endif
    if (folder.empty()) {
        bw::FileUtils::setDataFolderName(bw::kDataFolderName);
        folder = bw::FileUtils::defaultDataFolder();
    }
    if (folder.back() != '/') folder += '/';
    return folder;
}

/// The JNIEnv of the game's thread, handed to the game's init entry.
void* nativeEnvironment() {
#if defined(__ANDROID__)
    return SDL_AndroidGetJNIEnv();
#else
    return nullptr;
#endif
}

/// The phone's game: the whole screen, landscape either way up (the manifest asks for it too,
/// but SDL sets the orientation itself from this hint when the window opens), assets by the
/// names SDL finds in the APK, the host activity's bridge.
bw::GameSetup phoneSetup() {
    bw::GameSetup setup;
    setup.resourceRoot = "";  // names relative to the APK's assets
    setup.dataFolder = storeFolder();
    setup.fullscreen = true;
    setup.resizable = false;
    setup.orientations = bw::kLandscapeOrientations;
    // On the game's thread: its class loader is the app's, so the host activity's class is
    // found and kept for the calls of threads the bridge attaches itself.
    setup.installHost = [](SDL_Window*) {
        if (!javaVM) return;
        auto bridge = std::make_unique<bw::JniHostBridge>(javaVM);
        bridge->keepClass(AppActivityClassName);
        bw::setHostBridge(std::move(bridge));
    };
    setup.nativeEnv = nativeEnvironment();
    return setup;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    javaVM = vm;
#if defined(__ANDROID__)
    bw::addLogSink(logToDevice);
#endif
    return JNI_VERSION_1_6;
}

/// The host activity's `static native void gateShown(boolean open)`, called on its UI thread as
/// its parental gate opens and once it has closed: the game's thread pauses the game under the
/// gate and resumes it after (platform/sdl/SdlInput.h). Nothing of the game is touched here.
extern "C" JNIEXPORT void JNICALL Java_org_bramblewick_game_AppActivity_gateShown(JNIEnv*, jclass,
                                                                                  jboolean open) {
    bw::postHostPanel(open == JNI_TRUE);
}

/// Run by SDL's activity on the game's thread; returns when the activity ends the game.
extern "C" JNIEXPORT int SDL_main(int /*argc*/, char* /*argv*/[]) {
    // The process often outlives the game (the exit dialog ends the activity, not the process)
    // and the next launch runs here again in it: every run starts from the globals' start
    // values, nothing of the last run's level, train, music switch or screens (whose pointers
    // would dangle). What lasts is in the store.
    resetGlobals();
    std::string error;
    int code = 0;
    bw::SdlGame game;
    if (!game.launch(phoneSetup(), error) || !game.runWindow({}, error)) {
        bw::platformLog(bw::LogLevel::Error, "main", "the game stopped: %s", error.c_str());
        code = 1;
    }
    game.shutdown();
    return code;
}

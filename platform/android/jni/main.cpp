// The native side of the Android host activity. SDL's activity (org.libsdl.app.SDLActivity,
// which org.bramblewick.game.AppActivity extends) loads libSDL2.so and this library, then runs
// SDL_main on a thread of its own. The game runs there in the desktop program's window loop:
// the same SDL drawing, sound, input and lifecycle code. What differs is put in here: the
// assets are read through SDL from the APK, the store lives in the app's internal storage, the
// host activity answers the game's host calls through JNI, and log lines go to the device log.
//
// Off the device (the desktop build compiles and links this file to keep it honest) the
// Android-only calls are left out: the store's default folder and no native environment.

#include <SDL.h>
#include <jni.h>
#if defined(__ANDROID__)
#include <SDL_system.h>
#include <android/log.h>
#endif

#include <memory>
#include <string>

#include "DesktopOptions.h"
#include "DesktopRunner.h"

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
#if defined(__ANDROID__)
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
#endif
    bw::FileUtils::setDataFolderName(bw::kDataFolderName);
    return bw::FileUtils::defaultDataFolder();
}

/// The JNIEnv of the game's thread, handed to the game's init entry.
void* nativeEnvironment() {
#if defined(__ANDROID__)
    return SDL_AndroidGetJNIEnv();
#else
    return nullptr;
#endif
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    javaVM = vm;
#if defined(__ANDROID__)
    bw::addLogSink(logToDevice);
#endif
    return JNI_VERSION_1_6;
}

/// Run by SDL's activity on the game's thread; returns when the activity ends the game.
extern "C" JNIEXPORT int SDL_main(int /*argc*/, char* /*argv*/[]) {
    bw::DesktopOptions options;  // a window, played in real time
    options.dataDir = storeFolder();
    std::string error;
    bw::DesktopRunner runner;
    if (!runner.prepare(options, "", error)) {
        bw::platformLog(bw::LogLevel::Error, "main", "the game cannot start: %s", error.c_str());
        return 1;
    }
    bw::RunnerPlatform platform;
    platform.hasResourceRoot = true;  // "": names relative to the APK's assets
    platform.installHost = [](SDL_Window*) {
        if (javaVM) bw::setHostBridge(std::make_unique<bw::JniHostBridge>(javaVM));
    };
    platform.nativeEnv = nativeEnvironment();
    runner.setPlatform(std::move(platform));
    int code = 0;
    if (!runner.launch(error) || !runner.runWindow(error)) {
        bw::platformLog(bw::LogLevel::Error, "main", "the game stopped: %s", error.c_str());
        code = 1;
    }
    runner.shutdown();
    return code;
}

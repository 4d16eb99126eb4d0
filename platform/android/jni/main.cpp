// The native side of the Android host activity: the library keeps the JavaVM when it is loaded,
// and the activity's native init puts the JNI host bridge in place and starts the game.

#include <jni.h>

#include <memory>

#include "app/AppEntry.h"
#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/jni/JniHostBridge.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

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
}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    javaVM = vm;
#if defined(__ANDROID__)
    bw::addLogSink(logToDevice);
#endif
    return JNI_VERSION_1_6;
}

// org.bramblewick.game.AppActivity.nativeInit(), called once from the activity's onCreate.
extern "C" JNIEXPORT void JNICALL Java_org_bramblewick_game_AppActivity_nativeInit(JNIEnv* env,
                                                                                   jclass) {
    if (javaVM) bw::setHostBridge(std::make_unique<bw::JniHostBridge>(javaVM));
    bramblewick_app_init(env);
}

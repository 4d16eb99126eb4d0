// The native side of the Android host activity: the library keeps the JavaVM when it is loaded,
// and the activity's native init puts the JNI host bridge in place and starts the game.

#include <jni.h>

#include <memory>

#include "AppEntry.h"
#include "platform/HostBridge.h"
#include "platform/jni/JniHostBridge.h"

namespace {
JavaVM* javaVM = nullptr;
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    javaVM = vm;
    return JNI_VERSION_1_6;
}

// org.bramblewick.game.AppActivity.nativeInit(), called once from the activity's onCreate.
extern "C" JNIEXPORT void JNICALL Java_org_bramblewick_game_AppActivity_nativeInit(JNIEnv* env,
                                                                                   jclass) {
    if (javaVM) bw::setHostBridge(std::make_unique<bw::JniHostBridge>(javaVM));
    bramblewick_app_init(env);
}

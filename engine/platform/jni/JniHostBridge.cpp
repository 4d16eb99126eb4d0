#include "platform/jni/JniHostBridge.h"

#include <jni.h>

#include <string>

#include "base/Log.h"

namespace bw {
namespace {

const char* const kTag = "host";

// Detaches, at thread exit, a thread that this bridge attached to the VM.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

JNIEnv* envForThisThread(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    thread_local ThreadAttachment attachment;
    attachment.vm = vm;
    return env;
}

// Clears a pending Java exception and returns its text ("" when none was pending). Every local
// reference made here is deleted again.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto str = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && str) {
            if (const char* chars = env->GetStringUTFChars(str, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(str, chars);
            }
        }
        if (str) env->DeleteLocalRef(str);
    }
    env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return text;
}

// A call of the wrong shape would be undefined behaviour in JNI: check before calling.
bool callable(const HostMethod& m, const char* signature) {
    if (!m.found || !m.classRef || !m.methodId) return false;
    if (m.signature == signature) return true;
    platformLog(LogLevel::Error, kTag, "method %s%s cannot be called as %s", m.name.c_str(),
                m.signature.c_str(), signature);
    return false;
}

std::string slashedPath(const std::string& classPath) {
    std::string slashed = classPath;
    for (char& c : slashed)
        if (c == '.') c = '/';
    return slashed;
}

void reportThrown(JNIEnv* env, const HostMethod& m) {
    std::string thrown = takeException(env);
    if (!thrown.empty())
        platformLog(LogLevel::Error, kTag, "method %s%s threw %s", m.name.c_str(),
                    m.signature.c_str(), thrown.c_str());
}

}  // namespace

JniHostBridge::JniHostBridge(void* javaVM) : vm_(javaVM) {}

JniHostBridge::~JniHostBridge() {
    if (kept_.empty()) return;
    if (JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_)))
        for (auto& kept : kept_) env->DeleteGlobalRef(static_cast<jobject>(kept.second));
}

bool JniHostBridge::keepClass(const char* classPath, void* classRef) {
    JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_));
    if (!env || !classPath || !*classPath) return false;
    const std::string slashed = slashedPath(classPath);
    jclass cls = classRef ? static_cast<jclass>(env->NewLocalRef(static_cast<jobject>(classRef)))
                          : env->FindClass(slashed.c_str());
    if (!cls) {
        std::string thrown = takeException(env);
        platformLog(LogLevel::Warn, kTag, "class %s not kept: not found (%s)", slashed.c_str(),
                    thrown.c_str());
        return false;
    }
    kept_.emplace_back(slashed, env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    return true;
}

HostMethod JniHostBridge::getStaticMethodInfo(const char* classPath, const char* name,
                                              const char* signature) {
    HostMethod m;
    m.className = classPath ? classPath : "";
    m.name = name ? name : "";
    m.signature = signature ? signature : "";
    JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_));
    if (!env || m.className.empty() || m.name.empty() || m.signature.empty()) {
        reportHostLookup(m);
        return m;
    }
    const std::string slashed = slashedPath(m.className);
    jclass cls = nullptr;
    for (const auto& kept : kept_)
        if (kept.first == slashed)
            cls = static_cast<jclass>(env->NewLocalRef(static_cast<jobject>(kept.second)));
    if (!cls) cls = env->FindClass(slashed.c_str());
    if (!cls) {
        std::string thrown = takeException(env);
        log("host: class %s not found (%s)", slashed.c_str(), thrown.c_str());
        reportHostLookup(m);
        return m;
    }
    jmethodID id = env->GetStaticMethodID(cls, m.name.c_str(), m.signature.c_str());
    if (!id) {
        std::string thrown = takeException(env);
        log("host: %s%s not on %s (%s)", m.name.c_str(), m.signature.c_str(), slashed.c_str(),
            thrown.c_str());
        env->DeleteLocalRef(cls);
        reportHostLookup(m);
        return m;
    }
    m.found = true;
    m.classRef = cls;
    m.methodId = id;
    reportHostLookup(m);
    return m;
}

void JniHostBridge::callStaticVoid(const HostMethod& m) {
    if (!callable(m, "()V")) return;
    JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_));
    if (!env) return;
    env->CallStaticVoidMethod(static_cast<jclass>(m.classRef), static_cast<jmethodID>(m.methodId));
    reportThrown(env, m);
}

float JniHostBridge::callStaticFloat(const HostMethod& m) {
    if (!callable(m, "()F")) return 0.0f;
    JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_));
    if (!env) return 0.0f;
    jfloat value = env->CallStaticFloatMethod(static_cast<jclass>(m.classRef),
                                              static_cast<jmethodID>(m.methodId));
    if (env->ExceptionCheck()) {
        reportThrown(env, m);
        return 0.0f;
    }
    return value;
}

void JniHostBridge::callStaticVoidLong(const HostMethod& m, int64_t argument) {
    if (!callable(m, "(J)V")) return;
    JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_));
    if (!env) return;
    jvalue args[1];
    args[0].j = static_cast<jlong>(argument);
    env->CallStaticVoidMethodA(static_cast<jclass>(m.classRef), static_cast<jmethodID>(m.methodId),
                               args);
    reportThrown(env, m);
}

void JniHostBridge::releaseClass(HostMethod& m) {
    if (!m.classRef) return;
    if (JNIEnv* env = envForThisThread(static_cast<JavaVM*>(vm_)))
        env->DeleteLocalRef(static_cast<jclass>(m.classRef));
    m.classRef = nullptr;
}

}  // namespace bw

#pragma once
// The one JVM of a test process, started on first use through the invocation interface with the
// test classes on its class path and -Xcheck:jni, whose warnings (calls with an exception
// pending; on older JDKs also local references beyond capacity) the tests watch for.

#include <jni.h>

#include <string>

namespace bw {

inline JavaVM*& testJavaVM() {
    static JavaVM* vm = nullptr;
    return vm;
}

/// The calling thread's JNIEnv (the JVM started if it is not yet); nullptr when it cannot start.
inline JNIEnv* testJvmEnv() {
    JavaVM*& vm = testJavaVM();
    if (!vm) {
        std::string classPath = std::string("-Djava.class.path=") + BW_JVM_CLASS_DIR;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    }
    JNIEnv* env = nullptr;
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    return env;
}

}  // namespace bw

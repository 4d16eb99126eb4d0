#pragma once
// The host bridge over JNI: static methods of a Java class, reached through the JavaVM the host
// hands to the native library. The JNI header stays in the .cpp; the VM travels as void*.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/HostBridge.h"

namespace bw {

class JniHostBridge : public HostBridge {
public:
    /// `javaVM` is the process's JavaVM*. Calls may come from any thread; a thread the VM does
    /// not know yet is attached on its first call (and detached when it ends).
    explicit JniHostBridge(void* javaVM);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    /// Keeps a global reference to the class at `classPath` ("org/x/App"): `classRef` (a jclass)
    /// when given, else the class FindClass finds now, on the calling thread. Later lookups of
    /// that class use it on every thread: on a phone, FindClass on a thread the bridge attached
    /// itself sees only the system's classes, not the app's. Call it on the game's thread at
    /// start (its class loader is the app's), before other threads call; false when the class
    /// is not found.
    bool keepClass(const char* classPath, void* classRef = nullptr);

    HostMethod getStaticMethodInfo(const char* classPath, const char* name,
                                   const char* signature) override;
    void callStaticVoid(const HostMethod& method) override;
    float callStaticFloat(const HostMethod& method) override;
    void callStaticVoidLong(const HostMethod& method, int64_t argument) override;
    /// Deletes the local class reference of the lookup. Each lookup that found its method must
    /// be released, or the references pile up on a native thread that never returns to Java.
    void releaseClass(HostMethod& method) override;

private:
    void* vm_;
    std::vector<std::pair<std::string, void*>> kept_;  ///< slashed class path, global jclass
};

}  // namespace bw

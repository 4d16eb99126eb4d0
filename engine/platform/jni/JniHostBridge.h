#pragma once
// The host bridge over JNI: static methods of a Java class, reached through the JavaVM the host
// hands to the native library. The JNI header stays in the .cpp; the VM travels as void*.

#include <cstdint>

#include "platform/HostBridge.h"

namespace bw {

class JniHostBridge : public HostBridge {
public:
    /// `javaVM` is the process's JavaVM*. Calls may come from any thread; a thread the VM does
    /// not know yet is attached on its first call (and detached when it ends).
    explicit JniHostBridge(void* javaVM);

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
};

}  // namespace bw

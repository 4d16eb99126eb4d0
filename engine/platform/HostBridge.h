#pragma once
// The call bridge to the host activity: look up a static method by class path, name and JNI
// signature, call it (no argument and no result, a float result, or one 64-bit argument), then
// release the class reference the lookup produced. The JNI backend reaches a real Java class;
// the desktop backend answers from a table of native stand-ins.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bw {

/// The result of a lookup. classRef and methodId are the backend's handles (a JNI local class
/// reference and method id on the JNI backend); they are only meaningful when found is true.
struct HostMethod {
    bool found = false;
    void* classRef = nullptr;
    void* methodId = nullptr;
    std::string className, name, signature;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Looks up a static method; classPath "org/bramblewick/App" (dots accepted), signature in JNI
    /// form ("()V", "()F", "(J)V"). A failed lookup writes an Error line (tag "host").
    virtual HostMethod getStaticMethodInfo(const char* classPath, const char* name,
                                           const char* signature) = 0;
    /// Calls a found "()V" method; does nothing for a method not found or of another signature.
    virtual void callStaticVoid(const HostMethod& method) = 0;
    /// Calls a found "()F" method; 0 when not found, of another signature, or when it throws.
    virtual float callStaticFloat(const HostMethod& method) = 0;
    /// Calls a found "(J)V" method with the 64-bit argument.
    virtual void callStaticVoidLong(const HostMethod& method, int64_t argument) = 0;
    /// Releases the class reference of a lookup (classRef becomes null); safe to repeat.
    virtual void releaseClass(HostMethod& method) = 0;
};

/// The bridge in use; by default a desktop bridge with an empty table (every lookup fails).
HostBridge* hostBridge();
/// Installs a bridge (nullptr: back to the empty desktop bridge).
void setHostBridge(std::unique_ptr<HostBridge> bridge);
/// Sees every lookup with its result (the trace's `host` event).
void setHostObserver(std::function<void(const HostMethod&)> observer);
/// For backends: called once at the end of every lookup. Writes the error line of a failed
/// lookup, "method <name><signature> not found on <class>", and tells the observer.
void reportHostLookup(const HostMethod& method);

}  // namespace bw

#pragma once
// The host bridge on the desktop: native stand-ins for the host activity's static methods, kept
// in a table by method name and signature (the class path is not looked at). A method not in
// the table fails its lookup like a missing Java method would.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/HostBridge.h"

namespace bw {

class DesktopHostBridge : public HostBridge {
public:
    /// Adds (or replaces) a stand-in for a "()V"-style method.
    void addVoid(const std::string& name, const std::string& signature, std::function<void()> fn);
    /// Adds a stand-in for a method returning a float ("()F").
    void addFloat(const std::string& name, const std::string& signature, std::function<float()> fn);
    /// Adds a stand-in for a method taking one 64-bit argument ("(J)V").
    void addVoidLong(const std::string& name, const std::string& signature,
                     std::function<void(int64_t)> fn);
    /// Removes a stand-in; later lookups of it fail.
    void remove(const std::string& name, const std::string& signature);

    HostMethod getStaticMethodInfo(const char* classPath, const char* name,
                                   const char* signature) override;
    void callStaticVoid(const HostMethod& method) override;
    float callStaticFloat(const HostMethod& method) override;
    void callStaticVoidLong(const HostMethod& method, int64_t argument) override;
    void releaseClass(HostMethod& method) override;

    /// Class references handed out by lookups and not yet released (0 when callers tidy up).
    int liveClassRefs() const { return liveClassRefs_; }

private:
    enum class Kind { Void, Float, VoidLong };
    struct Entry {
        Kind kind;
        std::function<void()> onVoid;
        std::function<float()> onFloat;
        std::function<void(int64_t)> onVoidLong;
    };
    using Key = std::pair<std::string, std::string>;  // name, signature
    /// The stand-in for a found method of the wanted kind; null (with a line) otherwise.
    const Entry* entryFor(const HostMethod& method, Kind kind) const;

    std::map<Key, Entry> table_;
    int liveClassRefs_ = 0;
    char classToken_ = 0;  // what classRef points at: any non-null address will do
};

}  // namespace bw

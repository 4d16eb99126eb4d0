#include "platform/DesktopHostBridge.h"

#include "base/Log.h"

namespace bw {

void DesktopHostBridge::addVoid(const std::string& name, const std::string& signature,
                                std::function<void()> fn) {
    table_[{name, signature}] = Entry{Kind::Void, std::move(fn), nullptr, nullptr};
}

void DesktopHostBridge::addFloat(const std::string& name, const std::string& signature,
                                 std::function<float()> fn) {
    table_[{name, signature}] = Entry{Kind::Float, nullptr, std::move(fn), nullptr};
}

void DesktopHostBridge::addVoidLong(const std::string& name, const std::string& signature,
                                    std::function<void(int64_t)> fn) {
    table_[{name, signature}] = Entry{Kind::VoidLong, nullptr, nullptr, std::move(fn)};
}

void DesktopHostBridge::remove(const std::string& name, const std::string& signature) {
    table_.erase({name, signature});
}

HostMethod DesktopHostBridge::getStaticMethodInfo(const char* classPath, const char* name,
                                                  const char* signature) {
    HostMethod method;
    method.className = classPath ? classPath : "";
    method.name = name ? name : "";
    method.signature = signature ? signature : "";
    auto it = table_.find({method.name, method.signature});
    if (it != table_.end()) {
        method.found = true;
        method.classRef = &classToken_;
        method.methodId = &it->second;
        ++liveClassRefs_;
    }
    reportHostLookup(method);
    return method;
}

const DesktopHostBridge::Entry* DesktopHostBridge::entryFor(const HostMethod& method,
                                                            Kind kind) const {
    if (!method.found) return nullptr;
    // Looked up again rather than trusting methodId: the table may have changed since.
    auto it = table_.find({method.name, method.signature});
    if (it == table_.end()) return nullptr;
    if (it->second.kind != kind) {
        platformLog(LogLevel::Error, "host", "method %s%s called with the wrong signature",
                    method.name.c_str(), method.signature.c_str());
        return nullptr;
    }
    return &it->second;
}

void DesktopHostBridge::callStaticVoid(const HostMethod& method) {
    if (const Entry* e = entryFor(method, Kind::Void))
        if (e->onVoid) e->onVoid();
}

float DesktopHostBridge::callStaticFloat(const HostMethod& method) {
    if (const Entry* e = entryFor(method, Kind::Float))
        if (e->onFloat) return e->onFloat();
    return 0.0f;
}

void DesktopHostBridge::callStaticVoidLong(const HostMethod& method, int64_t argument) {
    if (const Entry* e = entryFor(method, Kind::VoidLong))
        if (e->onVoidLong) e->onVoidLong(argument);
}

void DesktopHostBridge::releaseClass(HostMethod& method) {
    if (method.classRef == &classToken_) --liveClassRefs_;
    method.classRef = nullptr;
}

}  // namespace bw

#include "platform/HostBridge.h"

#include "base/Log.h"
#include "platform/DesktopHostBridge.h"

namespace bw {
namespace {

struct BridgeState {
    std::unique_ptr<HostBridge> bridge = std::make_unique<DesktopHostBridge>();
    std::function<void(const HostMethod&)> observer;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

}  // namespace

HostBridge* hostBridge() {
    return state().bridge.get();
}

void setHostBridge(std::unique_ptr<HostBridge> bridge) {
    state().bridge = bridge ? std::move(bridge) : std::make_unique<DesktopHostBridge>();
}

void setHostObserver(std::function<void(const HostMethod&)> observer) {
    state().observer = std::move(observer);
}

void reportHostLookup(const HostMethod& method) {
    if (!method.found)
        platformLog(LogLevel::Error, "host", "method %s%s not found on %s", method.name.c_str(),
                    method.signature.c_str(), method.className.c_str());
    if (state().observer) state().observer(method);
}

}  // namespace bw

#include "frame/ScreenRegistry.h"

#include <map>

#include "base/Log.h"

namespace {
// Built on first use: screens register from static initialisers in other files, whose order
// against this file's is not fixed.
std::map<std::string, SceneFactory>& registry() {
    static std::map<std::string, SceneFactory> screens;
    return screens;
}
}  // namespace

bool registerScreen(const char* className, SceneFactory factory) {
    if (!className || !factory) return false;
    // The first registration of a name stands, so a stand-in added later (tests) never hides
    // the real screen.
    auto inserted = registry().emplace(className, factory);
    if (!inserted.second && inserted.first->second != factory)
        bw::log("screen %s is registered twice; the first registration stands", className);
    return true;
}

bw::Scene* createScreenScene(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second();
}

bool isScreenRegistered(const std::string& className) {
    return registry().count(className) != 0;
}

std::vector<std::string> registeredScreens() {
    std::vector<std::string> names;
    for (const auto& entry : registry()) names.push_back(entry.first);
    return names;
}

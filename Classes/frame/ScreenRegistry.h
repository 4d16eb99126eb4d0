#pragma once
// Scene factories by screen class name: the desktop program's `--start SCREEN`, the tests and
// the navigation between screens find every screen here. Each screen registers itself in its
// own .cpp with BW_REGISTER_SCREEN(Class).

#include <string>
#include <vector>

namespace bw {
class Scene;
}

using SceneFactory = bw::Scene* (*)();

/// Records `factory` under `className`; returns true (for static registration).
bool registerScreen(const char* className, SceneFactory factory);
/// A new scene of the named screen, or nullptr when no such screen is registered.
bw::Scene* createScreenScene(const std::string& className);
bool isScreenRegistered(const std::string& className);
std::vector<std::string> registeredScreens();

#define BW_REGISTER_SCREEN(Class) \
    static const bool bw_registered_##Class = registerScreen(#Class, &Class::createScene)

#pragma once
// Changing screens: the running scene is replaced by a new scene of a registered screen, at
// once or through one of the game's transitions.

#include <string>

/// How a screen change looks: at once, or through a transition.
enum class SceneChange { None, Fade, RadialCW, TiledFadeTR };

/// Replaces the running scene with a new scene of the registered screen `className` (through
/// the transition, if any, of `seconds`). A screen that is not in this build is logged and
/// nothing changes; returns whether the replacement was asked for.
bool replaceWithScreen(const std::string& className, SceneChange change = SceneChange::None,
                       float seconds = 0);

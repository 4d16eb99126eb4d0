#pragma once
// Opening a screen directly (the desktop program's `--start SCREEN`): a screen reached that way
// skips the screens that normally set up what it expects, so the game fills those in first.

#include <string>

/// Sets the globals that the screen `className` finds set when it is reached through the game
/// (a mini-game finds the train coloured and a driver chosen; the train game finds a driver).
/// Globals already away from their start values are left as they are.
void prepareToOpenDirectly(const std::string& className);

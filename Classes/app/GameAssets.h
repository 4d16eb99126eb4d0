#pragma once
// The few files that every run of the game needs from its first seconds: a folder without them
// does not hold the game's assets (a wrong --resources, an unpacked copy without its data).

#include <string>
#include <vector>

/// Names as the game asks for them (found through the file search paths): the loading screen's
/// background, the music, the celebration's first effect, the description text.
const std::vector<std::string>& essentialGameAssets();

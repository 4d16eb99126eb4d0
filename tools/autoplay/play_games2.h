#pragma once
// Players of the touch-the-item games and the jigsaw, kept apart from the first games' table;
// Autoplay::playerFor asks here for the classes its own table does not hold.

#include <string>

#include "Autoplay.h"

/// The player of `screenClass` among these games, or nullptr.
Autoplay::Player games2PlayerFor(const std::string& screenClass);

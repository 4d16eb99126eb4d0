#pragma once
// Reading the game's files through SDL's file access (SDL_RWFromFile). On the desktop that is
// the local file system; on Android a relative name is looked for in the app's internal storage
// and then among the assets packed into the APK, so the same code reads the assets there.

#include <memory>

#include "platform/FileSource.h"

namespace bw {

std::unique_ptr<FileSource> createSdlFileSource();

}  // namespace bw

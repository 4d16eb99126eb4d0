#pragma once
// Pictures wanted soon: the pictures of the screen that comes next, asked for while the screen
// before it still runs (a finished game waits a second before it hands over). The window's
// drawing backend takes the request at its next frame, decodes the pixels away from the frame
// loop and uploads them a band of rows a frame, so the next screen's first frame finds them
// ready instead of decoding them all at once. Headless runs draw nothing and take nothing: the
// game itself never sees whether a picture was fetched early.

#include <string>
#include <vector>

#include "base/Ref.h"
#include "gfx/Texture2D.h"

namespace bw {

/// Asks for the pictures of `files` (names as for TextureCache::addImage, or an atlas page
/// such as "atlas/atlas-0.png"). Replaces a request not taken yet.
void prefetchPictures(const std::vector<std::string>& files);
/// The same for pictures already looked up (nullptr entries are passed over).
void prefetchTextures(const std::vector<Texture2D*>& pictures);
/// The pictures asked for since the last call (empty when nothing new was asked).
std::vector<RefPtr<Texture2D>> takePrefetchRequest();

}  // namespace bw

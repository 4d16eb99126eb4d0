#pragma once
// The SDL_mixer backend of the audio engine (mp3 and wav). The SDL headers stay in the .cpp.

#include <memory>

#include "audio/AudioEngine.h"

namespace bw {

/// Opens the sound device through SDL_mixer; nullptr when no device can be opened.
std::unique_ptr<AudioBackend> createSdlMixerBackend();

}  // namespace bw

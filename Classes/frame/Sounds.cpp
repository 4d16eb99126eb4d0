#include "frame/Sounds.h"

#include "audio/AudioEngine.h"

namespace sound {

void playOnce(const char* file) {
    bw::AudioEngine::getInstance()->playEffect(file);
}

void playTap() {
    playOnce(kTap);
}

}  // namespace sound

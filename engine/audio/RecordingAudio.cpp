#include "audio/RecordingAudio.h"

namespace bw {

namespace {
AudioCall simple(const char* op, float value = 0) {
    AudioCall call;
    call.op = op;
    call.value = value;
    return call;
}
}  // namespace

void RecordingAudioBackend::record(const AudioCall& call) {
    if (keepRequests_) calls.push_back(call);
}

void RecordingAudioBackend::playMusic(const AudioCall& call) {
    record(call);
    musicFile = call.file;
    musicLoop = call.loop;
    musicPlaying = !call.path.empty();
    musicPaused = false;
}

void RecordingAudioBackend::pauseMusic() {
    record(simple("pauseMusic"));
    if (musicPlaying) musicPaused = true;
}

void RecordingAudioBackend::resumeMusic() {
    record(simple("resumeMusic"));
    musicPaused = false;
}

void RecordingAudioBackend::stopMusic() {
    record(simple("stopMusic"));
    musicFile.clear();
    musicPlaying = musicPaused = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record(simple("musicVolume", volume));
    musicVolume = volume;
}

unsigned RecordingAudioBackend::playEffect(const AudioCall& call) {
    if (call.path.empty()) {
        record(call);
        return 0;
    }
    // The request as kept carries the id it is given, as the engine's observer sees it.
    AudioCall kept = call;
    kept.id = ++effectsStarted;
    record(kept);
    return kept.id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    AudioCall call = simple("stopEffect");
    call.id = id;
    record(call);
}

void RecordingAudioBackend::stopAllEffects() {
    record(simple("stopAllEffects"));
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record(simple("effectsVolume", volume));
    effectsVolume = volume;
}

void RecordingAudioBackend::adoptVolumes(float music, float effects) {
    musicVolume = music;
    effectsVolume = effects;
}

std::vector<std::string> RecordingAudioBackend::effectFiles() const {
    std::vector<std::string> out;
    for (const AudioCall& c : calls)
        if (c.op == "playEffect") out.push_back(c.file);
    return out;
}

std::vector<AudioCall> RecordingAudioBackend::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

}  // namespace bw

#include "audio/AudioEngine.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "audio/RecordingAudio.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

float clampVolume(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

AudioCall simpleCall(const char* op, float value = 0) {
    AudioCall call;
    call.op = op;
    call.value = value;
    return call;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend goes first, so a sound device is closed before a new one opens.
    backend_.reset();
    // Without a device the game keeps the state a listener would hear, not a list of every
    // sound it asked for (tests that read the list install their own recording backend).
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>(false);
    backend_->adoptVolumes(musicVolume_, effectsVolume_);
}

void AudioEngine::useDeviceOrRecording(std::unique_ptr<AudioBackend> device) {
    if (!device) {
        // Said once a launch: a game started again in the same process installs its files
        // anew (FileUtils::getFilesVersion) and says it again.
        static uint64_t saidFor = 0;
        const uint64_t files = FileUtils::getInstance()->getFilesVersion();
        if (saidFor != files)
            platformLog(LogLevel::Info, "audio", "no audio device: sound is recorded, not played");
        saidFor = files;
    }
    setBackend(std::move(device));
}

void AudioEngine::notify(const AudioCall& call) const {
    if (observer_) observer_(call);
}

AudioCall AudioEngine::fileCall(const char* op, const char* file) const {
    AudioCall call;
    call.op = op;
    call.file = file ? file : "";
    if (!call.file.empty()) call.path = FileUtils::getInstance()->fullPathForFilename(call.file);
    // A missing sound is silence, said once per file (a tap sound is asked for at every tap)
    // while the files stay the same: a game started again says it again.
    static std::set<std::string> missing;
    static uint64_t missingOf = 0;
    const uint64_t files = FileUtils::getInstance()->getFilesVersion();
    if (missingOf != files) {
        missing.clear();
        missingOf = files;
    }
    if (!call.file.empty() && call.path.empty() && missing.insert(call.file).second)
        platformLog(LogLevel::Warn, "audio", "sound %s not found", call.file.c_str());
    return call;
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    AudioCall call = fileCall("playMusic", file);
    call.loop = loop;
    backend_->playMusic(call);
    notify(call);
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
    notify(simpleCall("pauseMusic"));
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
    notify(simpleCall("resumeMusic"));
}

void AudioEngine::stopBackgroundMusic() {
    backend_->stopMusic();
    notify(simpleCall("stopMusic"));
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
    notify(simpleCall("musicVolume", musicVolume_));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    AudioCall call = fileCall("playEffect", file);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = std::isnan(pan) ? 0 : (pan < -1 ? -1 : (pan > 1 ? 1 : pan));
    call.gain = clampVolume(gain);
    return startEffect(std::move(call));
}

unsigned AudioEngine::playSpeech(const char* file) {
    AudioCall call = fileCall("playEffect", file);
    call.speech = true;
    return startEffect(std::move(call));
}

unsigned AudioEngine::startEffect(AudioCall call) {
    call.id = backend_->playEffect(call);
    notify(call);
    return call.id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id == 0) return;
    backend_->stopEffect(id);
    AudioCall call = simpleCall("stopEffect");
    call.id = id;
    notify(call);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
    notify(simpleCall("stopAllEffects"));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
    notify(simpleCall("effectsVolume", effectsVolume_));
}

}  // namespace bw

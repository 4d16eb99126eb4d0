#pragma once
// An audio backend that plays nothing and remembers everything: the list of requests and the
// state a listener would hear. Used when there is no sound device, and by the tests.

#include <string>
#include <vector>

#include "audio/AudioEngine.h"

namespace bw {

class RecordingAudioBackend : public AudioBackend {
public:
    /// `keepRequests` false keeps only the state, not the list of requests: the game's own
    /// stand-in for a missing sound device plays for hours and must not grow with every sound.
    explicit RecordingAudioBackend(bool keepRequests = true) : keepRequests_(keepRequests) {}

    /// Every request in order (volumes adopted at installation are not requests); empty when
    /// requests are not kept.
    std::vector<AudioCall> calls;

    std::string musicFile;  ///< name of the last music asked for ("" after stop)
    bool musicLoop = false;
    bool musicPlaying = false;  ///< started and found (paused music still counts as started)
    bool musicPaused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    unsigned effectsStarted = 0;  ///< effects that found their file

    void playMusic(const AudioCall& call) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return musicPlaying && !musicPaused; }
    unsigned playEffect(const AudioCall& call) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void adoptVolumes(float music, float effects) override;

    /// Names of the effects asked for, in order (found or not).
    std::vector<std::string> effectFiles() const;
    /// Requests with this op, in order.
    std::vector<AudioCall> callsOf(const std::string& op) const;
    /// Forgets the requests (the state stays).
    void clear() { calls.clear(); }

private:
    void record(const AudioCall& call);
    bool keepRequests_;
};

}  // namespace bw

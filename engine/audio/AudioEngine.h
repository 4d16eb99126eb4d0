#pragma once
// The audio engine the game calls: one background music track and any number of short effects.
// File names are resolved through FileUtils; a missing file is silence, never an error. The
// facade keeps the volumes and hands the work to a backend: SDL_mixer on a machine with a sound
// device, the recording backend otherwise (and in tests, which read what was asked for).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bw {

/// One request to the audio engine, as the game made it.
struct AudioCall {
    /// "playMusic", "pauseMusic", "resumeMusic", "stopMusic", "musicVolume", "playEffect",
    /// "stopEffect", "stopAllEffects" or "effectsVolume".
    std::string op;
    std::string file;     ///< the name the game asked for ("" for ops without a file)
    std::string path;     ///< the file found for it; "" when it is missing (the call is silent)
    bool loop = false;    ///< music: loop forever; effects: repeat until stopped
    float pitch = 1.0f;   ///< effects: 1.0 = as recorded
    float pan = 0.0f;     ///< effects: -1 left .. 0 centre .. 1 right
    float gain = 1.0f;    ///< effects: 0..1, multiplied by the effects volume
    float value = 0.0f;   ///< volume ops: the new volume, 0..1
    bool speech = false;  ///< effects: a spoken line (the music is lowered while it plays)
    unsigned id = 0;      ///< playEffect: the id it was given (0: silent); stopEffect: the one
};

/// Where sound actually goes. Volumes arrive already clamped to 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts call.path as the music (replacing any); an empty path stops the music: silence.
    virtual void playMusic(const AudioCall& call) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    /// True while music is started and not paused.
    virtual bool isMusicPlaying() const = 0;
    /// Starts call.path as an effect; returns its id (> 0), or 0 when nothing plays. A call
    /// marked speech lowers the music while it plays (a backend that mixes nothing ignores it).
    virtual unsigned playEffect(const AudioCall& call) = 0;
    /// Stops the effect with this id if it still plays (a backend that plays sound fades it
    /// out, as it does every effect that stopAllEffects stops).
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    /// Bytes of decoded sound the backend holds (0 for one that decodes nothing).
    virtual size_t decodedBytes() const { return 0; }
    /// Effects still heard, a stopped one until its fade has ended (0 for one that mixes nothing).
    virtual int effectsSounding() const { return 0; }
    /// For measuring what a child hears (the listening tool), never in play: from now on the
    /// music as mixed (lowered under speech) and the whole mix go to two raw files, 16-bit
    /// samples at `rate` and `channels`, side by side. False when the backend mixes nothing.
    virtual bool tapMix(const std::string& musicPath, const std::string& mixPath, int& rate,
                        int& channels) {
        (void)musicPath;
        (void)mixPath;
        (void)rate;
        (void)channels;
        return false;
    }
    /// Frames the listening tool's copies hold so far (the mix's clock; 0 when not tapping).
    virtual uint64_t tappedFrames() const { return 0; }
    /// Takes over the engine's volumes when the backend is installed (not a request of the game).
    virtual void adoptVolumes(float music, float effects) {
        setMusicVolume(music);
        setEffectsVolume(effects);
    }
};

class AudioEngine {
public:
    using Observer = std::function<void(const AudioCall&)>;

    /// The shared engine; until a backend is set it records (RecordingAudioBackend).
    static AudioEngine* getInstance();

    /// Installs the backend (nullptr: a fresh recording backend that keeps the state, not the
    /// list of requests). It takes over the volumes.
    /// Set nullptr before shutting SDL down so the device is closed while SDL still runs.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }
    /// Installs `device` (a backend with an open sound device, such as
    /// createSdlMixerBackend()'s), or, when it is nullptr, the recording backend, saying so in
    /// one log line per launch (per set of files: FileUtils::getFilesVersion).
    void useDeviceOrRecording(std::unique_ptr<AudioBackend> device);

    /// Plays `file` as the background music, replacing the current one; loop = forever.
    void playBackgroundMusic(const char* file, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    /// Music volume 0..1 (clamped; NaN counts as 0).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    /// True while music is playing and not paused.
    bool isBackgroundMusicPlaying() const;

    /// Plays an effect; pan -1..1, gain 0..1 (times the effects volume), pitch 1.0 only on the
    /// SDL backend. Returns the effect's id, 0 when nothing plays (missing file).
    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    /// Plays a spoken line once (centre, full gain, like playEffect), marked as speech: while it
    /// plays the mixer lowers the music under it (the music volume the game set stays as it is).
    /// Returns its id, 0 when nothing plays.
    unsigned playSpeech(const char* file);
    /// Stops one effect by the id playEffect or playSpeech gave it; one that has ended (or 0)
    /// does nothing. A sound stopped while it plays fades out over about 10 ms, never a click.
    void stopEffect(unsigned id);
    /// Stops every effect (each fades out as stopEffect says); the music goes on.
    void stopAllEffects();
    /// Effects volume 0..1 (clamped; NaN counts as 0).
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    /// Sees every request, after the backend has it (the trace).
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    AudioEngine();
    void notify(const AudioCall& call) const;
    AudioCall fileCall(const char* op, const char* file) const;
    unsigned startEffect(AudioCall call);

    std::unique_ptr<AudioBackend> backend_;
    Observer observer_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace bw

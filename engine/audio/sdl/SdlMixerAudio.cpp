#include "audio/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/Mixing.h"
#include "base/Log.h"

namespace bw {
namespace {

const char* const kTag = "audio";
// Sounds heard at once: enough for a burst of taps over looping effects; one more fades the
// oldest out. The channels beyond them hold the sounds that are fading out.
constexpr int kVoices = 32;
constexpr int kChannels = kVoices + 8;
const int kSampleRate = 44100;
const int kChunkBytes = 2048;
// Decoded effects kept for the next time they are asked for: about 12 s of sound (every tap,
// praise word and count word of a game, and its last few sentences). A game that speaks many
// different sentences gives back the longest unheard ones beyond this; a line decodes again in
// a millisecond or two when it is asked for.
const size_t kDecodedBudget = 2u << 20;

// 0..1 to the mixer's 0..MIX_MAX_VOLUME, rounded; never negative (a negative volume would only
// ask the mixer for the current one).
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::max(0.0f, volume) * MIX_MAX_VOLUME));
}

// A side's share 0..1 of the sound to the mixer's 0..255.
Uint8 panShare(float share) {
    return static_cast<Uint8>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255));
}

// Closes audio; when nothing else of SDL is in use (a program without a window, the tests) SDL
// is shut down entirely so that none of its state outlives the sound.
void closeAudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// One mixer channel as this backend sees it. The flags are shared with the audio thread; the
// fade is the audio thread's once `stopping` is set (and reset only while the channel is idle).
struct Voice {
    std::atomic<bool> playing{false};   ///< started and not yet finished or halted
    std::atomic<bool> speech{false};    ///< a spoken line: the music is lowered under it
    std::atomic<bool> stopping{false};  ///< asked to stop: fading out
    std::atomic<bool> silent{false};    ///< the fade has ended: to be halted
    unsigned id = 0;                    ///< the id playEffect gave it (main thread)
    mixing::StopFade fade{1};
};

class SdlMixerBackend;
// The backend whose channels SDL_mixer reports on (one device, one backend at a time).
std::atomic<SdlMixerBackend*> g_active{nullptr};

// The music and the effects go through the mixer's channels and its music hook, where the
// samples pass through this backend: the music is its own player (mixing::MusicVoice, so that
// its level can glide and be lowered under speech), and every effect channel carries a fade
// that a stop starts; the channel is halted once it is silent.
class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend(int rate, int channels)
        : rate_(rate), channels_(channels), music_(rate, channels), channelGain_(kChannels, 1.0f) {
        const int fadeFrames = std::max(1, static_cast<int>(mixing::kStopFadeSeconds * rate));
        for (Voice& v : voices_) v.fade = mixing::StopFade(fadeFrames);
        g_active = this;
        Mix_ChannelFinished(&SdlMixerBackend::channelDone);
        Mix_HookMusic(&SdlMixerBackend::musicHook, this);
    }

    ~SdlMixerBackend() override {
        Mix_HookMusic(nullptr, nullptr);  // returns once the audio thread is out of the hook
        Mix_SetPostMix(nullptr, nullptr);
        for (std::FILE* file : {musicTap_, mixTap_})
            if (file) std::fclose(file);
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        g_active = nullptr;
        for (auto& [path, decoded] : chunks_)
            if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        closeAudioSubsystem();
    }

    // --- Music ---------------------------------------------------------------------------

    void playMusic(const AudioCall& call) override {
        if (call.path.empty()) {
            stopMusic();
            return;
        }
        if (!track_ || trackPath_ != call.path) {
            track_ = decodeMusic(call.path);
            trackPath_ = call.path;
            if (!track_) {
                stopMusic();
                return;
            }
        }
        std::lock_guard<std::mutex> hold(musicLock_);
        music_.setVolume(musicVolume_);
        music_.play(track_, call.loop);
        retired_ = music_.takeRetired();
    }

    void pauseMusic() override {
        std::lock_guard<std::mutex> hold(musicLock_);
        music_.pause();
    }
    void resumeMusic() override {
        std::lock_guard<std::mutex> hold(musicLock_);
        music_.resume();
    }
    void stopMusic() override {
        std::lock_guard<std::mutex> hold(musicLock_);
        music_.stop();
        retired_ = music_.takeRetired();
    }

    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        std::lock_guard<std::mutex> hold(musicLock_);
        music_.setVolume(volume);
    }

    bool isMusicPlaying() const override {
        std::lock_guard<std::mutex> hold(musicLock_);
        return music_.playing();
    }

    // --- Effects -------------------------------------------------------------------------

    unsigned playEffect(const AudioCall& call) override {
        haltSilentChannels();
        if (call.path.empty()) return 0;
        Mix_Chunk* chunk = loadChunk(call.path);
        if (!chunk) return 0;
        // Sounds kept past the budget while they played (or faded out) are given back now.
        giveBackBeyondBudget(chunk);
        makeRoom();
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            // Every channel plays or fades (a burst faster than the fades): the oldest stops now.
            channel = Mix_GroupOldest(-1);
            if (channel < 0) return 0;
            Mix_HaltChannel(channel);
        }
        // The channel is idle: its fade and flags are this thread's until it plays.
        Voice& voice = voices_[size_t(channel)];
        voice.fade.reset();
        voice.stopping = false;
        voice.silent = false;
        voice.speech = call.speech;
        voice.id = nextId_;
        voice.playing = true;
        // Set level and balance before the first sample plays. Pitch other than 1.0 is not
        // supported here and plays at the recorded pitch.
        channelGain_[size_t(channel)] = call.gain;
        Mix_Volume(channel, mixerVolume(call.gain * effectsVolume_));
        float left = call.pan > 0 ? 1 - call.pan : 1;
        float right = call.pan < 0 ? 1 + call.pan : 1;
        Mix_SetPanning(channel, panShare(left), panShare(right));
        // Effects are cleared by the mixer when a channel finishes: each sound registers its own.
        Mix_RegisterEffect(channel, &SdlMixerBackend::fadeEffect, nullptr, this);
        if (Mix_PlayChannel(channel, chunk, call.loop ? -1 : 0) < 0) {
            voice.playing = false;
            return 0;
        }
        return nextId_++;
    }

    void stopEffect(unsigned id) override {
        haltSilentChannels();
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[size_t(ch)].id == id) stopChannel(ch);
    }

    void stopAllEffects() override {
        haltSilentChannels();
        for (int ch = 0; ch < kChannels; ++ch) stopChannel(ch);
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (int ch = 0; ch < kChannels; ++ch)
            Mix_Volume(ch, mixerVolume(channelGain_[size_t(ch)] * volume));
    }

    bool tapMix(const std::string& musicPath, const std::string& mixPath, int& rate,
                int& channels) override {
        if (musicTap_ || mixTap_) return false;
        std::FILE* music = std::fopen(musicPath.c_str(), "wb");
        std::FILE* mix = std::fopen(mixPath.c_str(), "wb");
        if (!music || !mix) {
            if (music) std::fclose(music);
            if (mix) std::fclose(mix);
            return false;
        }
        rate = rate_;
        channels = channels_;
        {
            // Both start with the same buffer: the hook takes the lock the music does.
            std::lock_guard<std::mutex> hold(musicLock_);
            musicTap_ = music;
            mixTap_ = mix;
        }
        Mix_SetPostMix(&SdlMixerBackend::mixTap, this);
        return true;
    }

    uint64_t tappedFrames() const override { return tappedFrames_; }

    int effectsSounding() const override {
        int n = 0;
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_Playing(ch) && !voices_[size_t(ch)].silent) ++n;
        return n;
    }

    size_t decodedBytes() const override {
        return decodedBytes_ + (track_ ? track_->packedBytes() : 0);
    }

private:
    struct Decoded {
        Mix_Chunk* chunk = nullptr;  ///< nullptr: the file cannot be decoded (stays silent)
        uint64_t lastAsked = 0;
    };

    // With kVoices sounds heard, the oldest of them fades out to make room for one more.
    void makeRoom() {
        int heard = 0, oldest = -1;
        for (int ch = 0; ch < kChannels; ++ch) {
            const Voice& voice = voices_[size_t(ch)];
            if (!Mix_Playing(ch) || voice.stopping) continue;
            ++heard;
            if (oldest < 0 || voice.id < voices_[size_t(oldest)].id) oldest = ch;
        }
        if (heard >= kVoices) stopChannel(oldest);
    }

    // A channel that plays fades out; the audio thread does the fade.
    void stopChannel(int ch) {
        Voice& voice = voices_[size_t(ch)];
        if (Mix_Playing(ch)) voice.stopping = true;
    }

    // Channels whose fade has ended are halted here, on the game's thread (the mixer must not
    // be asked to halt from inside its own mixing), so that their sound can be given back.
    void haltSilentChannels() {
        for (int ch = 0; ch < kChannels; ++ch) {
            Voice& voice = voices_[size_t(ch)];
            if (voice.silent) {
                Mix_HaltChannel(ch);
                voice.silent = false;
                voice.stopping = false;
            }
        }
    }

    // The audio thread: a channel asked to stop fades out, then plays silence until halted.
    static void SDLCALL fadeEffect(int chan, void* stream, int len, void* self) {
        auto* backend = static_cast<SdlMixerBackend*>(self);
        if (chan < 0 || chan >= kChannels) return;
        Voice& voice = backend->voices_[size_t(chan)];
        if (!voice.stopping) return;
        const int frames = len / int(sizeof(int16_t)) / backend->channels_;
        if (voice.fade.apply(static_cast<int16_t*>(stream), frames, backend->channels_))
            voice.silent = true;
    }

    // The audio thread (or the game's, inside Mix_HaltChannel): a channel has finished.
    static void SDLCALL channelDone(int chan) {
        SdlMixerBackend* backend = g_active;
        if (backend && chan >= 0 && chan < kChannels)
            backend->voices_[size_t(chan)].playing = false;
    }

    // The audio thread, before the channels are mixed: the music, lowered while a line plays.
    static void SDLCALL musicHook(void* self, Uint8* stream, int len) {
        auto* backend = static_cast<SdlMixerBackend*>(self);
        bool speaking = false;
        for (const Voice& v : backend->voices_)
            if (v.playing && v.speech && !v.stopping) speaking = true;
        const int frames = len / int(sizeof(int16_t)) / backend->channels_;
        std::lock_guard<std::mutex> hold(backend->musicLock_);
        backend->music_.mixInto(reinterpret_cast<int16_t*>(stream), frames, speaking);
        // The stream holds only the music so far (the channels are mixed after the hook).
        if (backend->musicTap_) {
            std::fwrite(stream, 1, size_t(len), backend->musicTap_);
            backend->tapping_ = true;
        }
    }

    // The audio thread, after everything is mixed: the whole mix, from the buffer whose music
    // was taken first.
    static void SDLCALL mixTap(void* self, Uint8* stream, int len) {
        auto* backend = static_cast<SdlMixerBackend*>(self);
        std::lock_guard<std::mutex> hold(backend->musicLock_);
        if (backend->mixTap_ && backend->tapping_) {
            std::fwrite(stream, 1, size_t(len), backend->mixTap_);
            backend->tappedFrames_ +=
                uint64_t(len) / sizeof(int16_t) / uint64_t(backend->channels_);
        }
    }

    // The music decoded whole to the device's rate and packed (the game's 32 s mono tune: 2.7 MB
    // of samples in 1.7 MB): one channel kept when all carry the same. nullptr when the file
    // cannot be decoded.
    std::shared_ptr<const mixing::MusicTrack> decodeMusic(const std::string& path) {
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        if (!chunk) {
            if (failed_.insert(path).second)
                platformLog(LogLevel::Warn, kTag, "cannot load music %s: %s", path.c_str(),
                            Mix_GetError());
            return nullptr;
        }
        const size_t width = size_t(channels_);
        const size_t frames = chunk->alen / sizeof(int16_t) / width;
        std::vector<int16_t> all(frames * width);
        std::memcpy(all.data(), chunk->abuf, all.size() * sizeof(int16_t));
        Mix_FreeChunk(chunk);
        bool alike = width > 1;
        for (size_t f = 0; f < frames && alike; ++f)
            for (size_t c = 1; c < width; ++c)
                if (all[f * width + c] != all[f * width]) alike = false;
        if (alike) {
            // Every channel carries the same: the first one kept, in place.
            for (size_t f = 1; f < frames; ++f) all[f] = all[f * width];
            all.resize(frames);
            all.shrink_to_fit();
        }
        return std::make_shared<const mixing::MusicTrack>(all, alike ? 1 : channels_);
    }

    // Decoded once and kept while the decoded sounds fit the budget; a file that fails to load
    // is remembered and stays silent.
    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) {
            it->second.lastAsked = ++asked_;
            return it->second.chunk;
        }
        // The file is opened and closed here: SDL_mixer 2.6 leaks the stream of a file it
        // cannot decode when it is asked to close it itself.
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        if (!chunk)
            platformLog(LogLevel::Warn, kTag, "cannot load sound %s: %s", path.c_str(),
                        Mix_GetError());
        chunks_[path] = {chunk, ++asked_};
        if (chunk) decodedBytes_ += chunk->alen;
        return chunk;
    }

    // Over the budget, frees the decoded sounds asked for longest ago, except `keep` and any
    // that a channel still plays; they are decoded again when asked for.
    void giveBackBeyondBudget(const Mix_Chunk* keep) {
        while (decodedBytes_ > kDecodedBudget) {
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
                Mix_Chunk* chunk = it->second.chunk;
                if (!chunk || chunk == keep || isPlaying(chunk)) continue;
                if (oldest == chunks_.end() || it->second.lastAsked < oldest->second.lastAsked)
                    oldest = it;
            }
            if (oldest == chunks_.end()) return;
            decodedBytes_ -= oldest->second.chunk->alen;
            Mix_FreeChunk(oldest->second.chunk);
            chunks_.erase(oldest);
        }
    }

    static bool isPlaying(const Mix_Chunk* chunk) {
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
        return false;
    }

    const int rate_;
    const int channels_;  // of the device, whose samples are 16-bit
    // The listening tool's copies of the music and of the whole mix (audio thread, under
    // musicLock_); tapping_ once the music's copy has begun, so both start with one buffer.
    std::FILE* musicTap_ = nullptr;
    std::FILE* mixTap_ = nullptr;
    bool tapping_ = false;
    std::atomic<uint64_t> tappedFrames_{0};

    std::array<Voice, kChannels> voices_;
    mutable std::mutex musicLock_;  // the music player, between the game and the audio thread
    mixing::MusicVoice music_;
    std::shared_ptr<const mixing::MusicTrack> track_, retired_;
    std::string trackPath_;

    std::unordered_map<std::string, Decoded> chunks_;
    size_t decodedBytes_ = 0;
    uint64_t asked_ = 0;
    std::set<std::string> failed_;
    std::vector<float> channelGain_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace

// Silent on failure: the caller writes the one line about it (SDL_GetError keeps the reason).
std::unique_ptr<AudioBackend> createSdlMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        Mix_Quit();
        closeAudioSubsystem();
        return nullptr;
    }
    // The sample format is not among the changes Mix_OpenAudio lets the device make: SDL
    // converts to the device, and the music hook and the fades see 16-bit samples.
    int rate = kSampleRate, channels = 2;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        Mix_CloseAudio();
        Mix_Quit();
        closeAudioSubsystem();
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlMixerBackend>(rate, channels);
}

}  // namespace bw

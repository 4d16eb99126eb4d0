#include "audio/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Log.h"

namespace bw {
namespace {

const char* const kTag = "audio";
// Enough for a burst of taps over looping effects; when all are busy the oldest is cut.
const int kChannels = 32;
const int kSampleRate = 44100;
const int kChunkBytes = 2048;
// Decoded effects kept for the next time they are asked for: about 25 s of sound. A game that
// speaks many different sentences gives back the longest unheard ones beyond this.
const size_t kDecodedBudget = 4u << 20;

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

class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend() : channelGain_(kChannels, 1.0f) {}

    ~SdlMixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, decoded] : chunks_)
            if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        closeAudioSubsystem();
    }

    void playMusic(const AudioCall& call) override {
        if (call.path.empty()) {
            stopMusic();
            return;
        }
        if (!music_ || musicPath_ != call.path) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            music_ = Mix_LoadMUS(call.path.c_str());
            musicPath_ = call.path;
            if (!music_) {
                if (failed_.insert(call.path).second)
                    platformLog(LogLevel::Warn, kTag, "cannot load music %s: %s", call.path.c_str(),
                                Mix_GetError());
                return;
            }
        }
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        // 1 plays once; -1 repeats until stopped.
        if (Mix_PlayMusic(music_, call.loop ? -1 : 1) != 0)
            platformLog(LogLevel::Warn, kTag, "cannot play music %s: %s", call.path.c_str(),
                        Mix_GetError());
    }

    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void stopMusic() override { Mix_HaltMusic(); }

    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        Mix_VolumeMusic(mixerVolume(volume));
    }

    bool isMusicPlaying() const override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

    unsigned playEffect(const AudioCall& call) override {
        if (call.path.empty()) return 0;
        Mix_Chunk* chunk = loadChunk(call.path);
        if (!chunk) return 0;
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            channel = Mix_GroupOldest(-1);
            if (channel < 0) return 0;
            Mix_HaltChannel(channel);
        }
        // Set level and balance before the first sample plays. Pitch other than 1.0 is not
        // supported here and plays at the recorded pitch.
        channelGain_[channel] = call.gain;
        Mix_Volume(channel, mixerVolume(call.gain * effectsVolume_));
        float left = call.pan > 0 ? 1 - call.pan : 1;
        float right = call.pan < 0 ? 1 + call.pan : 1;
        Mix_SetPanning(channel, panShare(left), panShare(right));
        if (Mix_PlayChannel(channel, chunk, call.loop ? -1 : 0) < 0) return 0;
        return nextId_++;
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (int ch = 0; ch < kChannels; ++ch)
            Mix_Volume(ch, mixerVolume(channelGain_[ch] * volume));
    }

    size_t decodedBytes() const override { return decodedBytes_; }

private:
    struct Decoded {
        Mix_Chunk* chunk = nullptr;  ///< nullptr: the file cannot be decoded (stays silent)
        uint64_t lastAsked = 0;
    };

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
        if (chunk) {
            decodedBytes_ += chunk->alen;
            giveBackBeyondBudget(chunk);
        }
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

    Mix_Music* music_ = nullptr;
    std::string musicPath_;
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
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlMixerBackend>();
}

}  // namespace bw

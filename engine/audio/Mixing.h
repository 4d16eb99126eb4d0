#pragma once
// The sample-level work of the mixer that SDL_mixer leaves to us, kept apart from SDL so that it
// can be run offline, sample by sample: the music's own player (its volume, pauses and stops
// glide instead of stepping, and it is lowered while a spoken line plays) and the fade of a
// sound that is stopped while it plays. Samples are signed 16-bit, frames interleaved.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bw {
namespace mixing {

/// A stopped sound fades out over this long (seconds), so that it never ends in a click.
constexpr float kStopFadeSeconds = 0.010f;
/// Music under speech: this much lower (dB), reached in kDuckDownSeconds, and back up in
/// kDuckUpSeconds once no line has been playing for kDuckHoldSeconds (lines said one after the
/// other, praise and then what was found, keep the music down between them).
constexpr float kDuckDb = -15.0f;
constexpr float kDuckDownSeconds = 0.05f;
constexpr float kDuckUpSeconds = 0.3f;
constexpr float kDuckHoldSeconds = 0.15f;
/// The music's volume changes, pauses, stops and starts glide over this long (seconds).
constexpr float kGlideSeconds = 0.010f;

/// The music, decoded whole and held packed without loss (a tune takes about two thirds of its
/// 16-bit samples): one channel when all of the device's channels carry the same. Blocks of
/// kBlockFrames frames unpack on their own, each channel's samples told by how far they are from
/// the line through the two before them, in a Rice code.
class MusicTrack {
public:
    static constexpr size_t kBlockFrames = 4096;

    MusicTrack() = default;
    /// Packs `samples`: frames of `channels` samples each, one after another.
    MusicTrack(const std::vector<int16_t>& samples, int channels);

    int channels() const { return channels_; }
    size_t frames() const { return frames_; }
    /// The bytes the packed samples take.
    size_t packedBytes() const { return packed_.size() + blockAt_.size() * sizeof(uint32_t); }
    /// Unpacks the frames of block `block` (kBlockFrames, fewer in the last) into `out`, which
    /// holds kBlockFrames * channels() samples. Allocates nothing: the audio thread calls it.
    void unpack(size_t block, int16_t* out) const;

private:
    int channels_ = 1;
    size_t frames_ = 0;
    std::vector<uint8_t> packed_;
    std::vector<uint32_t> blockAt_;  // where each block starts in packed_
};

/// The fade of one sound asked to stop: a straight ramp from its level to silence, then silence.
class StopFade {
public:
    explicit StopFade(int frames) : length_(frames > 0 ? frames : 1) {}
    /// Fades the next `frames` frames of `samples` (`channels` each) in place; true once silent.
    bool apply(int16_t* samples, int frames, int channels);
    /// Back to the start of the fade (for the next sound on the same channel).
    void reset() { done_ = 0; }

private:
    int length_;
    int done_ = 0;
};

/// Plays the background music into a mix buffer, one buffer at a time. Not thread-safe: the
/// owner keeps the controls and mixInto apart (SDL's audio thread calls mixInto).
class MusicVoice {
public:
    MusicVoice(int rate, int channels);

    /// Starts `track` from its beginning (the music playing now glides out first).
    void play(std::shared_ptr<const MusicTrack> track, bool loop);
    void pause();
    void resume();
    void stop();
    /// 0..1; reached in kGlideSeconds.
    void setVolume(float volume) { volume_ = volume; }
    /// Started, not stopped, not ended, not paused.
    bool playing() const { return playing_ && !paused_; }
    /// The track that has been taken off (the owner frees it outside the audio thread).
    std::shared_ptr<const MusicTrack> takeRetired() { return std::move(retired_); }

    /// Adds the next `frames` frames of music to `out` (the device's channels), lowered while
    /// `speaking` (whether a spoken line is playing during this buffer).
    void mixInto(int16_t* out, int frames, bool speaking);

    /// The music's level under speech now, in dB (0: not lowered).
    float duckDb() const { return duckDb_; }

private:
    int channels_;
    float glideStep_, duckDownStep_, duckUpStep_;
    int holdFrames_;

    std::shared_ptr<const MusicTrack> track_, next_, retired_;
    std::vector<int16_t> block_;  // the frames of block blockHeld_ of track_, unpacked
    size_t blockHeld_ = SIZE_MAX;
    bool loop_ = false, nextLoop_ = false;
    bool playing_ = false, paused_ = false;
    float volume_ = 1.0f;
    size_t pos_ = 0;
    float level_ = 0;  // the volume as it glides, 0..1
    float duckDb_ = 0;
    float duckGain_ = 1;
    int holdLeft_ = 0;
};

}  // namespace mixing
}  // namespace bw

#include "audio/Mixing.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace mixing {
namespace {

int16_t clamp16(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
}

}  // namespace

bool StopFade::apply(int16_t* samples, int frames, int channels) {
    for (int f = 0; f < frames; ++f) {
        const float gain = done_ >= length_ ? 0.0f : 1.0f - float(done_) / float(length_);
        for (int c = 0; c < channels; ++c) {
            int16_t& s = samples[size_t(f) * size_t(channels) + size_t(c)];
            s = clamp16(float(s) * gain);
        }
        if (done_ < length_) ++done_;
    }
    return done_ >= length_;
}

MusicVoice::MusicVoice(int rate, int channels)
    : channels_(std::max(1, channels)),
      glideStep_(1.0f / (kGlideSeconds * float(rate))),
      duckDownStep_(-kDuckDb / (kDuckDownSeconds * float(rate))),
      duckUpStep_(-kDuckDb / (kDuckUpSeconds * float(rate))),
      holdFrames_(static_cast<int>(kDuckHoldSeconds * float(rate))) {}

void MusicVoice::play(std::shared_ptr<const MusicTrack> track, bool loop) {
    if (!track || track->frames() == 0) {
        stop();
        return;
    }
    next_ = std::move(track);
    nextLoop_ = loop;
    playing_ = true;
    paused_ = false;
}

void MusicVoice::pause() {
    if (playing_) paused_ = true;
}

void MusicVoice::resume() {
    paused_ = false;
}

void MusicVoice::stop() {
    playing_ = paused_ = false;
    next_.reset();
}

void MusicVoice::mixInto(int16_t* out, int frames, bool speaking) {
    for (int f = 0; f < frames; ++f) {
        // Down fast under a spoken line, held a moment after it, then slowly back up.
        const float duckBefore = duckDb_;
        if (speaking) holdLeft_ = holdFrames_;
        if (speaking || holdLeft_ > 0) {
            duckDb_ = std::max(kDuckDb, duckDb_ - duckDownStep_);
            if (!speaking) --holdLeft_;
        } else {
            duckDb_ = std::min(0.0f, duckDb_ + duckUpStep_);
        }
        if (duckDb_ != duckBefore) duckGain_ = std::pow(10.0f, duckDb_ / 20);

        // The volume glides to what is asked for; a new track waits until the old one is out.
        const bool running = track_ && playing_ && !paused_ && !next_;
        const float target = running ? volume_ : 0.0f;
        level_ += std::clamp(target - level_, -glideStep_, glideStep_);
        if (level_ <= 0) {
            level_ = 0;
            if (next_) {
                if (track_) retired_ = std::move(track_);
                track_ = std::move(next_);
                loop_ = nextLoop_;
                pos_ = 0;
            } else if (!running) {
                return;  // paused or stopped: silence, and the place in the tune is kept
            }
        }
        if (!track_) return;

        const float gain = level_ * duckGain_;
        const int from = track_->channels;
        const int16_t* frame = track_->samples.data() + pos_ * size_t(from);
        int16_t* to = out + size_t(f) * size_t(channels_);
        for (int c = 0; c < channels_; ++c)
            to[c] = clamp16(float(to[c]) + float(frame[std::min(c, from - 1)]) * gain);
        if (++pos_ >= track_->frames()) {
            pos_ = 0;
            if (!loop_) {
                // The tune has ended on its own last sample: nothing to glide.
                playing_ = false;
                level_ = 0;
            }
        }
    }
}

}  // namespace mixing
}  // namespace bw

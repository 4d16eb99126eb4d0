#include "audio/Mixing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bw {
namespace mixing {
namespace {

int16_t clamp16(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
}

// A residual (a sample less its prediction: 18 bits with the sign) as a whole number 0, 1, 2,
// ... for 0, -1, 1, ...
constexpr int kResidualBits = 18;
constexpr uint32_t kEscape = 24;  // a quotient this long: the residual follows as it is

uint32_t fold(int32_t r) {
    return r >= 0 ? uint32_t(r) << 1 : (uint32_t(-r) << 1) - 1;
}
int32_t unfold(uint32_t u) {
    return (u & 1) ? -int32_t((u + 1) >> 1) : int32_t(u >> 1);
}
int32_t predict(int32_t a, int32_t b) {
    return 2 * a - b;  // the line through the two samples before
}

// Bits written lowest first into whole bytes.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t value, int bits) {
        acc_ |= uint64_t(value) << held_;
        held_ += bits;
        while (held_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            held_ -= 8;
        }
    }
    void finish() {
        if (held_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        held_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int held_ = 0;
};

class BitReader {
public:
    BitReader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
    // The next `bits` bits (at most 32); zeros past the end.
    uint32_t take(int bits) {
        fill();
        const uint32_t v = uint32_t(acc_ & ((uint64_t(1) << bits) - 1));
        acc_ >>= bits;
        held_ -= bits;
        return v;
    }
    // Ones before the next zero, at most `limit` (the zero is taken too below the limit).
    uint32_t ones(uint32_t limit) {
        fill();
        uint32_t n = 0;
        while (n < limit && (acc_ & 1)) {
            acc_ >>= 1;
            --held_;
            ++n;
        }
        if (n < limit) {
            acc_ >>= 1;
            --held_;
        }
        return n;
    }

private:
    void fill() {
        while (held_ <= 56) {
            acc_ |= uint64_t(at_ < end_ ? *at_++ : 0) << held_;
            held_ += 8;
        }
    }
    const uint8_t* at_;
    const uint8_t* end_;
    uint64_t acc_ = 0;
    int held_ = 0;
};

}  // namespace

MusicTrack::MusicTrack(const std::vector<int16_t>& samples, int channels)
    : channels_(std::max(1, channels)), frames_(samples.size() / size_t(channels_)) {
    const size_t width = size_t(channels_);
    std::vector<uint32_t> folded;
    for (size_t first = 0; first < frames_; first += kBlockFrames) {
        blockAt_.push_back(uint32_t(packed_.size()));
        const size_t n = std::min(kBlockFrames, frames_ - first);
        BitWriter out(packed_);
        for (size_t c = 0; c < width; ++c) {
            auto at = [&](size_t i) { return int32_t(samples[(first + i) * width + c]); };
            // The first two samples as they are, the rest as residuals.
            folded.clear();
            uint64_t sum = 0;
            for (size_t i = 2; i < n; ++i) {
                folded.push_back(fold(at(i) - predict(at(i - 1), at(i - 2))));
                sum += folded.back();
            }
            uint32_t k = 0;  // about log2 of the mean residual
            while (k < kResidualBits - 1 && (uint64_t(folded.size()) << (k + 1)) <= sum) ++k;
            out.put(k, 5);
            for (size_t i = 0; i < std::min<size_t>(n, 2); ++i) out.put(uint16_t(at(i)), 16);
            for (uint32_t u : folded) {
                const uint32_t q = u >> k;
                if (q < kEscape) {
                    out.put((1u << q) - 1, int(q) + 1);  // q ones and a zero
                    out.put(u & ((1u << k) - 1), int(k));
                } else {
                    out.put((1u << kEscape) - 1, int(kEscape));
                    out.put(u, kResidualBits);
                }
            }
        }
        out.finish();
    }
    packed_.shrink_to_fit();
}

void MusicTrack::unpack(size_t block, int16_t* out) const {
    if (block >= blockAt_.size()) return;
    const size_t width = size_t(channels_);
    const size_t first = block * kBlockFrames;
    const size_t n = std::min(kBlockFrames, frames_ - first);
    BitReader in(packed_.data() + blockAt_[block], packed_.data() + packed_.size());
    for (size_t c = 0; c < width; ++c) {
        const int k = int(in.take(5));
        int32_t b = 0, a = 0;  // the two samples before
        for (size_t i = 0; i < n; ++i) {
            int32_t v = 0;
            if (i < 2) {
                v = int16_t(uint16_t(in.take(16)));
            } else {
                const uint32_t q = in.ones(kEscape);
                const uint32_t u = q < kEscape ? (q << k) | in.take(k) : in.take(kResidualBits);
                v = predict(a, b) + unfold(u);
            }
            out[i * width + c] = int16_t(v);
            b = a;
            a = v;
        }
    }
}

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
    // Room for a block of it, made here rather than on the audio thread.
    const size_t room = MusicTrack::kBlockFrames * size_t(track->channels());
    if (block_.size() < room) block_.resize(room);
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
                blockHeld_ = SIZE_MAX;
                loop_ = nextLoop_;
                pos_ = 0;
            } else if (!running) {
                return;  // paused or stopped: silence, and the place in the tune is kept
            }
        }
        if (!track_) return;

        const float gain = level_ * duckGain_;
        const int from = track_->channels();
        const size_t block = pos_ / MusicTrack::kBlockFrames;
        if (block != blockHeld_) {
            track_->unpack(block, block_.data());
            blockHeld_ = block;
        }
        const int16_t* frame = block_.data() + (pos_ % MusicTrack::kBlockFrames) * size_t(from);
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

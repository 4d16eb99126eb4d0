// What the mixer does to the samples: the music lowered under speech and its glides (offline,
// sample by sample), and the real mix of the SDL_mixer backend as SDL's disk driver writes it:
// the music down under a spoken line and back up, and stopped sounds fading out, never a click.

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/Mixing.h"
#include "audio/sdl/SdlMixerAudio.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"

namespace bw {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> sine(double hz, double amplitude, double seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2 * kPi * hz * double(i) / kRate)));
    return out;
}

// The largest sample-to-sample step of one channel of `samples` (`channels` interleaved).
int largestStep(const std::vector<int16_t>& samples, int channels, size_t from = 0,
                size_t to = SIZE_MAX) {
    int step = 0;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t f = std::max<size_t>(from, 1); f < std::min(frames, to); ++f)
        step = std::max(
            step, std::abs(samples[f * size_t(channels)] - samples[(f - 1) * size_t(channels)]));
    return step;
}

// --- The music player, offline --------------------------------------------------------------

struct MusicRun {
    mixing::MusicVoice voice{kRate, 1};
    std::vector<int16_t> out;
    // Mixes `seconds` more in buffers of 1024 frames, as the audio thread would.
    void mix(double seconds, bool speaking) {
        size_t frames = static_cast<size_t>(seconds * kRate);
        while (frames > 0) {
            const int n = static_cast<int>(std::min<size_t>(frames, 1024));
            const size_t at = out.size();
            out.resize(at + size_t(n), 0);
            voice.mixInto(out.data() + at, n, speaking);
            frames -= size_t(n);
        }
    }
    // The peak level (dB against `full`) over the last `seconds` mixed.
    double peakDb(double seconds, double full) const {
        int peak = 0;
        for (size_t i = out.size() - static_cast<size_t>(seconds * kRate); i < out.size(); ++i)
            peak = std::max(peak, std::abs(int(out[i])));
        return 20 * std::log10(std::max(1, peak) / full);
    }
};

std::shared_ptr<mixing::MusicTrack> toneTrack(double amplitude) {
    // A whole number of cycles: a seamless loop.
    return std::make_shared<mixing::MusicTrack>(sine(441, amplitude, 1.0), 1);
}

// The music is held packed and plays back sample for sample as it was decoded: any signal,
// from silence to full-scale swings and noise, at any length around the block size, in one
// channel or two that differ. A tune packs well; noise costs little more than its samples.
TEST(MusicTrack, UnpacksToExactlyTheSamplesPacked) {
    const size_t block = mixing::MusicTrack::kBlockFrames;
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int16_t(seed >> 16);
    };
    struct Signal {
        const char* what;
        std::function<int16_t(size_t, int)> at;
    };
    const Signal signals[] = {
        {"silence", [](size_t, int) { return int16_t(0); }},
        {"a tone",
         [](size_t i, int c) { return int16_t(std::lround(20000 * std::sin(0.06 * i + c))); }},
        {"the widest swings", [](size_t i, int) { return int16_t(i % 2 ? -32768 : 32767); }},
        {"steps", [](size_t i, int c) { return int16_t((i / 7) % 2 ? 32767 : -32768 + c); }},
        {"noise", [&noise](size_t, int) { return noise(); }},
    };
    for (const Signal& signal : signals) {
        for (int channels : {1, 2}) {
            for (size_t frames :
                 {size_t(1), size_t(2), size_t(3), block - 1, block, block + 1, 3 * block + 5}) {
                SCOPED_TRACE(std::string(signal.what) + ", " + std::to_string(channels) +
                             " channels, " + std::to_string(frames) + " frames");
                std::vector<int16_t> samples;
                for (size_t i = 0; i < frames; ++i)
                    for (int c = 0; c < channels; ++c) samples.push_back(signal.at(i, c));
                const mixing::MusicTrack track(samples, channels);
                ASSERT_EQ(track.frames(), frames);
                std::vector<int16_t> unpacked, part(block * size_t(channels));
                for (size_t b = 0; b * block < frames; ++b) {
                    track.unpack(b, part.data());
                    const size_t n = std::min(block, frames - b * block) * size_t(channels);
                    unpacked.insert(unpacked.end(), part.begin(), part.begin() + long(n));
                }
                ASSERT_EQ(unpacked, samples);
                if (frames > block && std::string(signal.what) == "a tone") {
                    EXPECT_LT(track.packedBytes(), samples.size() * 2 * 6 / 10);
                }
                if (frames > block && std::string(signal.what) == "noise") {
                    EXPECT_LT(track.packedBytes(), samples.size() * 2 * 12 / 10);
                }
            }
        }
    }
}

// Down 15 dB within 50 ms of a line starting, held while it plays and a moment after, back up
// within 300 ms; every change a glide no steeper than the tune itself.
TEST(MusicVoice, IsLoweredUnderSpeechAndComesBackSmoothly) {
    MusicRun run;
    const double full = 20000;
    run.voice.play(toneTrack(full), true);
    run.mix(0.5, false);
    EXPECT_NEAR(run.peakDb(0.1, full), 0, 0.05);
    const int ownStep = largestStep(run.out, 1, kRate / 10);

    run.mix(mixing::kDuckDownSeconds + 0.01, true);
    EXPECT_NEAR(run.peakDb(0.01, full), mixing::kDuckDb, 0.1);
    run.mix(1.0, true);
    EXPECT_NEAR(run.peakDb(0.2, full), mixing::kDuckDb, 0.1);
    run.mix(mixing::kDuckHoldSeconds - 0.02, false);
    EXPECT_NEAR(run.peakDb(0.02, full), mixing::kDuckDb, 0.1);  // held between two lines
    run.mix(0.02 + mixing::kDuckUpSeconds + 0.02, false);
    EXPECT_NEAR(run.peakDb(0.02, full), 0, 0.05);

    EXPECT_LE(largestStep(run.out, 1), ownStep + 2);
}

// The game's volume, a pause, a stop and a new start all glide (about 10 ms); a pause keeps
// the place in the tune, and volume 0 keeps the tune running silently.
TEST(MusicVoice, VolumePauseStopAndStartGlide) {
    MusicRun run;
    const double full = 20000;
    auto track = toneTrack(full);
    run.voice.play(track, true);
    run.mix(0.3, false);
    const int ownStep = largestStep(run.out, 1, 1000);
    run.voice.setVolume(0.5f);
    run.mix(0.1, false);
    EXPECT_NEAR(run.peakDb(0.05, full), 20 * std::log10(0.5), 0.05);

    run.voice.pause();
    EXPECT_FALSE(run.voice.playing());
    run.mix(0.1, false);
    EXPECT_EQ(run.peakDb(0.08, full), 20 * std::log10(1 / full));  // silence
    run.voice.resume();
    run.mix(0.1, false);
    EXPECT_NEAR(run.peakDb(0.05, full), 20 * std::log10(0.5), 0.05);

    run.voice.setVolume(0);
    run.mix(0.2, false);
    EXPECT_TRUE(run.voice.playing());
    run.voice.setVolume(1);
    run.mix(0.1, false);
    run.voice.play(track, true);  // from the start again: out, then in
    run.mix(0.1, false);
    run.voice.stop();
    EXPECT_FALSE(run.voice.playing());
    run.mix(0.1, false);
    EXPECT_EQ(run.peakDb(0.08, full), 20 * std::log10(1 / full));
    EXPECT_LE(largestStep(run.out, 1), ownStep + 2);
    EXPECT_EQ(run.voice.takeRetired(), track);  // started again: the same track, given back
}

TEST(StopFade, RampsToSilenceOverItsLengthAcrossBuffers) {
    mixing::StopFade fade(441);
    std::vector<int16_t> samples(2 * 1000, 10000);  // two channels
    EXPECT_FALSE(fade.apply(samples.data(), 300, 2));
    EXPECT_TRUE(fade.apply(samples.data() + 600, 700, 2));
    EXPECT_EQ(samples[0], 10000);
    EXPECT_NEAR(samples[2 * 220], 5000, 30);
    EXPECT_EQ(samples[2 * 441], 0);
    EXPECT_EQ(samples[2 * 999 + 1], 0);
    EXPECT_LE(largestStep(samples, 2), 10000 / 441 + 1);
}

// --- The real mix, through SDL's disk driver --------------------------------------------------

void writeWav(const std::string& path, const std::vector<int16_t>& mono) {
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const uint32_t data = static_cast<uint32_t>(mono.size() * 2);
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, kRate);
    u32(o, kRate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    o.write(reinterpret_cast<const char*>(mono.data()), static_cast<std::streamsize>(data));
}

// The amplitude of `hz` in 50 ms windows (Hann) of the left channel.
std::vector<double> levelOf(const std::vector<int16_t>& stereo, double hz) {
    const size_t window = kRate / 20;
    std::vector<double> out;
    for (size_t at = 0; (at + window) * 2 <= stereo.size(); at += window) {
        double re = 0, im = 0;
        for (size_t i = 0; i < window; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(window));
            const double a = 2 * kPi * hz * double(at + i) / kRate;
            re += w * stereo[(at + i) * 2] * std::cos(a);
            im += w * stereo[(at + i) * 2] * std::sin(a);
        }
        out.push_back(4 * std::hypot(re, im) / double(window));
    }
    return out;
}

class DiskMix : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempFolder("bw_mix");
        ASSERT_FALSE(dir_.empty());
        oldRoot_ = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(dir_);
        raw_ = dir_ + "/mix.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
    }
    void TearDown() override {
        AudioEngine::getInstance()->setBackend(nullptr);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_DISKAUDIOFILE");
        FileUtils::getInstance()->setResourceRoot(oldRoot_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Opens the device on the disk driver; the test fails (never skips) when it cannot. The
    // mix's clock starts: every buffer the mixer makes is counted as it goes to the device.
    AudioEngine* open() {
        std::unique_ptr<AudioBackend> disk = createSdlMixerBackend();
        EXPECT_NE(disk, nullptr) << "SDL's disk audio driver did not open";
        if (!disk) return nullptr;
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        EXPECT_TRUE(rate == kRate && format == AUDIO_S16SYS && channels == 2)
            << "the device is not 16-bit stereo at 44.1 kHz";
        backend_ = disk.get();
        AudioEngine::getInstance()->setBackend(std::move(disk));
        EXPECT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, &DiskMix::count, nullptr, this), 0);
        return AudioEngine::getInstance();
    }
    // Closes the device and reads what it was given: 16-bit stereo at 44.1 kHz.
    std::vector<int16_t> mixed() {
        AudioEngine::getInstance()->setBackend(nullptr);
        std::ifstream in(raw_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> out(bytes.size() / 2);
        std::copy_n(bytes.data(), out.size() * 2, reinterpret_cast<char*>(out.data()));
        return out;
    }
    // Waits until the mixer has made `seconds` more of the mix, or sooner once `done` holds:
    // the tests keep time with the sound, however busy the machine. The file's size would lag
    // (the disk driver writes through a buffered stream), so the buffers are counted as they
    // are mixed. The wall clock is only a guard: a mix that stops advancing fails the test.
    ::testing::AssertionResult waitForMix(double seconds,
                                          const std::function<bool()>& done = nullptr) {
        const uint64_t until = mixedFrames_ + static_cast<uint64_t>(seconds * kRate);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (mixedFrames_ < until && !(done && done())) {
            if (std::chrono::steady_clock::now() > giveUp)
                return ::testing::AssertionFailure()
                       << "the mix stopped advancing: " << mixedFrames_ << " frames mixed, "
                       << until << " waited for";
            ::usleep(2000);
        }
        return ::testing::AssertionSuccess();
    }

    std::string dir_, oldRoot_, raw_;
    AudioBackend* backend_ = nullptr;

private:
    // The audio thread, after each buffer of the mix: 16-bit stereo, four bytes a frame.
    static void SDLCALL count(int, void*, int bytes, void* self) {
        static_cast<DiskMix*>(self)->mixedFrames_ += static_cast<uint64_t>(bytes) / 4;
    }
    std::atomic<uint64_t> mixedFrames_{0};
};

// The music (a 441 Hz tone) is 15 dB lower while a spoken line (a 1500 Hz tone) plays and comes
// back once it has ended; the volume the game set stays what it was.
TEST_F(DiskMix, TheMusicIsLoweredUnderALineAndComesBack) {
    writeWav(dir_ + "/music.wav", sine(441, 6000, 1.0));
    writeWav(dir_ + "/line.wav", sine(1500, 6000, 0.6));
    AudioEngine* audio = open();
    ASSERT_NE(audio, nullptr);
    audio->setBackgroundMusicVolume(0.5f);
    audio->playBackgroundMusic("music.wav", true);
    ASSERT_TRUE(waitForMix(0.5));
    EXPECT_GT(audio->playSpeech("line.wav"), 0u);
    ASSERT_TRUE(waitForMix(2.0));  // the line (0.6 s) and more than 0.6 s after it
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    // The music glides out before the device closes, which would cut it wherever it was.
    audio->stopBackgroundMusic();
    ASSERT_TRUE(waitForMix(0.1));
    const std::vector<int16_t> mix = mixed();

    const std::vector<double> music = levelOf(mix, 441), line = levelOf(mix, 1500);
    size_t first = 0, last = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] > 3000) (first ? last : first) = i;
    ASSERT_GT(first, 4u) << "the line was not heard";
    ASSERT_GT(last, first + 8);
    ASSERT_GT(music.size(), last + 14) << "the run ended early";
    const double before = music[first - 2];
    EXPECT_NEAR(before, 3000, 150);     // the game's volume of 0.5
    double lowest = 0, highest = -100;  // the music's level under the line, dB
    for (size_t i = first + 2; i < last; ++i) {
        lowest = std::min(lowest, 20 * std::log10(music[i] / before));
        highest = std::max(highest, 20 * std::log10(music[i] / before));
    }
    EXPECT_NEAR(lowest, mixing::kDuckDb, 1.0);
    EXPECT_NEAR(highest, mixing::kDuckDb, 1.0);
    EXPECT_NEAR(music[last + 12], before, 0.05 * before);  // 600 ms on: back up

    // Every change of level was a glide: no step beyond the two tones' own.
    EXPECT_LE(largestStep(mix, 2),
              largestStep(sine(1500, 6000, 0.1), 1) + largestStep(sine(441, 3000, 0.1), 1) + 4);
}

// A loud tone stopped in the middle, by itself and with all the others, fades out: the mix
// never steps further from one sample to the next than the tone does.
TEST_F(DiskMix, AStoppedSoundFadesOutWithoutAClick) {
    const std::vector<int16_t> tone = sine(1000, 7300, 2.0);  // about -13 dBFS
    writeWav(dir_ + "/tone.wav", tone);
    AudioEngine* audio = open();
    ASSERT_NE(audio, nullptr);
    auto silent = [this] { return backend_->effectsSounding() == 0; };
    ASSERT_TRUE(waitForMix(0.1));
    const unsigned one = audio->playEffect("tone.wav");
    ASSERT_GT(one, 0u);
    ASSERT_TRUE(waitForMix(0.3));
    audio->stopEffect(one);
    ASSERT_TRUE(waitForMix(1.0, silent));
    EXPECT_EQ(backend_->effectsSounding(), 0);
    audio->stopEffect(one);  // no longer playing: nothing happens
    audio->playEffect("tone.wav", true);
    audio->playEffect("tone.wav", false, 1.0f, -1.0f, 0.5f);
    ASSERT_TRUE(waitForMix(0.3));
    audio->stopAllEffects();
    ASSERT_TRUE(waitForMix(1.0, silent));
    ASSERT_TRUE(waitForMix(0.1));  // some silence after the fades
    const std::vector<int16_t> mix = mixed();

    int loud = 0;
    for (int16_t s : mix) loud = std::max(loud, std::abs(int(s)));
    ASSERT_GT(loud, 7000) << "the tone was not heard";
    size_t end = mix.size() / 2;
    while (end > 0 && mix[(end - 1) * 2] == 0) --end;
    EXPECT_LT(end, mix.size() / 2) << "the tones ran to the end of the run";
    // Two copies of the tone (the second at half gain, on the left): their own steepest step.
    const int own = largestStep(tone, 1) * 3 / 2;
    EXPECT_LE(largestStep(mix, 2), own + 4);
}

// With every voice taken, one more sound fades the oldest out instead of cutting it.
TEST_F(DiskMix, TheOldestSoundMakesRoomWithAFade) {
    const std::vector<int16_t> tone = sine(1000, 7300, 2.0);
    writeWav(dir_ + "/tone.wav", tone);
    AudioEngine* audio = open();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(waitForMix(0.1));
    ASSERT_GT(audio->playEffect("tone.wav", true), 0u);  // the oldest, loud
    for (int i = 0; i < 31; ++i) audio->playEffect("tone.wav", true, 1.0f, 0.0f, 0.01f);
    ASSERT_TRUE(waitForMix(0.2));
    EXPECT_EQ(backend_->effectsSounding(), 32);
    EXPECT_GT(audio->playEffect("tone.wav", true, 1.0f, 0.0f, 0.01f), 0u);  // one more
    ASSERT_TRUE(waitForMix(1.0, [this] { return backend_->effectsSounding() <= 32; }));
    EXPECT_EQ(backend_->effectsSounding(), 32);
    ASSERT_TRUE(waitForMix(0.2));
    audio->stopAllEffects();
    ASSERT_TRUE(waitForMix(1.0, [this] { return backend_->effectsSounding() == 0; }));
    const std::vector<int16_t> mix = mixed();

    int loud = 0;
    for (int16_t s : mix) loud = std::max(loud, std::abs(int(s)));
    ASSERT_GT(loud, 7000) << "the loud tone was not heard";
    // The loud tone's own steepest step and the quiet ones' (in step: they started together).
    const int own = largestStep(tone, 1) * 3 / 2;
    EXPECT_LE(largestStep(mix, 2), own);
}

}  // namespace
}  // namespace bw

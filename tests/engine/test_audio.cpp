// The audio engine facade over the recording backend, and the SDL_mixer backend on SDL's dummy
// sound driver (no sound card needed).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/RecordingAudio.h"
#include "audio/sdl/SdlMixerAudio.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"

namespace bw {
namespace {

// A short mono 16-bit PCM wave file of silence.
void writeWav(const std::string& path, int samples) {
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    uint32_t data = static_cast<uint32_t>(samples) * 2;
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVE", 4);
    o.write("fmt ", 4);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, 22050);
    u32(o, 44100);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    std::vector<char> zeros(data, 0);
    o.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = bw::makeTempFolder("bw_audio");
        ASSERT_FALSE(dir_.empty());
        ::mkdir((dir_ + "/sounds").c_str(), 0700);
        writeWav(dir_ + "/sounds/Tap.wav", 2205);
        writeWav(dir_ + "/Kidtune.wav", 22050);
        std::ofstream(dir_ + "/sounds/broken.wav") << "not a sound";
        oldRoot_ = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(dir_);
        audio_ = AudioEngine::getInstance();
        auto recording = std::make_unique<RecordingAudioBackend>();
        rec_ = recording.get();
        audio_->setBackend(std::move(recording));
        audio_->setObserver([this](const AudioCall& c) { seen_.push_back(c); });
    }
    void TearDown() override {
        audio_->setObserver(nullptr);
        audio_->setBackend(nullptr);
        audio_->setBackgroundMusicVolume(1);
        audio_->setEffectsVolume(1);
        FileUtils::getInstance()->setResourceRoot(oldRoot_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::vector<std::string> ops(const std::vector<AudioCall>& calls) const {
        std::vector<std::string> out;
        for (const AudioCall& c : calls) out.push_back(c.op);
        return out;
    }

    std::string dir_, oldRoot_;
    AudioEngine* audio_ = nullptr;
    RecordingAudioBackend* rec_ = nullptr;
    std::vector<AudioCall> seen_;
};

TEST_F(AudioTest, RecordsMusicEffectsAndVolumesInOrder) {
    audio_->playBackgroundMusic("Kidtune.wav", true);
    audio_->setBackgroundMusicVolume(0.5f);
    audio_->setEffectsVolume(1.0f);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_GT(audio_->playEffect("Tap.wav", false, 1.0f, -0.5f, 0.8f), 0u);
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(rec_->musicPaused);
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopAllEffects();
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    const std::vector<std::string> expected = {"playMusic",      "musicVolume", "effectsVolume",
                                               "playEffect",     "pauseMusic",  "resumeMusic",
                                               "stopAllEffects", "stopMusic"};
    EXPECT_EQ(ops(rec_->calls), expected);
    EXPECT_EQ(ops(seen_), expected);  // the observer sees the same requests
    const AudioCall& music = rec_->calls[0];
    EXPECT_EQ(music.file, "Kidtune.wav");
    EXPECT_EQ(music.path, dir_ + "/Kidtune.wav");
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(rec_->calls[1].value, 0.5f);
    const AudioCall& tap = rec_->calls[3];
    EXPECT_EQ(tap.path, dir_ + "/sounds/Tap.wav");  // found through the search paths
    EXPECT_FALSE(tap.loop);
    EXPECT_EQ(tap.pan, -0.5f);
    EXPECT_EQ(tap.gain, 0.8f);
    EXPECT_EQ(rec_->musicVolume, 0.5f);
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(rec_->effectFiles(), std::vector<std::string>{"Tap.wav"});
}

TEST_F(AudioTest, AMissingFileIsSilence) {
    audio_->playBackgroundMusic("Kidtune.wav", true);
    audio_->playBackgroundMusic("NoSuchTune.mp3", true);  // replaces the music with silence
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->playEffect("NoSuchEffect.mp3"), 0u);
    EXPECT_EQ(audio_->playEffect(nullptr), 0u);
    EXPECT_EQ(audio_->playEffect("../Kidtune.wav"), 0u);  // refused by file access
    EXPECT_EQ(rec_->effectsStarted, 0u);
    ASSERT_EQ(rec_->calls.size(), 5u);
    EXPECT_EQ(rec_->calls[1].file, "NoSuchTune.mp3");
    EXPECT_EQ(rec_->calls[1].path, "");
    EXPECT_EQ(rec_->musicFile, "NoSuchTune.mp3");
}

TEST_F(AudioTest, VolumesAreClampedAndCarriedToANewBackend) {
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f},
                 {NAN, 0.0f},    {1.0f, 1.0f},  {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio_->setBackgroundMusicVolume(c.in);
        audio_->setEffectsVolume(c.in);
        EXPECT_EQ(audio_->getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(audio_->getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(rec_->effectsVolume, c.out) << c.in;
    }
    audio_->setBackgroundMusicVolume(0.5f);
    audio_->setEffectsVolume(0.75f);
    auto next = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* fresh = next.get();
    audio_->setBackend(std::move(next));
    rec_ = fresh;
    EXPECT_EQ(fresh->musicVolume, 0.5f);
    EXPECT_EQ(fresh->effectsVolume, 0.75f);
    EXPECT_TRUE(fresh->calls.empty());  // taking over the volumes is not a request
}

// With SDL's dummy driver the device opens (or, on a machine without it, nothing opens); either
// way every call is safe and the files play or stay silent without blocking.
TEST_F(AudioTest, SdlMixerBackendOpensOnTheDummyDriverOrDeclines) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<AudioBackend> sdl = createSdlMixerBackend();
    if (!sdl) GTEST_SKIP() << "no SDL audio device even with the dummy driver";
    audio_->setBackend(std::move(sdl));
    audio_->setBackgroundMusicVolume(0.5f);
    audio_->playBackgroundMusic("Kidtune.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    for (int i = 0; i < 40; ++i)  // more than there are voices: the oldest fade out
        EXPECT_GT(audio_->playEffect("Tap.wav", i % 2 == 0, 1.0f, i % 3 - 1.0f, 0.5f), 0u);
    audio_->playEffect("Tap.wav", false, 1.5f);  // another pitch plays at the recorded one
    EXPECT_EQ(audio_->playEffect("broken.wav"), 0u);
    EXPECT_EQ(audio_->playEffect("broken.wav"), 0u);  // remembered, not decoded again
    EXPECT_EQ(audio_->playEffect("missing.wav"), 0u);
    audio_->setEffectsVolume(0.3f);
    audio_->stopAllEffects();
    audio_->playBackgroundMusic("broken.wav", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->setBackend(nullptr);  // closes the device
}

// A game that says many different sentences holds a bounded amount of decoded sound: beyond the
// budget the sounds asked for longest ago are given back (and decoded again when asked for),
// never one that is still playing.
TEST_F(AudioTest, SdlMixerBackendKeepsDecodedSoundsWithinABudget) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<AudioBackend> sdl = createSdlMixerBackend();
    if (!sdl) GTEST_SKIP() << "no SDL audio device even with the dummy driver";
    AudioBackend* backend = sdl.get();
    audio_->setBackend(std::move(sdl));
    constexpr size_t kBudget = 2u << 20;
    auto name = [](int i) { return "say_" + std::to_string(i) + ".wav"; };
    for (int i = 0; i < 40; ++i) writeWav(dir_ + "/sounds/" + name(i), 22050);  // 1 s each

    // A stopped sound fades out on the device's own clock: a moment until it is silent. The
    // wall clock only bounds the wait, generously, so that a busy machine's slow audio thread
    // passes and a sound that never stops fails instead of hanging the test.
    auto silence = [backend] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (backend->effectsSounding() > 0 && std::chrono::steady_clock::now() < giveUp)
            ::usleep(2000);
        return backend->effectsSounding() == 0;
    };
    size_t one = 0;
    for (int i = 0; i < 40; ++i) {
        EXPECT_GT(audio_->playEffect(name(i).c_str()), 0u) << i;
        if (i == 0) one = backend->decodedBytes();
        audio_->stopAllEffects();
        ASSERT_TRUE(silence()) << "a stopped sound still sounds";
    }
    ASSERT_GT(one, 100000u);  // decoded to the device's rate and channels
    EXPECT_LE(backend->decodedBytes(), kBudget);
    EXPECT_GT(backend->decodedBytes(), kBudget - one);
    EXPECT_GT(audio_->playEffect(name(0).c_str()), 0u);  // given back, decoded again
    audio_->stopAllEffects();
    ASSERT_TRUE(silence()) << "a stopped sound still sounds";

    // Thirty sounds looping at once stay decoded, over the budget, until they stop (and have
    // faded out, on the device's own clock).
    for (int i = 0; i < 30; ++i) EXPECT_GT(audio_->playEffect(name(i).c_str(), true), 0u);
    EXPECT_GE(backend->decodedBytes(), 30 * one);
    audio_->stopAllEffects();
    ASSERT_TRUE(silence()) << "a stopped sound still sounds";
    audio_->playEffect(name(39).c_str());
    EXPECT_LE(backend->decodedBytes(), kBudget);
    audio_->setBackend(nullptr);
}

TEST_F(AudioTest, WithoutADeviceTheEngineRecordsAndSaysSoOnce) {
    std::vector<std::string> lines;
    int sink = addLogSink([&](const LogLine& l) {
        if (l.channel == LogChannel::Platform) lines.push_back(l.text);
    });
    const std::string said = "no audio device: sound is recorded, not played";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    audio_->useDeviceOrRecording(createSdlMixerBackend());
    audio_->useDeviceOrRecording(createSdlMixerBackend());
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(audio_->getBackend()), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{said});
    // The game started again in the same process (its files installed anew) says it again.
    FileUtils::getInstance()->setResourceRoot(dir_);
    audio_->useDeviceOrRecording(createSdlMixerBackend());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    removeLogSink(sink);
    EXPECT_EQ(lines, (std::vector<std::string>{said, said}));
}

// Without a sound device the game may play for hours: its stand-in keeps what a listener would
// hear, not every request.
TEST_F(AudioTest, StandInForAMissingDeviceDoesNotGrowWithEverySound) {
    audio_->setBackend(nullptr);
    auto* standIn = dynamic_cast<RecordingAudioBackend*>(audio_->getBackend());
    ASSERT_NE(standIn, nullptr);
    audio_->playBackgroundMusic("Kidtune.mp3", true);
    for (int i = 0; i < 1000; ++i) audio_->playEffect("Tap.mp3");
    audio_->setEffectsVolume(0.25f);
    EXPECT_TRUE(standIn->calls.empty());
    EXPECT_EQ(standIn->musicFile, "Kidtune.mp3");
    EXPECT_FLOAT_EQ(standIn->effectsVolume, 0.25f);
}

}  // namespace
}  // namespace bw

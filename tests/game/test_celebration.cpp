// The celebration: sparkle, one of four effects (the exploding ring twice as likely) and one of
// seven praise words, after stopping whatever effect sound still plays.

#include <gtest/gtest.h>

#include <map>

#include "GameHarness.h"
#include "frame/ScreenFrame.h"

#include "scene/ParticleSystem.h"

namespace {

class CelebrationProbe : public ScreenFrame {
public:
    CelebrationProbe() : ScreenFrame("CelebrationProbe") {}
    bool init() override { return initFrame(); }
};

CelebrationProbe* runProbe(GameHarness& game) {
    game.launch();
    CelebrationProbe* probe = nullptr;
    game.runScene([&] {
        probe = ScreenFrame::createLayer<CelebrationProbe>();
        return ScreenFrame::wrapInScene(probe);
    });
    game.audio().clear();
    return probe;
}

TEST(Celebration, StopsEffectsThenSparkleEffectAndPraise) {
    GameHarness game(3);
    CelebrationProbe* probe = runProbe(game);
    probe->celebration_x = 300;
    probe->celebration_y = 558;
    probe->partice(1.0f);

    const auto& calls = game.audio().calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "stopAllEffects");
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(calls[1].file, "spa_glitter.mp3");
    EXPECT_EQ(calls[2].op, "playEffect");
    for (int i : {1, 2}) {
        EXPECT_FALSE(calls[i].loop);
        EXPECT_EQ(calls[i].pitch, 1.0f);
        EXPECT_EQ(calls[i].pan, 0.0f);
        EXPECT_EQ(calls[i].gain, 1.0f);
        EXPECT_NE(calls[i].path, "") << calls[i].file << " is among the assets";
    }
    EXPECT_TRUE(game.audio().callsOf("stopMusic").empty());

    bw::ParticleSystem* effect = probe->celebration_effect;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), probe);
    EXPECT_EQ(effect->getLocalZOrder(), 100);
    EXPECT_EQ(effect->getPosition().x, 300);
    EXPECT_EQ(effect->getPosition().y, 558);
    EXPECT_EQ(effect->getScaleX(), 1.0f);
    EXPECT_EQ(effect->getScaleY(), 1.0f);
    EXPECT_EQ(effect->getLoadError(), "");

    // A second celebration keeps the first effect running beside the new one.
    probe->partice(1.0f);
    EXPECT_NE(probe->celebration_effect, effect);
    int effects = 0;
    for (bw::Node* child : probe->getChildren())
        effects += dynamic_cast<bw::ParticleSystem*>(child) ? 1 : 0;
    EXPECT_EQ(effects, 2);
    game.advance(0.2);
    EXPECT_GT(effect->getParticleCount() + probe->celebration_effect->getParticleCount(), 0u);
}

TEST(Celebration, EffectAndPraiseFrequencies) {
    GameHarness game(20240611);
    CelebrationProbe* probe = runProbe(game);
    constexpr int kCalls = 2500;
    std::map<std::string, int> effects, praise;
    for (int i = 0; i < kCalls; ++i) {
        game.audio().clear();
        probe->partice(1.0f);
        ++effects[probe->celebration_effect->getFile()];
        ++praise[game.audio().calls.back().file];
        probe->celebration_effect->removeFromParent();  // keeps the probe small
    }
    ASSERT_EQ(effects.size(), 4u);
    EXPECT_NEAR(effects["ExplodingRing.plist"], kCalls * 0.4, 150);
    for (const char* file : {"yanhua.plist", "dress.plist", "Tool_Completion.plist"})
        EXPECT_NEAR(effects[file], kCalls * 0.2, 120) << file;
    ASSERT_EQ(praise.size(), 7u);
    for (const char* file : {"Fantastic!.mp3", "good.mp3", "I like it.mp3", "nice.mp3", "nice1.mp3",
                             "ohwow.mp3", "Perfect.mp3"})
        EXPECT_NEAR(praise[file], kCalls / 7.0, 110) << file;
}

}  // namespace

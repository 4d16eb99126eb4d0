#include "frame/Celebration.h"

#include "frame/CanvasScale.h"

#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/ParticleSystem.h"

namespace {
constexpr const char* kSparkle = "spa_glitter.mp3";
// Indexed by a draw of 1..5; the exploding ring has two rows, so it comes up 2 times in 5.
constexpr const char* kEffects[] = {nullptr,
                                    "yanhua.plist",
                                    "dress.plist",
                                    "ExplodingRing.plist",
                                    "ExplodingRing.plist",
                                    "Tool_Completion.plist"};
// Indexed by a draw of 1..7.
constexpr const char* kPraise[] = {nullptr,    "Fantastic!.mp3", "good.mp3",  "I like it.mp3",
                                   "nice.mp3", "nice1.mp3",      "ohwow.mp3", "Perfect.mp3"};
constexpr int kEffectZ = 100;

void playOnce(const char* file) {
    bw::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
}  // namespace

bw::ParticleSystem* celebrate(bw::Node* screen, bw::Vec2 at) {
    // A praise word still playing from an earlier celebration is cut off; the music goes on.
    bw::AudioEngine::getInstance()->stopAllEffects();
    playOnce(kSparkle);

    uint32_t r = bw::arc4random() % 5 + 1;
    bw::ParticleSystem* effect = bw::ParticleSystem::create(kEffects[r]);
    if (effect) {
        CanvasScale canvas = CanvasScale::current();
        effect->setScaleX(canvas.x);
        effect->setScaleY(canvas.y);
        effect->setPosition(at);
        screen->addChild(effect, kEffectZ);
    }

    uint32_t k = bw::arc4random() % 7 + 1;
    playOnce(kPraise[k]);
    return effect;
}

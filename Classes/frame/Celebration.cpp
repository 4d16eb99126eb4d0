#include "frame/Celebration.h"

#include "frame/CanvasScale.h"
#include "frame/Sounds.h"
#include "frame/SpokenText.h"

#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/ParticleSystem.h"

namespace {
constexpr const char* kSparkle = "spa_glitter.mp3";
// Drawn from rows 1..5; the exploding ring has two rows, so it comes up 2 times in 5.
constexpr const char* kEffects[] = {nullptr,
                                    "yanhua.plist",
                                    "dress.plist",
                                    "ExplodingRing.plist",
                                    "ExplodingRing.plist",
                                    "Tool_Completion.plist"};
// Drawn from rows 1..7.
constexpr const char* kPraise[] = {nullptr,    "Fantastic!.mp3", "good.mp3",  "I like it.mp3",
                                   "nice.mp3", "nice1.mp3",      "ohwow.mp3", "Perfect.mp3"};
constexpr int kEffectZ = 100;
}  // namespace

bw::ParticleSystem* celebrate(bw::Node* screen, bw::Vec2 at) {
    // A praise word still playing from an earlier celebration is cut off; the music goes on.
    bw::AudioEngine::getInstance()->stopAllEffects();
    sound::playOnce(kSparkle);

    const int r = bw::randomRowOf(kEffects);
    bw::ParticleSystem* effect = bw::ParticleSystem::create(kEffects[r]);
    if (effect) {
        CanvasScale canvas = CanvasScale::current();
        effect->setScaleX(canvas.x);
        effect->setScaleY(canvas.y);
        effect->setPosition(at);
        screen->addChild(effect, kEffectZ);
    }

    const int k = bw::randomRowOf(kPraise);
    spoken::say(kPraise[k]);
    return effect;
}

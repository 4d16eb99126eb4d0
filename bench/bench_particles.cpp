// Particle simulation cost: one frame (1/60 s) of an effect holding 10,000 live particles, in
// CPU time, for both emitter modes. The pool is filled before timing; in the steady state each
// frame also retires and emits about 1/120 of the pool.

#include <benchmark/benchmark.h>

#include "base/Random.h"
#include "gfx/ParticleConfig.h"
#include "gfx/ParticleEmitter.h"

namespace {

constexpr int kParticles = 10000;
constexpr float kDt = 1.0f / 60;

bw::ParticleConfig celebration(bw::EmitterMode mode) {
    bw::ParticleConfig c;
    c.emitterType = mode;
    c.maxParticles = kParticles;
    c.duration = -1;
    c.particleLifespan = 2;
    c.particleLifespanVariance = 0.2f;
    c.angle = 90;
    c.angleVariance = 180;
    c.speed = 150;
    c.speedVariance = 50;
    c.gravityy = -120;
    c.radialAcceleration = 20;
    c.radialAccelVariance = 10;
    c.tangentialAcceleration = 15;
    c.tangentialAccelVariance = 5;
    c.maxRadius = 200;
    c.maxRadiusVariance = 20;
    c.minRadius = 10;
    c.rotatePerSecond = 120;
    c.rotatePerSecondVariance = 30;
    c.startParticleSize = 24;
    c.startParticleSizeVariance = 8;
    c.finishParticleSize = 4;
    c.rotationEnd = 360;
    c.startColor = {1, 0.8f, 0.2f, 1};
    c.startColorVariance = {0, 0.2f, 0.2f, 0};
    c.finishColor = {1, 0.2f, 0, 0};
    c.sourcePositionVariance = {20, 20};
    return c;
}

void runFrames(benchmark::State& state, bw::EmitterMode mode) {
    bw::seedRandom(7);
    bw::ParticleEmitter emitter(celebration(mode));
    emitter.setSourcePosition({512, 384});
    // Lifespans up to 2.2 s: after 3 s the pool is in its steady state.
    for (int i = 0; i < 180; ++i) emitter.update(kDt);
    size_t liveSum = 0;
    for (auto _ : state) {
        emitter.update(kDt);
        liveSum += emitter.liveCount();
        benchmark::DoNotOptimize(emitter.particles());
    }
    state.counters["live"] = benchmark::Counter(double(liveSum) / double(state.iterations()));
    bw::useSystemRandom();
}

void BM_ParticlesGravity10k(benchmark::State& state) {
    runFrames(state, bw::EmitterMode::Gravity);
}
void BM_ParticlesRadius10k(benchmark::State& state) {
    runFrames(state, bw::EmitterMode::Radius);
}

}  // namespace

BENCHMARK(BM_ParticlesGravity10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesRadius10k)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

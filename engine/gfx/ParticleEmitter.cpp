#include "gfx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"

namespace bw {
namespace {

constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) {
    return degrees * (kPi / 180.0f);
}

// Uniform in [-1, 1], the "± variance" factor.
float randomMinus1To1() {
    return float(arc4random() / 4294967295.0 * 2.0 - 1.0);
}

float vary(float base, float variance) {
    return base + variance * randomMinus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F varyColor(const Color4F& base, const Color4F& variance) {
    // Four draws in r, g, b, a order so that a seeded run repeats exactly.
    float r = clamp01(vary(base.r, variance.r));
    float g = clamp01(vary(base.g, variance.g));
    float b = clamp01(vary(base.b, variance.b));
    float a = clamp01(vary(base.a, variance.a));
    return {r, g, b, a};
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config)
    : config_(config),
      pool_(size_t(std::clamp(config.maxParticles, 1, kMaxParticlesLimit))),
      source_(config.sourcePosition) {
    // The pool is owned here; the texture bytes are the node's business.
    config_.textureImagePng.clear();
    config_.textureImagePng.shrink_to_fit();
}

void ParticleEmitter::reset() {
    count_ = 0;
    emitted_ = 0;
    emitCounter_ = 0;
    elapsed_ = 0;
    active_ = true;
}

void ParticleEmitter::update(float dt) {
    if (!(dt > 0)) return;
    if (active_) emit(dt);

    const bool radius = config_.emitterType == EmitterMode::Radius;
    const Vec2 gravity{config_.gravityx, config_.gravityy};
    const float flip = config_.yCoordFlipped;
    size_t i = 0;
    while (i < count_) {
        Particle& p = pool_[i];
        p.timeToLive -= dt;
        if (!(p.timeToLive > 0)) {
            // The last living particle takes this slot and is handled next.
            if (i != count_ - 1) p = pool_[count_ - 1];
            --count_;
            continue;
        }
        if (radius) {
            p.angle += radians(p.degreesPerSecond) * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.startPos +
                    Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * flip};
        } else {
            Vec2 offset = p.pos - p.startPos;
            Vec2 u = offset.normalized();
            Vec2 tangent{-u.y, u.x};
            p.velocity += (u * p.radialAccel + tangent * p.tangentialAccel + gravity) * dt;
            p.pos += Vec2{p.velocity.x * dt, p.velocity.y * dt * flip};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleEmitter::emit(float dt) {
    const size_t capacity = pool_.size();
    if (config_.particleLifespan <= 0) {
        // Lifespan 0 makes the rate infinite: every free slot fills at once (a burst).
        while (count_ < capacity) spawn(pool_[count_++]);
    } else if (count_ < capacity) {
        const double rate = double(capacity) / config_.particleLifespan;
        emitCounter_ += dt;
        double wanted = std::floor(emitCounter_ * rate);
        size_t n = size_t(std::min(wanted, double(capacity - count_)));
        for (size_t k = 0; k < n; ++k) spawn(pool_[count_++]);
        emitCounter_ -= double(n) / rate;
    }
    elapsed_ += dt;
    if (config_.duration != -1 && elapsed_ > config_.duration) active_ = false;
}

void ParticleEmitter::spawn(Particle& p) {
    const ParticleConfig& c = config_;
    ++emitted_;
    p.timeToLive = std::max(0.0f, vary(c.particleLifespan, c.particleLifespanVariance));
    // Shared divisor of every "change per second"; a particle without life never changes.
    const float perLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

    p.startPos = source_;
    float dx = c.sourcePositionVariance.x * randomMinus1To1();
    float dy = c.sourcePositionVariance.y * randomMinus1To1();
    p.pos = source_ + Vec2{dx, dy};

    p.color = varyColor(c.startColor, c.startColorVariance);
    Color4F end = varyColor(c.finishColor, c.finishColorVariance);
    p.deltaColor = {(end.r - p.color.r) * perLife, (end.g - p.color.g) * perLife,
                    (end.b - p.color.b) * perLife, (end.a - p.color.a) * perLife};

    p.size = std::max(0.0f, vary(c.startParticleSize, c.startParticleSizeVariance));
    if (c.finishParticleSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, vary(c.finishParticleSize, c.finishParticleSizeVariance));
        p.deltaSize = (endSize - p.size) * perLife;
    }

    p.rotation = vary(c.rotationStart, c.rotationStartVariance);
    float endRotation = vary(c.rotationEnd, c.rotationEndVariance);
    p.deltaRotation = (endRotation - p.rotation) * perLife;

    const float a = radians(vary(c.angle, c.angleVariance));
    if (c.emitterType == EmitterMode::Gravity) {
        float speed = vary(c.speed, c.speedVariance);
        p.velocity = Vec2{std::cos(a), std::sin(a)} * speed;
        p.radialAccel = vary(c.radialAcceleration, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelVariance);
        // Screen rotation is clockwise, the travel angle anticlockwise: hence the minus.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) * 180.0f / kPi;
        p.angle = 0;
        p.degreesPerSecond = 0;
        p.radius = 0;
        p.deltaRadius = 0;
    } else {
        p.velocity = {};
        p.radialAccel = p.tangentialAccel = 0;
        p.radius = vary(c.maxRadius, c.maxRadiusVariance);
        p.deltaRadius = c.minRadius == -1
                            ? 0.0f
                            : (vary(c.minRadius, c.minRadiusVariance) - p.radius) * perLife;
        p.angle = a;
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance);
        // The ring is centred on the emitter: the spawn offset does not apply in this mode.
        p.pos =
            p.startPos + Vec2{-std::cos(a) * p.radius, -std::sin(a) * p.radius * c.yCoordFlipped};
    }
}

}  // namespace bw

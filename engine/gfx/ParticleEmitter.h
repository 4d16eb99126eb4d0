#pragma once
// The particle simulation of one effect, in canvas space and free of any scene or renderer:
// a fixed pool of particles emitted, aged, moved and tinted exactly as the effect file says.
// A scene node wraps it, sets the source position from its own place and draws particles().
// After construction an update never allocates.

#include <cstddef>
#include <vector>

#include "base/Types.h"
#include "gfx/ParticleConfig.h"

namespace bw {

struct Particle {
    Vec2 pos;                       ///< centre on the canvas, points
    Vec2 startPos;                  ///< the emitter's position when this particle was emitted
    Vec2 velocity;                  ///< points per second (gravity mode)
    Color4F color, deltaColor;      ///< colour 0..1 and its change per second
    float size = 0, deltaSize = 0;  ///< side in points, change per second
    float rotation = 0, deltaRotation = 0;       ///< degrees clockwise, change per second
    float timeToLive = 0;                        ///< seconds left
    float radialAccel = 0, tangentialAccel = 0;  ///< points/s² (gravity mode)
    float angle = 0;                             ///< radians around the emitter (radius mode)
    float degreesPerSecond = 0;                  ///< turn speed around the emitter (radius mode)
    float radius = 0, deltaRadius = 0;           ///< points, change per second (radius mode)
};

class ParticleEmitter {
public:
    /// An emitter with an empty pool of config.maxParticles particles, placed where the file
    /// saved it (setSourcePosition moves it). It keeps a copy of the config without the
    /// embedded texture bytes.
    explicit ParticleEmitter(const ParticleConfig& config);

    /// Moves the emitter (canvas points). Particles already emitted stay where they are.
    void setSourcePosition(Vec2 position) { source_ = position; }
    Vec2 sourcePosition() const { return source_; }

    /// Advances the effect by `dt` seconds (usually 1/60): emit, age, remove the dead, move the
    /// living, then change colour, size and rotation. dt <= 0 (or NaN) does nothing.
    void update(float dt);

    /// True while the emitter still emits (false after its duration or stop()).
    bool isActive() const { return active_; }
    /// True when it no longer emits and every particle is gone: the effect has finished.
    bool isDone() const { return !active_ && count_ == 0; }
    /// Number of living particles, the first liveCount() entries of particles().
    size_t liveCount() const { return count_; }
    const Particle* particles() const { return pool_.data(); }
    /// Pool size (maxParticles of the file).
    size_t capacity() const { return pool_.size(); }
    /// Particles emitted since construction or the last reset().
    size_t totalEmitted() const { return emitted_; }
    /// Seconds of emission so far.
    float elapsed() const { return elapsed_; }

    /// Calls f(const Particle&) for every living particle.
    template <class F>
    void forEachParticle(F f) const {
        for (size_t i = 0; i < count_; ++i) f(pool_[i]);
    }

    /// Stops emitting; living particles play out.
    void stop() { active_ = false; }
    /// Removes every particle and starts emitting again from time 0.
    void reset();

    /// The effect's settings (textureImagePng is left out of this copy).
    const ParticleConfig& config() const { return config_; }

private:
    void emit(float dt);
    void spawn(Particle& p);

    ParticleConfig config_;
    std::vector<Particle> pool_;
    size_t count_ = 0;
    size_t emitted_ = 0;
    Vec2 source_;
    double emitCounter_ = 0;  // seconds of emission not yet turned into particles
    float elapsed_ = 0;
    bool active_ = true;
};

}  // namespace bw

#pragma once
// A particle effect as described by a particle-designer property list: every emitter key, read
// into plain numbers, plus the texture (a file beside the list, or PNG bytes embedded in it).
// Pure data: no scene, texture or renderer is involved.

#include <optional>
#include <string>
#include <vector>

#include "base/Types.h"
#include "gfx/BlendMode.h"

namespace bw {

enum class EmitterMode { Gravity = 0, Radius = 1 };

/// Largest pool a file may ask for; larger values are clamped to it (with a warning).
constexpr int kMaxParticlesLimit = 100000;
/// Every other number is clamped into [-kParticleValueLimit, kParticleValueLimit] so that the
/// simulation stays finite whatever the file says.
constexpr float kParticleValueLimit = 1e6f;

struct ParticleConfig {
    EmitterMode emitterType = EmitterMode::Gravity;
    int maxParticles = 1;  ///< pool size: most particles alive at once
    float duration = -1;   ///< seconds of emission; -1 = for ever

    float angle = 0, angleVariance = 0;  ///< emission direction, degrees, 0 = +x, anticlockwise
    float particleLifespan = 0, particleLifespanVariance = 0;  ///< seconds; 0 = burst

    // Gravity mode
    float speed = 0, speedVariance = 0;                             ///< points per second
    float gravityx = 0, gravityy = 0;                               ///< points per second squared
    float radialAcceleration = 0, radialAccelVariance = 0;          ///< points/s², outwards
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;  ///< points/s², anticlockwise
    bool rotationIsDir = false;  ///< start rotation faces the direction of travel

    // Radius mode
    float maxRadius = 0, maxRadiusVariance = 0;  ///< start radius, points
    float minRadius = 0, minRadiusVariance = 0;  ///< end radius, points; -1 = constant radius
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  ///< degrees per second

    // Look
    float startParticleSize = 0, startParticleSizeVariance = 0;    ///< side, points
    float finishParticleSize = 0, finishParticleSizeVariance = 0;  ///< -1 = same as start
    float rotationStart = 0, rotationStartVariance = 0;            ///< degrees, clockwise on screen
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};  ///< components 0..1
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    int blendFuncSource = 770, blendFuncDestination = 771;  ///< GL blend factors

    Vec2 sourcePosition;          ///< where the editor left the emitter (the node's wins)
    Vec2 sourcePositionVariance;  ///< spawn offset range around the emitter, points
    float yCoordFlipped = 1;      ///< 1 or -1: y direction of movement

    std::string textureFileName;  ///< as written in the file
    /// textureFileName resolved against the list's own folder; empty when absent or refused
    /// (absolute, or leaving the folder with ".."). Try this first.
    std::string textureFile;
    /// PNG bytes decoded from textureImageData (used when textureFile cannot be loaded);
    /// empty when absent or broken.
    std::vector<uint8_t> textureImagePng;

    std::string configName;             ///< optional name some editors write
    std::vector<std::string> warnings;  ///< things ignored or repaired while loading

    /// The engine blend mode of blendFuncSource / blendFuncDestination.
    BlendMode blend() const { return blendFromGL(blendFuncSource, blendFuncDestination); }
};

struct ParticleConfigResult {
    std::optional<ParticleConfig> config;  ///< the effect on success
    std::string error;                     ///< why the file was rejected; empty on success
    bool ok() const { return config.has_value(); }
};

/// Reads an effect from the bytes of a property list. `plistFolder` is the folder the list was
/// read from ("" for the current one); textureFileName is resolved against it. Rejected: bad
/// XML, a root that is not a dict, emitterType other than 0 or 1, maxParticles below 1, a known
/// key holding a non-number. A broken embedded texture is not an error: the effect loads
/// without it and a warning says why.
ParticleConfigResult loadParticleConfig(const std::vector<uint8_t>& plistBytes,
                                        const std::string& plistFolder);

/// True for a texture name that stays inside its folder: relative, no ".." part, no drive.
bool isSafeRelativePath(const std::string& name);

}  // namespace bw

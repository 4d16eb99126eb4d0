#pragma once
// The celebration of a right answer: a sparkle, one of four particle effects and a word of
// praise where the child touched.

#include "base/Types.h"

namespace bw {
class Node;
class ParticleSystem;
}  // namespace bw

/// Cuts off the sound effects still playing, plays the sparkle, adds one of the four effects
/// (drawn 1 in 5, the exploding ring 2 in 5) to `screen` at `at` (z-order 100, scaled to the
/// canvas) and plays one of seven praise words. Returns the effect, or nullptr when its file
/// is missing.
bw::ParticleSystem* celebrate(bw::Node* screen, bw::Vec2 at);

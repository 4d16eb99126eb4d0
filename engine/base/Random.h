#pragma once
// The one seam for random numbers: every random choice of the game goes through arc4random().
// By default it draws from the system; tests and `--seed` make it repeatable.

#include <cstdint>
#include <functional>

namespace bw {

/// A uniform 32-bit random number.
uint32_t arc4random();
/// From now on arc4random() is a deterministic generator started from `seed`.
void seedRandom(uint64_t seed);
/// Back to the system source.
void useSystemRandom();
/// Replaces the source entirely (tests that script exact draws).
void setRandomSource(std::function<uint32_t()> source);

}  // namespace bw

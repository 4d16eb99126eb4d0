#pragma once
// The one seam for random numbers: every random choice of the game goes through arc4random().
// By default it draws from the system; tests and `--seed` make it repeatable.

#include <cstddef>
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

/// A whole number in 0..n-1 from one draw (arc4random() % n); n >= 1.
int randomBelow(int n);
/// A whole number in 1..n from one draw (arc4random() % n + 1); n >= 1.
int randomOneTo(int n);
/// One of the rows 1..N-1 of `table`, whose row 0 is left empty, from one draw: the range
/// follows the table, so a row added to it can come up without touching the draw.
template <class Row, std::size_t N>
int randomRowOf(const Row (&)[N]) {
    static_assert(N >= 2, "a table drawn from holds row 0 and at least one more");
    return randomOneTo(static_cast<int>(N - 1));
}

}  // namespace bw

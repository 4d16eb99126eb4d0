#include "base/Random.h"

#include <random>

namespace bw {
namespace {

// splitmix64 seeds xoshiro-like state cheaply; a 64-bit mixer is plenty for game choices.
struct SeededSource {
    uint64_t state;
    uint32_t operator()() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
};

std::function<uint32_t()>& source() {
    static std::function<uint32_t()> s;
    return s;
}

uint32_t systemDraw() {
    static std::random_device device;
    return device();
}

}  // namespace

uint32_t arc4random() {
    auto& s = source();
    return s ? s() : systemDraw();
}

void seedRandom(uint64_t seed) {
    source() = SeededSource{seed};
}

void useSystemRandom() {
    source() = nullptr;
}

void setRandomSource(std::function<uint32_t()> s) {
    source() = std::move(s);
}

int randomBelow(int n) {
    return static_cast<int>(arc4random() % static_cast<uint32_t>(n));
}

int randomOneTo(int n) {
    return randomBelow(n) + 1;
}

}  // namespace bw

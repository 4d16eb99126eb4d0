#pragma once
// A 64-bit hash of values taken one at a time (the steps of FNV-1a, one value a step, from a
// start value of the game's own). The same values in the same order give the same number on
// every machine and in every run, so it may be kept in files (the board's kept picture is known
// by it): what it gives for a value is never to change.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace bw {

class Hash64 {
public:
    static constexpr uint64_t kStart = 1469598103934665603ULL;

    constexpr Hash64() = default;

    Hash64& add(uint64_t value) {
        value_ = (value_ ^ value) * 1099511628211ULL;
        return *this;
    }
    /// A float by its bits (0.0 and -0.0 differ).
    Hash64& addFloat(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return add(bits);
    }
    /// Text a byte at a time, then 0xff (a byte no UTF-8 text holds), so that "ab" then "c"
    /// differs from "a" then "bc".
    Hash64& addText(std::string_view text) {
        for (unsigned char c : text) add(c);
        return add(0xff);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = kStart;
};

}  // namespace bw

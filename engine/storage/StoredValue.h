#pragma once
// One value of the key-value store as it was stored (an integer, a real number or a text), and
// the conversions the store's typed getters make from it: an absent value, or a text that is
// not a number, gives the default. Absent also stands for a key to delete in a list of writes.

#include <cstdint>
#include <string>
#include <utility>

namespace bw {

struct StoredValue {
    enum class Kind { Absent, Integer, Real, Text };
    Kind kind = Kind::Absent;
    int64_t integer = 0;
    double real = 0;
    std::string text;

    /// Numbers toward zero and clamped to the int range; a number text is parsed.
    int asInteger(int def = 0) const;
    double asDouble(double def = 0) const;
    float asFloat(float def = 0) const { return static_cast<float>(asDouble(def)); }
    /// Non-zero numbers and the text "true" are true.
    bool asBool(bool def = false) const;
    /// Numbers as the shortest text that reads back as the same number.
    std::string asString(const std::string& def = "") const;

    static StoredValue ofInteger(int64_t v) {
        StoredValue out;
        out.kind = Kind::Integer;
        out.integer = v;
        return out;
    }
    static StoredValue ofReal(double v) {
        StoredValue out;
        out.kind = Kind::Real;
        out.real = v;
        return out;
    }
    static StoredValue ofText(std::string v) {
        StoredValue out;
        out.kind = Kind::Text;
        out.text = std::move(v);
        return out;
    }
};

/// One write of a transaction: `value` Absent deletes the key.
struct StoredWrite {
    std::string key;
    StoredValue value;
};

/// The shortest text that reads back as the same float (up to 9 digits) or double (17).
std::string shortestNumberText(float value);
std::string shortestNumberText(double value);

}  // namespace bw

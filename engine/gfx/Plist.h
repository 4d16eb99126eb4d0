#pragma once
// XML property lists as a small value tree: dict (ordered, string keys), array, string, real,
// integer, bool and data. Parsing never throws or crashes; bad input gives an error string.
//
// Numbers: a <real> must be finite (inf, nan, or a value beyond double range such as 1e999 is
// an error); an <integer> must fit in 64 bits (anything larger is an error, not clamped). Nesting
// deeper than kPlistMaxDepth containers is an error. <date> is kept as its text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw {

/// Most dict/array levels parsePlist() accepts.
constexpr int kPlistMaxDepth = 64;

class PlistValue {
public:
    enum class Type { Dict, Array, String, Real, Integer, Bool, Data };

    PlistValue() = default;
    static PlistValue makeDict();
    static PlistValue makeArray();
    static PlistValue makeString(std::string s);
    static PlistValue makeReal(double v);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    /// True for a real, an integer or a bool (bools count as 0 and 1).
    bool isNumber() const;

    /// The value as a number: real, integer or bool; 0 for other types.
    double asNumber() const;
    /// The text of a string; empty for other types.
    const std::string& asString() const { return string_; }
    bool asBool() const { return type_ == Type::Bool ? bool_ : asNumber() != 0; }
    /// The bytes of a data value; empty for other types.
    const std::vector<uint8_t>& asData() const { return data_; }

    // ---- dict -----------------------------------------------------------------------------
    /// Keys in document order (a repeated key keeps its first place and its last value).
    const std::vector<std::string>& keys() const { return keys_; }
    /// The value under `key`, or nullptr when absent (or this is not a dict).
    const PlistValue* find(const std::string& key) const;
    /// The number under `key` (real, integer or bool), or `fallback` when absent or not a number.
    double number(const std::string& key, double fallback = 0) const;
    /// The string under `key`, or `fallback` when absent or not a string.
    std::string string(const std::string& key, const std::string& fallback = "") const;
    /// Adds or replaces `key`.
    void set(const std::string& key, PlistValue value);

    // ---- array and dict -------------------------------------------------------------------
    /// Elements of an array, or the values of a dict in key order.
    const std::vector<PlistValue>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    void push(PlistValue value) { items_.push_back(std::move(value)); }

private:
    Type type_ = Type::String;
    bool bool_ = false;
    double real_ = 0;
    int64_t integer_ = 0;
    std::string string_;
    std::vector<uint8_t> data_;
    std::vector<std::string> keys_;  // dict keys, parallel to items_
    std::vector<PlistValue> items_;  // array elements or dict values
};

struct PlistResult {
    std::optional<PlistValue> value;  ///< the root value on success
    std::string error;                ///< why parsing failed; empty on success
    bool ok() const { return value.has_value(); }
};

/// Parses an XML property list. The root is a <plist> element holding one value, or a bare
/// <dict>/<array>. Inputs over 64 MiB are refused.
PlistResult parsePlist(const std::vector<uint8_t>& xmlBytes);

}  // namespace bw

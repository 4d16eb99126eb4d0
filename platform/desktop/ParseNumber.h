#pragma once
// Numbers typed by a person (command-line options, script lines): the whole word must be one
// finite decimal number.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace bw {

/// Reads `text` as a finite number into `out`; false (and `out` untouched) otherwise.
inline bool parseFiniteNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

/// Reads `text` as a finite number from `lo` to `hi` into `out`; false (and `out` untouched)
/// otherwise.
inline bool parseNumberInRange(const std::string& text, double lo, double hi, double& out) {
    double v = 0;
    if (!parseFiniteNumber(text, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

/// Reads `text` as a whole number from `lo` to `hi`, decimal digits only (no sign, point or
/// exponent: "1e19" is no count), into `out`; false (and `out` untouched) otherwise.
inline bool parseWholeNumber(const std::string& text, unsigned long long lo, unsigned long long hi,
                             unsigned long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace bw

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

}  // namespace bw

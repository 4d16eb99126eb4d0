#include "storage/StoredValue.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bw {
namespace {

template <class T>
std::string numberText(T value, int maxDigits) {
    char buf[40];
    for (int digits = 6; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buf, nullptr)) == value) break;
    }
    return buf;
}

// Whole text parsed as a number; false when it is not one.
bool parseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n') ++end;
    if (*end != '\0' || end != begin + text.size()) return false;
    *out = v;
    return true;
}

int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);  // toward zero, as a C cast would
}

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::string shortestNumberText(float value) {
    return numberText(value, 9);
}
std::string shortestNumberText(double value) {
    return numberText(value, 17);
}

int StoredValue::asInteger(int def) const {
    double parsed;
    switch (kind) {
        case Kind::Integer:
            return clampToInt(integer);
        case Kind::Real:
            return clampToInt(real);
        case Kind::Text:
            return parseNumber(text, &parsed) ? clampToInt(parsed) : def;
        case Kind::Absent:
            break;
    }
    return def;
}

double StoredValue::asDouble(double def) const {
    double parsed;
    switch (kind) {
        case Kind::Integer:
            return static_cast<double>(integer);
        case Kind::Real:
            return real;
        case Kind::Text:
            return parseNumber(text, &parsed) ? parsed : def;
        case Kind::Absent:
            break;
    }
    return def;
}

bool StoredValue::asBool(bool def) const {
    double parsed;
    switch (kind) {
        case Kind::Integer:
            return integer != 0;
        case Kind::Real:
            return real != 0;
        case Kind::Text:
            if (text == "true") return true;
            if (text == "false") return false;
            return parseNumber(text, &parsed) ? parsed != 0 : def;
        case Kind::Absent:
            break;
    }
    return def;
}

std::string StoredValue::asString(const std::string& def) const {
    switch (kind) {
        case Kind::Integer:
            return std::to_string(integer);
        case Kind::Real:
            return shortestNumberText(real);
        case Kind::Text:
            return text;
        case Kind::Absent:
            break;
    }
    return def;
}

}  // namespace bw

#pragma once
// The developer tools' command lines (autoplay, monkey): each argument is a flag or an option
// followed by its value. The walk is shared; each tool says only what its options mean.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

namespace bw {

/// Takes one argument: `value` is "" for a flag. Returns false with `error` set to refuse it.
using TakeOption =
    std::function<bool(const std::string& arg, const std::string& value, std::string& error)>;

/// Walks argv[1..argc): "--help"/"-h" and the `flags` are taken alone, the `withValue` options
/// with the argument after them; anything else is an unknown option. False with `error` at the
/// first argument refused.
inline bool walkToolOptions(int argc, char** argv, std::initializer_list<const char*> flags,
                            std::initializer_list<const char*> withValue, const TakeOption& take,
                            std::string& error) {
    auto among = [](std::initializer_list<const char*> names, const std::string& arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || among(flags, arg)) {
            if (!take(arg, "", error)) return false;
            continue;
        }
        if (!among(withValue, arg)) {
            error = "unknown option " + arg + " (--help lists them)";
            return false;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        if (!take(arg, argv[++i], error)) return false;
    }
    return true;
}

/// The error of an option whose value is not what it takes ("--levels x: expected ...").
inline bool refuseValue(const std::string& arg, const std::string& value, const std::string& what,
                        std::string& error) {
    error = arg + " " + value + ": expected " + what;
    return false;
}

}  // namespace bw

#pragma once
// The developer tools' command lines (autoplay, monkey): each argument is a flag or an option
// followed by its value. The walk is shared; each tool says only what its options mean.

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "DataFolderLock.h"
#include "Trace.h"

#include "platform/TempFolder.h"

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

/// The data folder a tool plays in: `given`, or else a fresh folder named after `prefix`, also
/// kept in `temp` for the tool to remove. Never the child's own board: "" with `refusal` set
/// when there is no fresh folder.
inline std::string toolDataFolder(const std::string& given, const std::string& prefix,
                                  std::string& temp, std::string& refusal) {
    if (!given.empty()) return given;
    std::string why;
    temp = makeTempFolder(prefix, &why);
    if (temp.empty())
        refusal = "no fresh data folder to play in (" + why + "); give one with --data-dir";
    return temp;
}

/// The stream of a tool's trace `path` ("-" is standard output). Null with `refusal` set when
/// `path` is one of the data folder's own files; otherwise the caller checks the stream.
inline std::unique_ptr<std::ostream> openToolTrace(const std::string& path,
                                                   const std::string& dataDir,
                                                   std::string& refusal) {
    if (path == "-") return takeStandardOutputForTrace();
    if (isDataFolderFile(dataDir, path)) {
        refusal = "the trace " + path + " is one of the data folder's own files";
        return nullptr;
    }
    return std::make_unique<std::ofstream>(path);
}

}  // namespace bw

#pragma once
// The engine's three text channels: the debug log (printf-style diagnostic lines), the platform
// log (a tag and a level, like Android's log) and standard output. Tests and the trace writer
// capture them through sinks; by default debug and platform lines go to standard error.

#include <functional>
#include <string>

namespace bw {

enum class LogChannel { Debug, Platform, Stdout };
enum class LogLevel { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4 };

/// One captured line. `tag` and `level` are set for platform lines only.
struct LogLine {
    LogChannel channel;
    LogLevel level;
    std::string tag;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

/// Writes a printf-style line to the debug log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes a printf-style line to the platform log under `tag`.
void platformLog(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
/// Writes printf-style text to standard output (through the sinks as well).
void printStdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Adds a sink that sees every line of every channel; returns its id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
/// Lines below this level (debug lines count as Debug) are not echoed to standard error; they
/// still reach the sinks. Default: Debug. `quiet` turns the echo off entirely.
void setLogEcho(LogLevel minimum, bool quiet = false);

}  // namespace bw

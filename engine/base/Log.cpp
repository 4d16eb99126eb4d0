#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace bw {
namespace {

struct LogState {
    std::map<int, LogSink> sinks;
    int nextId = 1;
    LogLevel echoMinimum = LogLevel::Debug;
    bool quiet = false;
};

LogState& state() {
    static LogState s;
    return s;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

void emit(const LogLine& line) {
    LogState& s = state();
    // Copy first: a sink may add or remove sinks while it runs.
    std::vector<LogSink> sinks;
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    for (auto& sink : sinks) sink(line);
    if (line.channel == LogChannel::Stdout) {
        std::fputs(line.text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    if (s.quiet || line.level < s.echoMinimum) return;
    if (line.channel == LogChannel::Platform)
        std::fprintf(stderr, "[%s] %s\n", line.tag.c_str(), line.text.c_str());
    else
        std::fprintf(stderr, "%s\n", line.text.c_str());
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit({LogChannel::Debug, LogLevel::Debug, "", text});
}

void platformLog(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit({LogChannel::Platform, level, tag ? tag : "", text});
}

void printStdout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit({LogChannel::Stdout, LogLevel::Info, "", text});
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    state().sinks.erase(id);
}

void setLogEcho(LogLevel minimum, bool quiet) {
    state().echoMinimum = minimum;
    state().quiet = quiet;
}

}  // namespace bw

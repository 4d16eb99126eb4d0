#pragma once
// The trace of a run: JSON lines, one object a line, each with `t` (game seconds) and `ev`.
// Events: scene, sound, sound_stop, sound_stop_all, music, volume, host, store, log, input,
// particles and dump. Numbers are written with at most four decimals and never from the wall
// clock, so the same script with the same seed gives the same bytes.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace bw {

class Node;

/// Builds one JSON object; values are escaped, numbers formatted the trace's way.
class JsonObject {
public:
    JsonObject& add(const char* key, const std::string& value);
    JsonObject& add(const char* key, const char* value) { return add(key, std::string(value)); }
    JsonObject& add(const char* key, double value);
    JsonObject& add(const char* key, bool value);
    JsonObject& addNull(const char* key);
    /// `json` is written as it is (an object or array built elsewhere).
    JsonObject& addRaw(const char* key, const std::string& json);
    std::string str() const { return body_ + "}"; }

private:
    void key(const char* key);
    std::string body_ = "{";
};

/// A number the trace's way: up to four decimals, no trailing zeros, null when not finite.
std::string formatNumber(double value);
/// `text` as a JSON string; bytes that are not well-formed UTF-8 become U+FFFD.
std::string quoteJson(const std::string& text);
/// A node and its children as the trace's dump shows them.
std::string dumpNode(const Node* node);

class TraceWriter {
public:
    /// Lines (without the newline) go to `out`.
    explicit TraceWriter(std::function<void(const std::string&)> out);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// Listens to the director, audio, host bridge, store, log, input switch and particles.
    void install();
    /// Stops listening (also done by the destructor).
    void uninstall();
    /// Stops writing scene, input and particle events, before the engine takes the last
    /// scene down: what the teardown switches is no part of the run. Log lines, the store and
    /// the rest are still written until uninstall().
    void stopSceneEvents();
    /// Game time written on the lines that follow.
    void setTime(double seconds) { time_ = seconds; }
    /// Writes the running scene's node tree.
    void writeDump();
    /// Writes an event of the runner's own (e.g. a screenshot taken).
    void write(const char* ev, JsonObject fields);

private:
    std::function<void(const std::string&)> out_;
    double time_ = 0;
    bool installed_ = false;
    int logSink_ = 0;
};

/// For a trace on standard output: a stream onto standard output as it is now, while whatever
/// else the process prints to standard output (the game's own lines, a tool's summary) goes to
/// standard error from here on, so that the trace carries only its JSON lines. The stream
/// fails (its flush says so) when a line cannot be written in full.
std::unique_ptr<std::ostream> takeStandardOutputForTrace();

}  // namespace bw

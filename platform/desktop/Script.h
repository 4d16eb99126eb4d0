#pragma once
// Scripts of the desktop runner: one event a line, `<game-time-seconds> <verb> [args]`, canvas
// coordinates, `#` starts a comment:
//   tap X Y            down, and up one frame later
//   down X Y | move X Y | up X Y
//   drag X1 Y1 X2 Y2 SECONDS   down at the start, a move every frame, up at the end
//   key back           the back key, pressed and released
//   background | foreground    the application's lifecycle hooks
//   dump               the running scene's node tree into the trace
//   screenshot FILE    a PNG of the canvas

#include <string>
#include <vector>

namespace bw {

/// The longest a run may last, game seconds: one game day. Script times, drag lengths and
/// --until beyond it are refused (a time of 1e300 would never come).
constexpr double kMaxGameSeconds = 86400;
/// The farthest a scripted touch may be from the canvas, points on either axis.
constexpr double kMaxScriptCoordinate = 100000;

struct ScriptEvent {
    enum class Verb {
        Tap,
        Down,
        Move,
        Up,
        Drag,
        KeyBack,
        Background,
        Foreground,
        Dump,
        Screenshot
    };
    double time = 0;  ///< game seconds
    Verb verb = Verb::Dump;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< canvas points
    double seconds = 0;                    ///< drag length
    std::string file;                      ///< screenshot
    int line = 0;                          ///< where it was written (1-based)
};

/// The largest script read: 16 MB (a script of a whole game day is a small part of it).
constexpr size_t kMaxScriptBytes = size_t(16) << 20;

/// Reads the script file at `path`: a regular file (or a link to one) of at most
/// kMaxScriptBytes. False with `error` saying why otherwise (missing, a folder, a device or a
/// pipe, too large); never reads more than kMaxScriptBytes + 1 bytes.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

/// Parses a whole script; events come out in time order (lines of equal time as written).
/// A malformed line stops it: false with `error` = "line N: what is wrong".
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace bw

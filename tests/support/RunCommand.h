#pragma once
// Running a built program as a person would, from the tests: the command through the shell,
// its output collected, its exit code. And the small readers the end-to-end tests share.

#include <string>
#include <vector>

struct CommandRun {
    int exitCode = -1;  ///< the program's exit code; -1 when it did not exit normally
    std::string out;    ///< what the command wrote to the pipe (as its redirections say)
};

/// Runs `command` with the shell and waits for it.
CommandRun runCommand(const std::string& command);

/// `text` cut at each newline (a last line without one counts; no empty line after the last).
std::vector<std::string> splitLines(const std::string& text);

/// The text value of `"name":"..."` in a trace line, or "" when the line has none.
std::string traceField(const std::string& line, const std::string& name);

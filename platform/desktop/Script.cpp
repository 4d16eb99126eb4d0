#include "Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "ParseNumber.h"

#include "platform/PlainFile.h"

namespace bw {
namespace {

struct VerbRow {
    const char* name;
    ScriptEvent::Verb verb;
    int numbers;  // numeric arguments after the verb
};

// Verbs and how many numbers follow each (key and screenshot take a word instead).
const VerbRow kVerbs[] = {
    {"tap", ScriptEvent::Verb::Tap, 2},
    {"down", ScriptEvent::Verb::Down, 2},
    {"move", ScriptEvent::Verb::Move, 2},
    {"up", ScriptEvent::Verb::Up, 2},
    {"drag", ScriptEvent::Verb::Drag, 5},
    {"key", ScriptEvent::Verb::KeyBack, 0},
    {"background", ScriptEvent::Verb::Background, 0},
    {"foreground", ScriptEvent::Verb::Foreground, 0},
    {"dump", ScriptEvent::Verb::Dump, 0},
    {"screenshot", ScriptEvent::Verb::Screenshot, 0},
};

bool number(const std::string& word, double& out) {
    return bw::parseFiniteNumber(word, out);
}

std::string beyondADay(const std::string& word) {
    return "'" + word + "' s ends beyond the longest run, " + std::to_string(int(kMaxGameSeconds)) +
           " game seconds (one day)";
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    // Opened without waiting (a pipe with no writer would block here), and read only when it is
    // a regular file: /dev/zero or a pipe would never end.
    const FileRead file = readPlainFile(path, true, kMaxScriptBytes, text);
    switch (file.outcome) {
        case FileRead::Read:
            return true;
        case FileRead::NotPlain:
            error = "the script " + path + " is not a regular file";
            break;
        case FileRead::TooLong:
            error = "the script " + path + " is larger than " +
                    std::to_string(kMaxScriptBytes >> 20) + " MB";
            break;
        case FileRead::NotOpened:
        case FileRead::ReadFailed:
            error = "cannot read the script " + path + ": " + std::strerror(file.error);
            break;
    }
    return false;
}

bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        out.clear();
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string timeWord, verbWord;
        words >> timeWord >> verbWord;
        ScriptEvent event;
        event.line = lineNo;
        if (!number(timeWord, event.time) || event.time < 0)
            return fail("expected a game time in seconds first, got '" + timeWord + "'");
        if (event.time > kMaxGameSeconds) return fail(beyondADay(timeWord));
        if (verbWord.empty()) return fail("missing verb after the time");
        const VerbRow* row = nullptr;
        for (const VerbRow& r : kVerbs)
            if (verbWord == r.name) row = &r;
        if (!row) return fail("unknown verb '" + verbWord + "'");
        event.verb = row->verb;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);

        if (event.verb == ScriptEvent::Verb::KeyBack) {
            if (args.size() != 1 || args[0] != "back") return fail("expected 'key back'");
        } else if (event.verb == ScriptEvent::Verb::Screenshot) {
            // The file is the rest of the line, so names may hold spaces.
            std::string rest = trim(line.substr(line.find(verbWord) + verbWord.size()));
            if (rest.empty()) return fail("screenshot needs a file name");
            event.file = rest;
        } else {
            if (static_cast<int>(args.size()) != row->numbers)
                return fail(verbWord + " takes " + std::to_string(row->numbers) + " numbers, got " +
                            std::to_string(args.size()));
            double v[5] = {};
            for (size_t i = 0; i < args.size(); ++i) {
                if (!number(args[i], v[i])) return fail("'" + args[i] + "' is not a number");
                bool isLength = event.verb == ScriptEvent::Verb::Drag && i == 4;
                if (!isLength && std::fabs(v[i]) > kMaxScriptCoordinate)
                    return fail("'" + args[i] + "' is too far from the canvas (at most " +
                                std::to_string(int(kMaxScriptCoordinate)) + " points)");
            }
            event.x1 = float(v[0]);
            event.y1 = float(v[1]);
            if (event.verb == ScriptEvent::Verb::Drag) {
                event.x2 = float(v[2]);
                event.y2 = float(v[3]);
                event.seconds = v[4];
                if (event.seconds < 0) return fail("a drag cannot last negative seconds");
                if (event.time + event.seconds > kMaxGameSeconds) return fail(beyondADay(args[4]));
            }
        }
        out.push_back(event);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

}  // namespace bw

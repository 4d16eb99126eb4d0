#include "DesktopOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ParseNumber.h"
#include "Script.h"

namespace {
double hostScale = 1.0;
}

double desktopHostScale() {
    return hostScale;
}
void setDesktopHostScale(double scale) {
    hostScale = scale;
}

namespace bw {
namespace {

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Every option, as --help shows it: the parser accepts exactly these (and -h).
struct OptionInfo {
    const char* name;
    const char* value;  ///< what follows the option, nullptr for a switch
    const char* help;
};

constexpr OptionInfo kOptions[] = {
    {"--headless", nullptr, "no window and no sound; fixed steps of game time"},
    {"--fullscreen", nullptr, "start full screen (F11 switches back and forth)"},
    {"--window", "WxH", "window size in pixels for this run (else the last)"},
    {"--seed", "N", "seed every random choice, so that a run repeats"},
    {"--data-dir", "DIR", "folder of the store and the window size"},
    {"--resources", "DIR", "pictures and sounds (else the installed ones)"},
    {"--host-scale", "F", "the phone host's vertical scale, 0.25 to 4 (1.0: none)"},
    {"--fps", "N", "frames per second, 1 to 1000 (default 60)"},
    {"--script", "FILE", "events to play, one \"SECONDS VERB [ARGS]\" a line"},
    {"--trace", "FILE|-", "write what happens as JSON lines (-: standard output)"},
    {"--until", "SECONDS", "stop after this much game time"},
    {"--start", "SCREEN", "open this screen after the launch (its class name)"},
    {"--log", "debug|info|warn", "lowest level of log lines shown on standard error"},
    {"--help", nullptr, "show this help and exit (also -h)"},
    {"--version", nullptr, "print the version and exit"},
};

const OptionInfo* findOption(const std::string& name) {
    if (name == "-h") return findOption("--help");
    for (const OptionInfo& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

std::string desktopUsage() {
    return "usage: bramblewick [--headless] [--fullscreen] [--seed N] [--data-dir DIR]\n"
           "                   [--resources DIR] [--host-scale F] [--window WxH] [--fps N]\n"
           "                   [--script FILE] [--trace FILE|-] [--until SECONDS]\n"
           "                   [--start SCREEN] [--log debug|info|warn] [--help] [--version]\n";
}

std::string desktopHelp() {
    std::string text =
        "usage: bramblewick [OPTION]...\n"
        "A toy train learning game for children of two to six. Plays in a window;\n"
        "with --headless, runs a script without a window or sound and writes a trace.\n\n";
    for (const OptionInfo& option : kOptions) {
        std::string left = option.name;
        if (option.value) left += std::string(" ") + option.value;
        left.resize(std::max<size_t>(left.size(), 22), ' ');
        text += "  " + left + " " + option.help + "\n";
    }
    return text;
}

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out,
                         std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const OptionInfo* info = findOption(option);
        if (!info) {
            error = "unknown option " + option;
            return false;
        }
        if (!info->value) {
            if (option == "--headless") out.headless = true;
            if (option == "--fullscreen") out.fullscreen = true;
            if (option == "--help" || option == "-h") out.help = true;
            if (option == "--version") out.version = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        auto bad = [&](const std::string& what) {
            error = option + " " + value + ": " + what;
            return false;
        };
        long long n = 0;
        if (option == "--seed") {
            char* end = nullptr;
            errno = 0;
            unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0)
                return bad("expected a whole number");
            out.hasSeed = true;
            out.seed = seed;
        } else if (option == "--data-dir") {
            if (value.empty()) return bad("expected a folder");
            out.dataDir = value;
        } else if (option == "--resources") {
            if (value.empty()) return bad("expected a folder");
            out.resources = value;
        } else if (option == "--host-scale") {
            if (!parseFiniteNumber(value, out.hostScale) || out.hostScale < kMinHostScale ||
                out.hostScale > kMaxHostScale)
                return bad("expected a scale, 0.25 to 4");
        } else if (option == "--window") {
            size_t x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(value.substr(0, x), 1, 8192, w) ||
                !parseInt(value.substr(x + 1), 1, 8192, h))
                return bad("expected WIDTHxHEIGHT in pixels, e.g. 1024x768");
            out.hasWindowSize = true;
            out.windowWidth = int(w);
            out.windowHeight = int(h);
        } else if (option == "--fps") {
            if (!parseInt(value, 1, 1000, n)) return bad("expected frames per second, 1 to 1000");
            out.fps = int(n);
        } else if (option == "--script") {
            out.scriptFile = value;
        } else if (option == "--trace") {
            if (value.empty()) return bad("expected a file or -");
            out.traceFile = value;
        } else if (option == "--until") {
            if (!parseFiniteNumber(value, out.until) || out.until < 0 ||
                out.until > kMaxGameSeconds)
                return bad("expected game seconds, 0 to " + std::to_string(int(kMaxGameSeconds)) +
                           " (one day)");
        } else if (option == "--start") {
            if (value.empty()) return bad("expected a screen class");
            out.start = value;
        } else if (option == "--log") {
            if (value == "debug")
                out.logLevel = LogLevel::Debug;
            else if (value == "info")
                out.logLevel = LogLevel::Info;
            else if (value == "warn")
                out.logLevel = LogLevel::Warn;
            else
                return bad("expected debug, info or warn");
        }
    }
    return true;
}

}  // namespace bw

#include "DesktopOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ParseNumber.h"

namespace {
double hostScale = 1.0;
}

double desktopHostScale() { return hostScale; }
void setDesktopHostScale(double scale) { hostScale = scale; }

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

}  // namespace

std::string desktopUsage() {
    return "usage: bramblewick [--headless] [--seed N] [--data-dir DIR] [--resources DIR]\n"
           "                   [--host-scale F] [--window WxH] [--fps N] [--script FILE]\n"
           "                   [--trace FILE|-] [--until SECONDS] [--start SCREEN]\n"
           "                   [--log debug|info|warn]\n";
}

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out,
                         std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--headless") {
            out.headless = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            out.help = true;
            continue;
        }
        static const char* const kWithValue[] = {
            "--seed", "--data-dir", "--resources", "--host-scale", "--window", "--fps",
            "--script", "--trace", "--until", "--start", "--log"};
        bool known = false;
        for (const char* name : kWithValue) known = known || option == name;
        if (!known) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        auto bad = [&](const char* what) {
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
            if (!parseFiniteNumber(value, out.hostScale) || out.hostScale <= 0)
                return bad("expected a positive number");
        } else if (option == "--window") {
            size_t x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(value.substr(0, x), 1, 8192, w) ||
                !parseInt(value.substr(x + 1), 1, 8192, h))
                return bad("expected WIDTHxHEIGHT in pixels, e.g. 1024x768");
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
            if (!parseFiniteNumber(value, out.until) || out.until < 0)
                return bad("expected game seconds, 0 or more");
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

#pragma once
// The bramblewick command line:
//   bramblewick [--headless] [--fullscreen] [--seed N] [--data-dir DIR] [--resources DIR]
//               [--host-scale F] [--window WxH] [--fps N] [--script FILE] [--trace FILE|-]
//               [--until SECONDS] [--start SCREEN] [--log debug|info|warn] [--help] [--version]

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"

namespace bw {

/// The host's vertical scale the command line takes: a phone's answer lies well within it, and
/// beyond it the screens would shrink to nothing or grow past the window.
constexpr double kMinHostScale = 0.25, kMaxHostScale = 4;

struct DesktopOptions {
    bool headless = false;
    bool hasSeed = false;
    uint64_t seed = 0;
    std::string dataDir;         ///< "" = the store's default data folder
    std::string resources;       ///< "" = Resources/ found beside the program
    double hostScale = 1.0;      ///< what the host's scale method answers on the desktop
    bool fullscreen = false;     ///< the window starts full screen
    bool hasWindowSize = false;  ///< --window given: this size, for this run only
    int windowWidth = 1024, windowHeight = 768;  ///< pixels
    int fps = 60;            ///< frames per second (headless: fixed steps of 1/fps)
    std::string scriptFile;  ///< "" = no script
    std::string traceFile;   ///< "" = no trace, "-" = standard output
    double until = -1;       ///< game seconds to stop at; < 0 = the default
    std::string start;       ///< screen class to open after launching ("" = the first)
    /// Lowest level echoed to standard error: warnings and errors unless asked (the trace
    /// records every line whatever this says).
    LogLevel logLevel = LogLevel::Warn;
    bool help = false;
    bool version = false;
};

/// Reads the arguments after the program name; false with `error` set on an unknown option,
/// a missing or malformed value.
bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out,
                         std::string& error);
/// The short usage text (after a bad command line).
std::string desktopUsage();
/// The --help text: what the program is, then every option on a line of its own.
std::string desktopHelp();
/// The program's version, as the package has it ("1.0.0"; set in CMakeLists.txt and defined
/// with the program, in DesktopRunner.cpp).
std::string desktopVersion();

}  // namespace bw

/// The scale the desktop stand-in of the host's scale method reports (--host-scale, 1.0).
double desktopHostScale();
void setDesktopHostScale(double scale);

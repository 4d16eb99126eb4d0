#pragma once
// The desktop runner as a library: run a script headless in this process and get the trace
// back as text (JSON lines, each ending in "\n"). The command-line tests use it; the tools and
// the benchmarks drive DesktopRunner directly for frame-by-frame control (prepare, launch, step,
// shutdown).
//
//   bw::DesktopOptions options;
//   options.seed = 7; options.hasSeed = true; options.dataDir = tempDir;
//   bw::HeadlessResult run = bw::runHeadless("1.0 tap 512 384\n2.0 dump\n", options);
//   // run.exitCode == 0, run.trace holds every event

#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopRunner.h"

namespace bw {

struct HeadlessResult {
    int exitCode = 0;   ///< 0 done, 1 the game did not start, 2 bad options or script, 3 a
                        ///< screenshot could not be written
    std::string error;  ///< why, when exitCode != 0 (a script error names its line)
    std::string trace;  ///< the trace, one JSON object a line
};

/// Runs `scriptText` headless (options.headless is forced on) and collects the trace.
HeadlessResult runHeadless(const std::string& scriptText, DesktopOptions options = {});
/// The same with command-line arguments ("--seed", "3", "--until", "2", ...).
HeadlessResult runHeadless(const std::string& scriptText, const std::vector<std::string>& args);

}  // namespace bw

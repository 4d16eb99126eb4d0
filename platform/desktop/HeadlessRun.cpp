#include "HeadlessRun.h"

namespace bw {

HeadlessResult runHeadless(const std::string& scriptText, DesktopOptions options) {
    HeadlessResult result;
    options.headless = true;
    DesktopRunner runner;
    if (!runner.prepare(options, scriptText, result.error)) {
        result.exitCode = 2;
        return result;
    }
    runner.setTraceOutput([&result](const std::string& line) {
        result.trace += line;
        result.trace += '\n';
    });
    if (!runner.launch(result.error)) {
        result.exitCode = 1;
        runner.shutdown();
        return result;
    }
    runner.runHeadless();
    runner.shutdown();
    if (!runner.outputFailures().empty()) {
        result.exitCode = 3;
        result.error = "cannot write " + runner.outputFailures().front();
    }
    return result;
}

HeadlessResult runHeadless(const std::string& scriptText, const std::vector<std::string>& args) {
    DesktopOptions options;
    HeadlessResult result;
    if (!parseDesktopOptions(args, options, result.error)) {
        result.exitCode = 2;
        return result;
    }
    return runHeadless(scriptText, options);
}

}  // namespace bw

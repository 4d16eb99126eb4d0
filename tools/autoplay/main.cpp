// autoplay: plays the game by itself, headless, through a number of levels.
//   autoplay [--levels N] [--seed S] [--trace FILE|-] [--data-dir DIR] [--resources DIR]
// Prints one summary line; exits 1 when a screen does not hand over within 60 game seconds
// (or the game does not start), 2 on a bad command line or resources folder, 3 when the trace
// could not be written in full.

#include <iostream>

#include "Autoplay.h"
#include "ResourceFolder.h"

int main(int argc, char** argv) {
    AutoplayOptions options;
    std::string error, folder;
    if (!parseAutoplayOptions(argc, argv, options, error)) {
        std::cerr << "autoplay: " << error << '\n' << autoplayUsage();
        return 2;
    }
    if (options.help) {
        std::cout << autoplayUsage();
        return 0;
    }
    if (!options.resources.empty() && !bw::chooseResourceFolder(options.resources, folder, error)) {
        std::cerr << "autoplay: " << error << '\n';
        return 2;
    }
    AutoplaySummary summary = Autoplay(options).run();
    if (!summary.refusal.empty()) {
        std::cerr << "autoplay: " << summary.refusal << '\n';
        return 2;
    }
    std::cout << summary.line() << '\n';
    if (!summary.failure.empty()) {
        std::cerr << "autoplay: " << summary.failure << '\n';
        return 1;
    }
    if (!summary.outputFailure.empty()) {
        std::cerr << "autoplay: " << summary.outputFailure << '\n';
        return 3;
    }
    return 0;
}

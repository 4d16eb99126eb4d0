// autoplay: plays the game by itself, headless, through a number of levels.
//   autoplay [--levels N] [--seed S] [--trace FILE|-] [--data-dir DIR]
// Prints one summary line; exits 1 when a screen does not hand over within 60 game seconds
// (or the game does not start), 2 on a bad command line.

#include <iostream>

#include "Autoplay.h"

int main(int argc, char** argv) {
    AutoplayOptions options;
    std::string error;
    if (!parseAutoplayOptions(argc, argv, options, error)) {
        std::cerr << "autoplay: " << error << '\n';
        return 2;
    }
    AutoplaySummary summary = Autoplay(options).run();
    std::cout << summary.line() << '\n';
    if (!summary.failure.empty()) {
        std::cerr << "autoplay: " << summary.failure << '\n';
        return 1;
    }
    return 0;
}

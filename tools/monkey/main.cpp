// monkey: seeded random taps, drags and back keys all over the game, headless, with the game's
// invariants checked every frame.
//   monkey [--events N] [--seed S] [--start launch|SCREEN] [--launch-share F] [--trace FILE|-]
//          [--data-dir DIR] [--resources DIR] [--inject input-off|store-type]
// Prints one summary line; exits 1 when an invariant breaks (the line after it says which, at
// which event and game second, on which screen), 2 on a bad command line or resources folder,
// 3 when the trace could not be written in full.

#include <iostream>

#include "Monkey.h"
#include "ResourceFolder.h"

int main(int argc, char** argv) {
    MonkeyOptions options;
    std::string error, folder;
    if (!parseMonkeyOptions(argc, argv, options, error)) {
        std::cerr << "monkey: " << error << '\n' << monkeyUsage();
        return 2;
    }
    if (options.help) {
        std::cout << monkeyUsage();
        return 0;
    }
    if (!options.resources.empty() && !bw::chooseResourceFolder(options.resources, folder, error)) {
        std::cerr << "monkey: " << error << '\n';
        return 2;
    }
    MonkeySummary summary = Monkey(options).run();
    if (!summary.refusal.empty()) {
        std::cerr << "monkey: " << summary.refusal << '\n';
        return 2;
    }
    std::cout << summary.line() << '\n';
    if (!summary.failure.empty()) {
        std::cerr << "monkey: invariant broken: " << summary.failure << '\n';
        return 1;
    }
    if (!summary.outputFailure.empty()) {
        std::cerr << "monkey: " << summary.outputFailure << '\n';
        return 3;
    }
    return 0;
}

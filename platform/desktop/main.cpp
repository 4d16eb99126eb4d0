// The bramblewick desktop program: a window, or headless with a script and a trace.

#include <string>
#include <vector>

#include "DesktopRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return bw::runDesktopProgram(args);
}

// Soak: the game plays itself through many levels (tools/autoplay). In the sanitizer build the
// run must end cleanly, with no leak (LeakSanitizer reports at exit and fails the run) and no
// other sanitizer report; in the optimised build the resident memory of a 200-level run must
// stay within 2 MB of an 8-level one (a leak grows it level by level).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct AutoplayRun {
    int exitCode = -1;
    std::string output;  // standard output and error
    long maxRssKb = 0;   // the run's peak resident memory
    std::string trace;
};

std::string tempFolder() {
    return bw::makeTempFolder("bw-soak");
}

// Runs tools/autoplay with `args` and reads its own resource use (not that of other children).
AutoplayRun autoplay(std::vector<std::string> args) {
    AutoplayRun run;
    const std::string folder = tempFolder();
    const std::string trace = folder + "/trace.jsonl";
    args.insert(args.begin(), BW_BINARY_DIR "/tools/autoplay");
    args.insert(args.end(), {"--trace", trace, "--data-dir", folder + "/data"});
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssKb = usage.ru_maxrss;
    std::ifstream in(trace);
    run.trace.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return run;
}

// The screen autoplay stuck on when it has no player for it at all (it never touched it): the
// autoplay has not learnt that screen yet, which is no fault of the game. "" otherwise.
std::string unplayedScreen(const AutoplayRun& run) {
    const std::string marker = " did not hand over";
    const size_t at = run.output.find(marker);
    if (at == std::string::npos) return "";
    const size_t from = run.output.rfind("autoplay: ", at);
    if (from == std::string::npos) return "";
    const std::string screen = run.output.substr(from + 10, at - from - 10);
    std::istringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"ev\":\"autoplay\",\"action\":\"") != std::string::npos &&
            line.find("\"screen\":\"" + screen + "\"") != std::string::npos)
            return "";
    }
    return screen;
}

#define SKIP_IF_AUTOPLAY_CANNOT_PLAY(run)                                                     \
    do {                                                                                      \
        const std::string unplayed = unplayedScreen(run);                                     \
        if (!unplayed.empty()) GTEST_SKIP() << "autoplay cannot play " << unplayed << " yet"; \
    } while (0)

TEST(SoakLong, TwentyFourLevelsWithoutLeakOrError) {
    AutoplayRun run = autoplay({"--levels", "24", "--seed", "8"});
    SKIP_IF_AUTOPLAY_CANNOT_PLAY(run);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 20000);
    EXPECT_NE(run.output.find("levels completed 24,"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

TEST(SoakMemory, Level200WithinTwoMegabytesOfLevel8) {
    AutoplayRun eight = autoplay({"--levels", "8", "--seed", "8"});
    SKIP_IF_AUTOPLAY_CANNOT_PLAY(eight);
    ASSERT_EQ(eight.exitCode, 0) << eight.output;
    AutoplayRun twoHundred = autoplay({"--levels", "200", "--seed", "8"});
    SKIP_IF_AUTOPLAY_CANNOT_PLAY(twoHundred);
    ASSERT_EQ(twoHundred.exitCode, 0) << twoHundred.output;
    EXPECT_NE(twoHundred.output.find("levels completed 200,"), std::string::npos);
    std::printf("[ memory   ] peak resident: 8 levels %ld kB, 200 levels %ld kB\n", eight.maxRssKb,
                twoHundred.maxRssKb);
    EXPECT_LE(twoHundred.maxRssKb - eight.maxRssKb, 2048) << "grew by more than 2 MB";
}

}  // namespace

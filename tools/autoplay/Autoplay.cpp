#include "Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "DataFolderLock.h"
#include "DesktopRunner.h"
#include "ParentalGate.h"
#include "ParseNumber.h"
#include "Script.h"
#include "ToolOptions.h"
#include "Trace.h"
#include "frame/ScreenRegistry.h"

#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "platform/TempFolder.h"
#include "scene/EventDispatcher.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {
constexpr double kStep = 1.0 / 60;
// Scenes already seen carry this name, so a new scene built where an old one stood in memory
// still counts as new.
constexpr const char* kSeenMark = "autoplay:seen";

}  // namespace

// --- Options and summary ----------------------------------------------------------------------

const char* autoplayUsage() {
    return "usage: autoplay [--levels N] [--seed S] [--trace FILE|-] [--data-dir DIR]\n"
           "                [--resources DIR] [--hand-over-limit SECONDS] [--window]\n"
           "                [--listen DIR [--patience SECONDS]] [--help]\n"
           "  --levels N          levels to play, 0 to 1000000 (default 1)\n"
           "  --seed S            random seed, a whole number (default 1)\n"
           "  --trace FILE|-      the game's trace, JSON lines\n"
           "  --data-dir DIR      the store's folder (default: a fresh one in the temporary\n"
           "                      folder, removed after; never the game's own)\n"
           "  --resources DIR     the game's assets (default: found beside the program)\n"
           "  --hand-over-limit S game seconds a screen may stay, 0 to 86400 (default 60)\n"
           "  --window            draw every frame in a window too (still in fixed steps)\n"
           "  --listen DIR        what a child hears: in a window at real time, a patient\n"
           "                      child; the mix, the music alone and the trace go to DIR\n"
           "  --patience S        with --listen, seconds waited before each move, 0 to 60\n"
           "                      (default 4.5)\n"
           "Exit codes: 0 done, 1 a screen did not hand over or the game did not start,\n"
           "2 a bad command line or no fresh data folder, 3 the trace not written in full.\n";
}

bool parseAutoplayOptions(int argc, char** argv, AutoplayOptions& out, std::string& error) {
    auto take = [&out](const std::string& arg, const std::string& v, std::string& error) {
        auto bad = [&](const std::string& what) { return bw::refuseValue(arg, v, what, error); };
        unsigned long long whole = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--window") {
            out.window = true;
        } else if (arg == "--levels") {
            if (!bw::parseWholeNumber(v, 0, kMaxLevels, whole))
                return bad("levels, 0 to " + std::to_string(kMaxLevels));
            out.levels = int(whole);
        } else if (arg == "--seed") {
            if (!bw::parseWholeNumber(v, 0, ~0ULL, whole)) return bad("a whole number");
            out.seed = whole;
        } else if (arg == "--hand-over-limit") {
            if (!bw::parseNumberInRange(v, 0, bw::kMaxGameSeconds, out.handOverLimit))
                return bad("game seconds, 0 to " + std::to_string(int(bw::kMaxGameSeconds)));
        } else if (arg == "--patience") {
            if (!bw::parseNumberInRange(v, 0, 60, out.patience)) return bad("seconds, 0 to 60");
        } else if (v.empty()) {
            return bad("a file or folder");
        } else if (arg == "--trace") {
            out.traceFile = v;
        } else if (arg == "--data-dir") {
            out.dataDir = v;
        } else if (arg == "--resources") {
            out.resources = v;
        } else if (arg == "--listen") {
            out.listenDir = v;
            out.window = true;
            // A patient child counting ten toys takes more than a minute.
            out.handOverLimit = std::max(out.handOverLimit, 600.0);
        }
        return true;
    };
    return bw::walkToolOptions(argc, argv, {"--window"},
                               {"--levels", "--seed", "--trace", "--data-dir", "--resources",
                                "--hand-over-limit", "--listen", "--patience"},
                               take, error);
}

std::string AutoplaySummary::line() const {
    char text[256];
    double rate = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    std::snprintf(text, sizeof text,
                  "autoplay: levels completed %d, scenes entered %d, game seconds %.1f, wall "
                  "seconds %.3f, game seconds per wall second %.0f",
                  levelsCompleted, scenesEntered, gameSeconds, wallSeconds, rate);
    return text;
}

// --- Run --------------------------------------------------------------------------------------

Autoplay::Autoplay(AutoplayOptions options)
    : options_(std::move(options)), choices_(options_.seed) {}

Autoplay::~Autoplay() {
    if (runner_) runner_->shutdown();
    if (!tempDataDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempDataDir_, ignored);
    }
}

AutoplaySummary Autoplay::run() {
    const auto wallStart = std::chrono::steady_clock::now();
    if (!options_.listenDir.empty() && options_.traceFile.empty())
        options_.traceFile = options_.listenDir + "/trace.jsonl";
    const std::string dataDir =
        bw::toolDataFolder(options_.dataDir, "bw-autoplay", tempDataDir_, summary_.refusal);
    if (dataDir.empty()) return summary_;

    bw::DesktopOptions desktop;
    desktop.headless = !options_.window;
    // Nobody sits at the window: the parental gate is refused at once, as it is headless,
    // instead of opening its panel over a game paused until somebody answers.
    if (options_.window) bw::setGateAnswerer([](const bw::GateQuestion&) { return std::string(); });
    desktop.hasSeed = true;
    desktop.seed = options_.seed;
    desktop.dataDir = dataDir;
    desktop.resources = options_.resources;
    desktop.until = 1e12;  // the player decides when the run ends
    desktop.logLevel = bw::LogLevel::Warn;
    runner_ = std::make_unique<bw::DesktopRunner>();
    if (!options_.traceFile.empty()) {
        traceFile_ = bw::openToolTrace(options_.traceFile, dataDir, summary_.refusal);
        if (!summary_.refusal.empty()) return summary_;
        if (!traceFile_ || !*traceFile_) {
            summary_.failure = "cannot write the trace file " + options_.traceFile;
            return summary_;
        }
        runner_->setTraceOutput([this](const std::string& line) { writeTrace(line); });
    }
    std::string error;
    if (!runner_->prepare(desktop, "", error) || !runner_->launch(error)) {
        summary_.failure = error;
        return summary_;
    }
    wallStart_ = std::chrono::steady_clock::now();
    if (!options_.listenDir.empty() && !startListening()) return summary_;

    while (summary_.failure.empty() && summary_.levelsCompleted < options_.levels) {
        noteScene();
        if (!summary_.failure.empty() || summary_.levelsCompleted >= options_.levels) break;
        bw::Layer* screen = currentScreen();
        bool ready =
            screen &&
            !dynamic_cast<bw::TransitionScene*>(bw::Director::getInstance()->getRunningScene()) &&
            bw::Director::getInstance()->getEventDispatcher()->isEnabled();
        Player player = screen ? playerFor(screen->getDescription()) : nullptr;
        if (waitingPatiently(ready && player)) {
            frame();
            continue;
        }
        if (!(ready && player && player(*this, screen))) frame();
        readySince_ = -1;
    }

    summary_.gameSeconds = gameTime();
    summary_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (runner_) {
        bw::JsonObject fields;
        fields.add("t", gameTime()).add("ev", "autoplay_summary");
        fields.add("levels", double(summary_.levelsCompleted));
        fields.add("scenes", double(summary_.scenesEntered));
        if (!summary_.failure.empty()) fields.add("failure", summary_.failure);
        if (!options_.traceFile.empty()) writeTrace(fields.str());
    }
    if (traceFile_ && !traceFile_->flush())
        summary_.outputFailure = "cannot write the trace " + options_.traceFile;
    return summary_;
}

void Autoplay::noteScene() {
    bw::Scene* running = bw::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<bw::TransitionScene*>(running))
        running = transition->getInScene();
    if (!running) return;
    if (running != scene_ || running->getName() != kSeenMark) {
        running->setName(kSeenMark);
        scene_ = running;
        previousClass_ = sceneClass_;
        bw::Layer* screen = currentScreen();
        sceneClass_ = screen ? screen->getDescription() : running->getScreenClass();
        sceneSince_ = gameTime();
        summary_.scenesEntered += 1;
        // A level ends when its board starts the next train.
        if (previousClass_ == "Board_view" && sceneClass_ == "Train_view")
            summary_.levelsCompleted += 1;
        return;
    }
    if (gameTime() - sceneSince_ > options_.handOverLimit) {
        summary_.failure = sceneClass_ + " did not hand over within " +
                           bw::formatNumber(options_.handOverLimit) + " game seconds";
    }
}

// --- Listening --------------------------------------------------------------------------------

bool Autoplay::startListening() {
    int rate = 0, channels = 0;
    const std::string& dir = options_.listenDir;
    bw::AudioBackend* backend = bw::AudioEngine::getInstance()->getBackend();
    if (!backend || !backend->tapMix(dir + "/music.raw", dir + "/mix.raw", rate, channels)) {
        summary_.failure = "no sound device to listen to, or " + dir + " cannot be written";
        return false;
    }
    std::ofstream tap(dir + "/tap.json");
    tap << "{\"rate\":" << rate << ",\"channels\":" << channels
        << ",\"t0\":" << bw::formatNumber(gameTime()) << "}\n";
    if (!tap.flush()) {
        summary_.failure = "cannot write " + dir + "/tap.json";
        return false;
    }
    clock_ = std::make_unique<std::ofstream>(dir + "/clock.tsv");
    return true;
}

void Autoplay::noteClock() {
    // The mix's own clock against game time: a busy machine may keep the game behind the sound.
    if (!clock_ || gameTime() < nextClock_) return;
    nextClock_ = gameTime() + 0.05;
    const bw::AudioBackend* backend = bw::AudioEngine::getInstance()->getBackend();
    *clock_ << bw::formatNumber(gameTime()) << '\t' << (backend ? backend->tappedFrames() : 0)
            << '\n';
}

bool Autoplay::waitingPatiently(bool ready) {
    if (options_.listenDir.empty()) return false;
    if (!ready) {
        readySince_ = -1;
        return false;
    }
    if (readySince_ < 0) readySince_ = gameTime();
    return gameTime() - readySince_ < options_.patience;
}

// --- Gestures ---------------------------------------------------------------------------------

void Autoplay::frame() {
    if (!runner_->step()) summary_.failure = "the game ended";
    if (options_.listenDir.empty()) return;
    noteClock();
    // At real time: the sound device plays the mix as the clock goes.
    const auto due = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(gameTime()));
    std::this_thread::sleep_until(due);
}

double Autoplay::gameTime() const {
    return runner_ ? runner_->time() : 0;
}

void Autoplay::post(int phase, bw::Vec2 at) {
    bw::Director* director = bw::Director::getInstance();
    director->postTouch(static_cast<bw::Director::TouchPhase>(phase), director->convertToUI(at));
    frame();
}

void Autoplay::tap(bw::Vec2 at) {
    traceAction("tap", at, at);
    bw::Scene* scene = scene_;
    post(static_cast<int>(bw::Director::TouchPhase::Began), at);
    noteScene();
    // A listening child lifts its finger even when the tap changed the screen.
    if (scene_ != scene && options_.listenDir.empty()) return;
    post(static_cast<int>(bw::Director::TouchPhase::Ended), at);
}

void Autoplay::drag(bw::Vec2 from, bw::Vec2 to, double seconds) {
    traceAction("drag", from, to);
    bw::Scene* scene = scene_;
    post(static_cast<int>(bw::Director::TouchPhase::Began), from);
    int steps = std::max(1, static_cast<int>(seconds / kStep + 0.5));
    for (int i = 1; i <= steps; ++i) {
        noteScene();
        if (scene_ != scene) return;
        float f = static_cast<float>(i) / static_cast<float>(steps);
        post(static_cast<int>(bw::Director::TouchPhase::Moved), from + (to - from) * f);
    }
    noteScene();
    if (scene_ != scene) return;
    post(static_cast<int>(bw::Director::TouchPhase::Ended), to);
}

void Autoplay::wait(double seconds) {
    int n = std::max(1, static_cast<int>(seconds / kStep + 0.5));
    for (int i = 0; i < n && summary_.failure.empty(); ++i) frame();
}

void Autoplay::goTo(const std::string& screenClass) {
    bw::Scene* scene = createScreenScene(screenClass);
    if (!scene) return;
    bw::JsonObject fields;
    fields.add("t", gameTime()).add("ev", "autoplay").add("action", "go_to");
    fields.add("screen", screenClass);
    if (!options_.traceFile.empty()) writeTrace(fields.str());
    bw::Director::getInstance()->replaceScene(scene);
    frame();
}

int Autoplay::pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(choices_);
}

bw::Layer* Autoplay::currentScreen() {
    bw::Scene* scene = bw::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<bw::TransitionScene*>(scene))
        scene = transition->getInScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<bw::Layer*>(scene->getChildren().front());
}

// --- Trace ------------------------------------------------------------------------------------

void Autoplay::writeTrace(const std::string& line) {
    if (traceFile_) *traceFile_ << line << '\n';
}

void Autoplay::traceAction(const char* action, bw::Vec2 a, bw::Vec2 b) {
    if (options_.traceFile.empty()) return;
    bw::JsonObject fields;
    fields.add("t", gameTime()).add("ev", "autoplay").add("action", action);
    fields.add("screen", sceneClass_).add("x", a.x).add("y", a.y);
    if (a != b) fields.add("x2", b.x).add("y2", b.y);
    writeTrace(fields.str());
}

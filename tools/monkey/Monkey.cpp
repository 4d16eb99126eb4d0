#include "Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "DataFolderLock.h"
#include "DesktopRunner.h"
#include "ParseNumber.h"
#include "ToolOptions.h"
#include "Trace.h"
#include "frame/ScreenRegistry.h"

#include "core/Director.h"
#include "core/Transition.h"
#include "platform/TempFolder.h"
#include "scene/EventDispatcher.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/KeyValueStore.h"

namespace {

// How the monkey spends its events (cumulative shares of a draw in [0, 1)).
constexpr double kTapTarget = 0.60;  // a button, an item, a toy of the screen
constexpr double kTapAnywhere = 0.70;
constexpr double kTapSameFrame = 0.74;  // down and up in one frame
constexpr double kDrag = 0.92;          // from an item to anywhere or to another item
constexpr double kBack = 0.98;          // the back key; the rest: a long pause with no input

// Weights of what is touched: buttons most, the pictures of the screen less, pictures that
// cover most of the canvas (backgrounds) least.
constexpr double kMenuItemWeight = 4;
constexpr double kDisabledItemWeight = 0.5;
constexpr double kSpriteWeight = 1;
constexpr double kBackdropWeight = 0.15;

bw::Scene* sceneBeingPlayed() {
    bw::Scene* scene = bw::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<bw::TransitionScene*>(scene))
        scene = transition->getInScene();
    return scene;
}

bw::Rect intersection(const bw::Rect& a, const bw::Rect& b) {
    const float x1 = std::max(a.origin.x, b.origin.x);
    const float y1 = std::max(a.origin.y, b.origin.y);
    const float x2 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y2 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x2 <= x1 || y2 <= y1) return bw::Rect(0, 0, 0, 0);
    return bw::Rect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

// --- Options and summary ------------------------------------------------------------------------

const char* monkeyUsage() {
    return "usage: monkey [--events N] [--seed S] [--start launch|SCREEN] [--launch-share F]\n"
           "              [--trace FILE|-] [--data-dir DIR] [--resources DIR]\n"
           "              [--inject input-off|store-type] [--help]\n"
           "  --events N          gestures to make, 0 to 1000000000 (default 10000)\n"
           "  --seed S            random seed, a whole number (default 1)\n"
           "  --start launch|SCREEN  play only from the launch, or on one screen\n"
           "  --launch-share F    share of the events played from the launch, 0 to 1 (0.5)\n"
           "  --trace FILE|-      one JSON line a gesture\n"
           "  --data-dir DIR      the store's folder (default: a fresh one in the temporary\n"
           "                      folder, removed after; never the game's own)\n"
           "  --resources DIR     the game's assets (default: found beside the program)\n"
           "  --inject FAULT      break the game on purpose, to check the checks\n"
           "Exit codes: 0 every invariant held, 1 one broke (the line after the summary says\n"
           "which), 2 a bad command line or no fresh data folder, 3 the trace not written in\n"
           "full.\n";
}

bool parseMonkeyOptions(int argc, char** argv, MonkeyOptions& out, std::string& error) {
    auto take = [&out](const std::string& arg, const std::string& v, std::string& error) {
        auto bad = [&](const std::string& what) { return bw::refuseValue(arg, v, what, error); };
        unsigned long long whole = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--events") {
            if (!bw::parseWholeNumber(v, 0, kMaxEvents, whole))
                return bad("events, 0 to " + std::to_string(kMaxEvents));
            out.events = long(whole);
        } else if (arg == "--seed") {
            if (!bw::parseWholeNumber(v, 0, ~0ULL, whole)) return bad("a whole number");
            out.seed = whole;
        } else if (arg == "--launch-share") {
            if (!bw::parseNumberInRange(v, 0, 1, out.launchShare)) return bad("a share, 0 to 1");
        } else if (v.empty()) {
            return bad("a value");
        } else if (arg == "--start") {
            out.start = v;
        } else if (arg == "--trace") {
            out.traceFile = v;
        } else if (arg == "--data-dir") {
            out.dataDir = v;
        } else if (arg == "--resources") {
            out.resources = v;
        } else if (arg == "--inject") {
            out.inject = v;
            if (out.inject != "input-off" && out.inject != "store-type")
                return bad("input-off or store-type");
        }
        return true;
    };
    return bw::walkToolOptions(argc, argv, {},
                               {"--events", "--seed", "--start", "--trace", "--data-dir",
                                "--inject", "--launch-share", "--resources"},
                               take, error);
}

std::string MonkeySummary::line() const {
    std::string names;
    for (const std::string& s : screens) names += (names.empty() ? "" : ",") + s;
    char text[512];
    std::snprintf(text, sizeof text,
                  "monkey: events %ld, frames %ld, game seconds %.1f, wall seconds %.2f, "
                  "launches %d, store checks %ld, screens %zu (",
                  events, frames, gameSeconds, wallSeconds, launches, storeChecks, screens.size());
    return text + names + ")";
}

// --- Run ----------------------------------------------------------------------------------------

Monkey::Monkey(MonkeyOptions options) : options_(std::move(options)), random_(options_.seed) {}

Monkey::~Monkey() {
    if (runner_) runner_->shutdown();
    if (!tempDataDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempDataDir_, ignored);
    }
}

bool Monkey::launch() {
    bw::DesktopOptions desktop;
    desktop.headless = true;
    desktop.hasSeed = true;
    desktop.seed = options_.seed + static_cast<uint64_t>(summary_.launches);
    desktop.dataDir = dataDir_;
    desktop.resources = options_.resources;
    desktop.until = 1e12;  // the monkey decides when the run ends
    desktop.logLevel = bw::LogLevel::Warn;
    runner_ = std::make_unique<bw::DesktopRunner>();
    std::string error;
    if (!runner_->prepare(desktop, "", error) || !runner_->launch(error)) {
        fail("the game did not start: " + error);
        return false;
    }
    summary_.launches += 1;
    bw::KeyValueStore::getInstance()->setObserver(
        [this](const char*, const std::string&, const std::string&) { storeDirty_ = true; });
    store_.setFile(dataDir_ + "/store.sqlite");
    storeDirty_ = true;
    inputOffSince_ = -1;
    return true;
}

MonkeySummary Monkey::run() {
    const auto wallStart = std::chrono::steady_clock::now();
    dataDir_ = bw::toolDataFolder(options_.dataDir, "bw-monkey", tempDataDir_, summary_.refusal);
    if (dataDir_.empty()) return summary_;
    if (!options_.traceFile.empty()) {
        traceFile_ = bw::openToolTrace(options_.traceFile, dataDir_, summary_.refusal);
        if (!summary_.refusal.empty()) return summary_;
    }
    if (!options_.traceFile.empty() && (!traceFile_ || !*traceFile_))
        fail("cannot write the trace file " + options_.traceFile);
    if (!failed() && launch()) {
        // Faults to inject land a third of the way in, in game time, a little after launch.
        if (!options_.inject.empty()) injectAt_ = 5;
        std::vector<std::string> segments;  // "" = from the launch
        if (options_.start.empty()) {
            segments.push_back("");
            for (const std::string& name : registeredScreens()) segments.push_back(name);
        } else {
            segments.push_back(options_.start == "launch" ? "" : options_.start);
        }
        long left = options_.events;
        for (size_t i = 0; i < segments.size() && !failed(); ++i) {
            long share = left;
            if (segments.size() > 1 && i + 1 < segments.size()) {
                share = i == 0 ? static_cast<long>(options_.events * options_.launchShare)
                               : static_cast<long>(
                                     (options_.events - options_.events * options_.launchShare) /
                                     double(segments.size() - 1));
            }
            share = std::min(share, left);
            left -= share;
            if (!segments[i].empty()) {
                bw::Scene* scene = createScreenScene(segments[i]);
                if (!scene) {
                    fail("no screen is registered as " + segments[i]);
                    break;
                }
                bw::Director::getInstance()->replaceScene(scene);
                frame();
                // The screen before may have switched input off and been destroyed before its
                // timer switched it on again; a screen started here starts as at a launch.
                bw::Director::getInstance()->getEventDispatcher()->setEnabled(true);
            }
            playSegment(share);
        }
    }
    summary_.gameSeconds = clockBase_ + (runner_ ? runner_->time() : 0);
    summary_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (traceFile_ && !traceFile_->flush())
        summary_.outputFailure = "cannot write the trace " + options_.traceFile;
    return summary_;
}

void Monkey::playSegment(long events) {
    for (long i = 0; i < events && !failed(); ++i) {
        gesture();
        summary_.events += 1;
        // Mostly a short pause; now and then long enough for timers, rewards and hand-overs.
        const double r = std::uniform_real_distribution<double>(0, 1)(random_);
        int pause = r < 0.7    ? std::uniform_int_distribution<int>(1, 10)(random_)
                    : r < 0.95 ? std::uniform_int_distribution<int>(10, 60)(random_)
                               : std::uniform_int_distribution<int>(60, 300)(random_);
        wait(pause);
    }
}

// --- One frame and its checks -------------------------------------------------------------------

void Monkey::frame() {
    if (failed()) return;
    if (!runner_->step()) {
        // The game ended (the back key at home): start it again on the same store.
        clockBase_ += runner_->time();
        runner_->shutdown();
        runner_.reset();
        if (!launch()) return;
    }
    summary_.frames += 1;
    check();
}

void Monkey::check() {
    bw::Director* director = bw::Director::getInstance();
    const double now = clockBase_ + runner_->time();
    if (!director->getRunningScene()) return fail("no scene is running");
    summary_.screens.insert(screenNow());

    if (injectAt_ >= 0 && now >= injectAt_) {
        if (options_.inject == "input-off") director->getEventDispatcher()->setEnabled(false);
        if (options_.inject == "store-type") {
            bw::KeyValueStore::getInstance()->setStringForKey("level_open", "three");
            injectAt_ = -1;
        }
    }

    if (director->getEventDispatcher()->isEnabled()) {
        inputOffSince_ = -1;
    } else if (inputOffSince_ < 0) {
        inputOffSince_ = now;
    } else if (now - inputOffSince_ > options_.inputOffLimit + 1e-9) {
        char why[160];
        std::snprintf(why, sizeof why, "input has been off for more than %g game seconds",
                      options_.inputOffLimit);
        return fail(why);
    }

    if (storeDirty_) {
        storeDirty_ = false;
        summary_.storeChecks += 1;
        const std::string wrong = store_.check();
        if (!wrong.empty()) return fail(wrong);
    }
}

void Monkey::fail(const std::string& why) {
    if (failed()) return;
    char where[160];
    std::snprintf(where, sizeof where, "event %ld, game second %.2f, on %s: ", summary_.events,
                  clockBase_ + (runner_ ? runner_->time() : 0),
                  runner_ ? screenNow().c_str() : "(none)");
    summary_.failure = where + why;
}

std::string Monkey::screenNow() const {
    bw::Scene* scene = sceneBeingPlayed();
    if (!scene) return "(none)";
    if (!scene->getChildren().empty()) return scene->getChildren().front()->getDescription();
    return scene->getScreenClass();
}

// --- Gestures -----------------------------------------------------------------------------------

void Monkey::post(int phase, bw::Vec2 at) {
    bw::Director* director = bw::Director::getInstance();
    director->postTouch(static_cast<bw::Director::TouchPhase>(phase), director->convertToUI(at));
}

void Monkey::wait(int frames) {
    for (int i = 0; i < frames && !failed(); ++i) frame();
}

void Monkey::gesture() {
    using Phase = bw::Director::TouchPhase;
    const std::vector<Target> all = targets();
    const double r = std::uniform_real_distribution<double>(0, 1)(random_);
    const Target* target = pickTarget(all);
    if (r < kTapTarget || r < kTapAnywhere) {
        bw::Vec2 at = r < kTapTarget && target ? pointIn(target->box) : anywhere();
        trace("tap", at, at);
        post(int(Phase::Began), at);
        frame();
        post(int(Phase::Ended), at);
        frame();
    } else if (r < kTapSameFrame) {
        bw::Vec2 at = target ? pointIn(target->box) : anywhere();
        trace("quick_tap", at, at);
        post(int(Phase::Began), at);
        post(int(Phase::Ended), at);
        frame();
    } else if (r < kDrag) {
        bw::Vec2 from = target ? pointIn(target->box) : anywhere();
        const Target* other = pickTarget(all);
        bw::Vec2 to = other && random_() % 5 < 2 ? pointIn(other->box) : anywhere();
        const int steps = std::uniform_int_distribution<int>(1, 45)(random_);
        trace("drag", from, to);
        post(int(Phase::Began), from);
        frame();
        for (int i = 1; i <= steps && !failed(); ++i) {
            post(int(Phase::Moved), from + (to - from) * (float(i) / float(steps)));
            frame();
        }
        post(int(Phase::Ended), to);
        frame();
    } else if (r < kBack) {
        trace("back", bw::Vec2(), bw::Vec2());
        bw::Director::getInstance()->postKey(bw::kKeyBack, true);
        bw::Director::getInstance()->postKey(bw::kKeyBack, false);
        frame();
    } else {
        trace("pause", bw::Vec2(), bw::Vec2());
        wait(std::uniform_int_distribution<int>(60, 240)(random_));
    }
}

bw::Vec2 Monkey::pointIn(const bw::Rect& box) {
    std::uniform_real_distribution<float> u(0, 1);
    return bw::Vec2(box.origin.x + u(random_) * box.size.width,
                    box.origin.y + u(random_) * box.size.height);
}

bw::Vec2 Monkey::anywhere() {
    const bw::Size canvas = bw::Director::getInstance()->getWinSize();
    return pointIn(bw::Rect(0, 0, canvas.width, canvas.height));
}

// Visible sprites and menu items of the scene being played, with their boxes on the canvas.
std::vector<Monkey::Target> Monkey::targets() const {
    std::vector<Target> out;
    bw::Scene* scene = sceneBeingPlayed();
    if (!scene) return out;
    const bw::Size size = bw::Director::getInstance()->getWinSize();
    const bw::Rect canvas(0, 0, size.width, size.height);
    const double canvasArea = double(size.width) * size.height;
    std::vector<bw::Node*> stack{scene};
    while (!stack.empty()) {
        bw::Node* node = stack.back();
        stack.pop_back();
        if (!node->isVisible()) continue;  // nor anything under it
        for (bw::Node* child : node->getChildren()) stack.push_back(child);
        double weight = 0;
        if (auto* item = dynamic_cast<bw::MenuItem*>(node)) {
            weight = item->isEnabled() ? kMenuItemWeight : kDisabledItemWeight;
        } else if (dynamic_cast<bw::Sprite*>(node)) {
            weight = kSpriteWeight;
        }
        if (weight == 0) continue;
        const bw::Rect box = intersection(node->getBoundingBoxOnCanvas(), canvas);
        const double area = double(box.size.width) * box.size.height;
        if (area < 4) continue;
        if (area > 0.5 * canvasArea && weight == kSpriteWeight) weight = kBackdropWeight;
        out.push_back({box, weight});
    }
    return out;
}

const Monkey::Target* Monkey::pickTarget(const std::vector<Target>& all) {
    double total = 0;
    for (const Target& t : all) total += t.weight;
    if (total <= 0) return nullptr;
    double at = std::uniform_real_distribution<double>(0, total)(random_);
    for (const Target& t : all) {
        at -= t.weight;
        if (at <= 0) return &t;
    }
    return &all.back();
}

void Monkey::trace(const char* action, bw::Vec2 a, bw::Vec2 b) {
    if (options_.traceFile.empty()) return;
    bw::JsonObject fields;
    fields.add("t", clockBase_ + runner_->time())
        .add("ev", "monkey")
        .add("n", double(summary_.events));
    fields.add("action", action).add("screen", screenNow());
    fields.add("input", bw::Director::getInstance()->getEventDispatcher()->isEnabled());
    if (a != b || std::string(action) == "tap" || std::string(action) == "quick_tap")
        fields.add("x", a.x).add("y", a.y);
    if (a != b) fields.add("x2", b.x).add("y2", b.y);
    if (traceFile_) *traceFile_ << fields.str() << '\n';
}

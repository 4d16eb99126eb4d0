#include "GameHarness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "DesktopHost.h"
#include "app/AppEntry.h"
#include "app/Globals.h"
#include "frame/ScreenRegistry.h"

#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "core/Application.h"
#include "core/CanvasView.h"
#include "core/Transition.h"
#include "platform/DeviceLocale.h"
#include "platform/FileUtils.h"
#include "platform/TempFolder.h"
#include "platform/sdl/SdlFileSource.h"
#include "platform/sdl/SdlLocale.h"
#include "storage/KeyValueStore.h"

// --- Recording host ---------------------------------------------------------------------------

RecordingHostBridge::RecordingHostBridge() {
    addDesktopHostMethods(*this, nullptr, [this] { return scale; });
}

bw::HostMethod RecordingHostBridge::getStaticMethodInfo(const char* classPath, const char* name,
                                                        const char* signature) {
    bw::HostMethod method = DesktopHostBridge::getStaticMethodInfo(classPath, name, signature);
    records.push_back({method.className, method.name, method.signature, method.found, false, 0});
    return method;
}

void RecordingHostBridge::markCalled(const bw::HostMethod& method, int64_t argument) {
    // The call belongs to the latest lookup of the same method.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->method == method.name && it->signature == method.signature) {
            it->called = method.found;
            it->argument = argument;
            return;
        }
    }
}

void RecordingHostBridge::callStaticVoid(const bw::HostMethod& method) {
    markCalled(method);
    DesktopHostBridge::callStaticVoid(method);
}

float RecordingHostBridge::callStaticFloat(const bw::HostMethod& method) {
    markCalled(method);
    return DesktopHostBridge::callStaticFloat(method);
}

void RecordingHostBridge::callStaticVoidLong(const bw::HostMethod& method, int64_t argument) {
    markCalled(method, argument);
    DesktopHostBridge::callStaticVoidLong(method, argument);
}

int RecordingHostBridge::callCount(const std::string& method) const {
    int n = 0;
    for (const auto& r : records) n += (r.method == method && r.called) ? 1 : 0;
    return n;
}

int RecordingHostBridge::lookupCount(const std::string& method) const {
    int n = 0;
    for (const auto& r : records) n += r.method == method ? 1 : 0;
    return n;
}

std::vector<std::string> RecordingHostBridge::calledMethods() const {
    std::vector<std::string> names;
    for (const auto& r : records)
        if (r.called) names.push_back(r.method);
    return names;
}

// --- Harness ----------------------------------------------------------------------------------

namespace {

std::string screenClassOf(bw::Scene* scene) {
    if (auto* transition = dynamic_cast<bw::TransitionScene*>(scene))
        scene = transition->getInScene();
    return scene ? scene->getScreenClass() : std::string();
}
}  // namespace

GameHarness::GameHarness(uint64_t seed) {
    bw::Director* director = bw::Director::getInstance();
    director->reset();
    resetGlobals();
    savedActivityClass_ = AppActivityClassName;
    bw::seedRandom(seed);

    sinkId_ = bw::addLogSink([this](const bw::LogLine& line) { lines_.push_back(line); });
    bw::setLogEcho(bw::LogLevel::Warn);

    // The volumes live in the facade: start each game from the engine's defaults.
    bw::AudioEngine* engine = bw::AudioEngine::getInstance();
    engine->setBackend(nullptr);
    engine->setBackgroundMusicVolume(1.0f);
    engine->setEffectsVolume(1.0f);
    auto audio = std::make_unique<bw::RecordingAudioBackend>();
    audio_ = audio.get();
    engine->setBackend(std::move(audio));

    auto host = std::make_unique<RecordingHostBridge>();
    host_ = host.get();
    bw::setHostBridge(std::move(host));

    dataFolder_ = bw::makeTempFolder("bw-game");
    bw::KeyValueStore::getInstance()->open(dataFolder_);
    // The game reads its files through SDL, as on the phone.
    bw::FileUtils::getInstance()->setFileSource(bw::createSdlFileSource());
    bw::FileUtils::getInstance()->setResourceRoot(BW_SOURCE_DIR "/Resources");
    bw::FileUtils::getInstance()->setWritablePath(dataFolder_);
    // The device's languages through SDL, as the game's platform start-up installs them.
    bw::setLocaleSource(bw::sdlPreferredLocales);

    director->setSceneObserver(
        [this](bw::Scene* scene, const std::string& transition, float duration) {
            scenes_.push_back({screenClassOf(scene), transition, duration});
        });
    if (bw::CanvasView* view = director->getCanvasView()) view->setFrameSize(1024, 768);
}

GameHarness::~GameHarness() {
    bw::Director* director = bw::Director::getInstance();
    director->reset();
    director->setSceneObserver(nullptr);
    // Still running: the effects of an ended game are the next game's business no more.
    bw::AudioEngine::getInstance()->setBackend(nullptr);
    bw::setHostBridge(nullptr);
    AppActivityClassName = savedActivityClass_;
    resetGlobals();
    bw::useSystemRandom();
    bw::removeLogSink(sinkId_);
    bw::setLogEcho(bw::LogLevel::Debug);
    bw::KeyValueStore::getInstance()->close();
    bw::FileUtils::getInstance()->setFileSource(nullptr);
    bw::setLocaleSource(nullptr);
    if (!dataFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }
}

void GameHarness::launch() {
    bramblewick_app_init(nullptr);
    bw::Application* app = bw::Application::getInstance();
    app->initSurfaceAttrs();
    app->applicationDidFinishLaunching();
    if (bw::CanvasView* view = bw::Director::getInstance()->getCanvasView())
        view->setFrameSize(1024, 768);
}

bool GameHarness::startScreen(const std::string& className) {
    launch();
    return runScene([&className] { return createScreenScene(className); });
}

bool GameHarness::runScene(const std::function<bw::Scene*()>& makeScene) {
    bw::Director* director = bw::Director::getInstance();
    // The first screen is dropped before its first frame, the way the desktop program's
    // --start does it: it never ticks.
    director->reset();
    bw::Scene* scene = makeScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameHarness::frames(int n) {
    bw::Director* director = bw::Director::getInstance();
    for (int i = 0; i < n; ++i) {
        director->mainLoop(static_cast<float>(kFrame));
        clock_ += kFrame;
    }
}

void GameHarness::advance(double seconds) {
    long n = std::lround(seconds / kFrame);
    frames(n < 1 ? 1 : static_cast<int>(n));
}

bool GameHarness::waitForScreen(const std::string& className, double maxSeconds) {
    long limit = std::lround(maxSeconds / kFrame);
    for (long i = 0; i <= limit; ++i) {
        if (!inTransition() && screenClass() == className) return true;
        if (i < limit) frames(1);
    }
    return false;
}

bw::Vec2 GameHarness::toView(float x, float y) {
    return bw::Director::getInstance()->convertToUI(bw::Vec2(x, y));
}

void GameHarness::post(bw::Director::TouchPhase phase, float x, float y) {
    bw::Director::getInstance()->postTouch(phase, toView(x, y));
    frames(1);
}

void GameHarness::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void GameHarness::down(float x, float y) {
    post(bw::Director::TouchPhase::Began, x, y);
}
void GameHarness::move(float x, float y) {
    post(bw::Director::TouchPhase::Moved, x, y);
}
void GameHarness::up(float x, float y) {
    post(bw::Director::TouchPhase::Ended, x, y);
}

void GameHarness::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(x1, y1);
    long steps = std::lround(seconds / kFrame);
    if (steps < 1) steps = 1;
    for (long i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    up(x2, y2);
}

void GameHarness::key(bw::KeyCode code) {
    bw::Director* director = bw::Director::getInstance();
    director->postKey(code, true);
    director->postKey(code, false);
    frames(1);
}

void GameHarness::background() {
    bw::Application::getInstance()->applicationDidEnterBackground();
}

void GameHarness::foreground() {
    bw::Application::getInstance()->applicationWillEnterForeground();
}

std::vector<std::string> GameHarness::logTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : lines_)
        if (line.channel != bw::LogChannel::Stdout) texts.push_back(line.text);
    return texts;
}

int GameHarness::countLog(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines_)
        n += (line.channel != bw::LogChannel::Stdout && line.text == text) ? 1 : 0;
    return n;
}

int GameHarness::countLogContaining(const std::string& part) const {
    int n = 0;
    for (const auto& line : lines_)
        n += (line.channel != bw::LogChannel::Stdout && line.text.find(part) != std::string::npos)
                 ? 1
                 : 0;
    return n;
}

bw::Scene* GameHarness::runningScene() const {
    return bw::Director::getInstance()->getRunningScene();
}

bw::Scene* GameHarness::currentScene() const {
    bw::Scene* scene = runningScene();
    if (auto* transition = dynamic_cast<bw::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

std::string GameHarness::screenClass() const {
    bw::Scene* scene = currentScene();
    return scene ? scene->getScreenClass() : std::string();
}

bool GameHarness::inTransition() const {
    return dynamic_cast<bw::TransitionScene*>(runningScene()) != nullptr;
}

bool GameHarness::inputEnabled() const {
    return bw::Director::getInstance()->getEventDispatcher()->isEnabled();
}

// --- Stand-in screens -------------------------------------------------------------------------

bool StandInScreen::init() {
    if (!initFrame()) return false;
    bw::log("stand-in %s built", className().c_str());
    addTouchListener();
    enableKeyInput();
    return true;
}

namespace {
// A scene factory is a plain function, so each stand-in name gets a slot of its own.
constexpr int kStandInSlots = 32;
std::string standInNames[kStandInSlots];
int standInsUsed = 0;

template <int Slot>
bw::Scene* standInFactory() {
    auto* layer = new (std::nothrow) StandInScreen(standInNames[Slot].c_str());
    if (!layer) return nullptr;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return ScreenFrame::wrapInScene(layer);
}

template <int... Slots>
constexpr SceneFactory factoryAt(int slot, std::integer_sequence<int, Slots...>) {
    constexpr SceneFactory factories[] = {&standInFactory<Slots>...};
    return factories[slot];
}
}  // namespace

bool registerStandInScreen(const std::string& className) {
    for (int i = 0; i < standInsUsed; ++i)
        if (standInNames[i] == className) return true;
    if (isScreenRegistered(className) || standInsUsed == kStandInSlots) return false;
    int slot = standInsUsed++;
    standInNames[slot] = className;
    registerScreen(standInNames[slot].c_str(),
                   factoryAt(slot, std::make_integer_sequence<int, kStandInSlots>()));
    return true;
}

std::string storedToy(int wagon) {
    return bw::KeyValueStore::getInstance()->getStringForKey(
        stored_key::image_toy_no(wagon).c_str());
}

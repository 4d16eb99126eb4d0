#include "app/AppDelegate.h"

#include "app/Globals.h"
#include "menus/Loading_Screen.h"

#include "audio/AudioEngine.h"
#include "core/CanvasView.h"
#include "core/Director.h"

namespace {
constexpr const char* kMusic = "Kidtune.mp3";
constexpr float kMusicVolume = 0.5f;
constexpr float kEffectsVolume = 1.0f;
}  // namespace

AppDelegate::~AppDelegate() = default;

void AppDelegate::initSurfaceAttrs() {
    bw::SurfaceAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    bw::CanvasView::setSurfaceAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    bw::Director* director = bw::Director::getInstance();
    bw::CanvasView* view = director->getCanvasView();
    if (!view) {
        view = bw::CanvasView::create("Bramblewick");
        director->setCanvasView(view);
    }
    view->setDesignResolutionSize(bw::kDesignCanvas.width, bw::kDesignCanvas.height,
                                  bw::ResolutionPolicy::ExactFit);

    bw::AudioEngine* audio = bw::AudioEngine::getInstance();
    audio->playBackgroundMusic(kMusic, true);
    audio->setBackgroundMusicVolume(kMusicVolume);
    audio->setEffectsVolume(kEffectsVolume);

    // The board keeps its toys between runs: count them before any screen reads the count.
    restoreBoardCount();

    director->runWithScene(Loading_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    bw::Director::getInstance()->stopAnimation();
    bw::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    bw::Director::getInstance()->startAnimation();
    if (is_music_on) bw::AudioEngine::getInstance()->resumeBackgroundMusic();
}

#include "DesktopHost.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "ParentalGate.h"
#include "SdlInput.h"

#include "base/Log.h"
#include "core/Director.h"
#include "platform/DesktopHostBridge.h"

namespace {

/// A host method that only says what a phone would do. A gated one leaves the game (the store
/// page, the share sheet, the more-games page), so a grown-up answers the parental gate first
/// (ParentalGate.h). The advertisements are not gated here: the desktop shows none, and the game
/// calls them on its own (the board's build, every back key of a play screen), expecting them
/// to return at once; a question in a message box would stop the game each time for nothing.
/// A full-screen one is paced as on the phone, where the game's two or three requests of one
/// back key come to at most one honoured per 30 s.
struct PhoneStandIn {
    const char* method;
    const char* onPhone;
    bool gated;
    bool fullScreen = false;
};

constexpr uint64_t kFullScreenAdIntervalMs = 30000;

/// At most one full-screen request honoured per kFullScreenAdIntervalMs, as on the phone.
class FullScreenAdPacer {
public:
    explicit FullScreenAdPacer(std::function<uint64_t()> millis) : millis_(std::move(millis)) {}
    bool tryRequest() {
        const uint64_t now = millis_();
        if (honouredOnce_ && now - lastHonoured_ < kFullScreenAdIntervalMs) return false;
        honouredOnce_ = true;
        lastHonoured_ = now;
        return true;
    }

private:
    std::function<uint64_t()> millis_;
    bool honouredOnce_ = false;
    uint64_t lastHonoured_ = 0;
};

uint64_t steadyMillis() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

constexpr PhoneStandIn kPhoneStandIns[] = {
    {"rateUs", "would open the store page of the game to rate it", true},
    {"shareApp", "would open the share sheet with a link to the game", true},
    {"shareTwitter", "would open the share sheet with a link to the game", true},
    {"shareFb", "would open the share sheet with a link to the game", true},
    {"moreGames", "would open the more-games page", true},
    {"showAd", "would show the banner advertisement", false},
    {"hideAd", "would hide the banner advertisement", false},
    {"showFullAd", "would show a full-screen advertisement", false, true},
    {"Prealod_fullad", "would preload a full-screen advertisement", false},
    {"AppLovin_FullAd", "would show a full-screen advertisement", false, true},
    {"displayVideoAds", "would show a video advertisement", false},
    {"showChartboost_FULLAD", "would show a full-screen advertisement", false, true},
    {"showChartboost_MOREAPP", "would show the more-apps page", true},
    {"showChartboost_VIDEOADD", "would show a rewarded video", false},
    {"Adcolony_V4V_Video", "would show a rewarded video", false},
    {"APPNEXT_VIDEO_AD", "would show a video advertisement", false},
};

/// Host methods with nothing to show on the desktop: they return at once.
constexpr const char* kSilentStandIns[] = {
    "isDataConnection",
    "game_desc",
    "playphone_showLederBoard",
    "playphone_submitscore",
    "viewBoard",
    "showLeaderBoard",
    "isSignedIn",
    "gameServicesSignIn",
    "gameServicesSignOut",
    "unlockAchievement",
    "incrementAchievement",
    "showAchievements",
    "showLeaderboard",
};

constexpr const char* kExitQuestion = "Leave the game?";

std::function<LeaveAnswer(SDL_Window*)>& leaveQuestion() {
    static std::function<LeaveAnswer(SDL_Window*)> question;
    return question;
}

LeaveAnswer askInMessageBox(SDL_Window* window) {
    // Both keys answer "No": a child who presses Escape and then Enter stays in the game; only
    // a click on "Yes" leaves.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0,
         "No"},
        {0, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "Bramblewick";
    box.message = kExitQuestion;
    box.numbuttons = 2;
    box.buttons = buttons;
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        bw::platformLog(bw::LogLevel::Warn, "host", "exit dialog could not be shown: %s",
                        SDL_GetError());
        return LeaveAnswer::NotAsked;
    }
    return answer == 1 ? LeaveAnswer::Leave : LeaveAnswer::Stay;
}

}  // namespace

namespace {

struct LeaveQuestionAnswered {
    bool ever = false;
    unsigned at = 0;  ///< the clock's milliseconds
    std::function<unsigned()> clock;
};

LeaveQuestionAnswered& answered() {
    static LeaveQuestionAnswered a;
    return a;
}

unsigned leaveQuestionTicks() {
    return answered().clock ? answered().clock() : unsigned(SDL_GetTicks());
}

int SDLCALL dropCloseRequests(void*, SDL_Event* event) {
    return !(event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

LeaveAnswer askToLeave(SDL_Window* window) {
    LeaveAnswer answer = leaveQuestion() ? leaveQuestion()(window) : askInMessageBox(window);
    // Clicks on the close button made while the question was open are that same request; X11
    // hands them to SDL only now, after the dialog, as new events with new times. They come two
    // ways, and each guard covers one (either alone asks twice where the other would not):
    // - those already waiting for the game are read and dropped here, at once. This needs no
    //   clock: however long the next frame takes to read its events (a loaded machine), they
    //   are gone.
    // - one still on its way from the window manager when they are read here comes in during
    //   the next frames: closeRequestEchoesLeaveQuestion takes a close request within
    //   kCloseEchoMs of the answer for the same one.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_PumpEvents();
        SDL_FilterEvents(dropCloseRequests, nullptr);
    }
    answered().ever = true;
    answered().at = leaveQuestionTicks();
    bw::platformLog(bw::LogLevel::Info, "host", "\"%s\" answered %s", kExitQuestion,
                    answer == LeaveAnswer::Leave  ? "yes"
                    : answer == LeaveAnswer::Stay ? "no"
                                                  : "by nobody: no dialog could be shown");
    return answer;
}

void askBeforeClosing(bw::WindowState& state) {
    if (closeRequestEchoesLeaveQuestion()) return;
    if (askToLeave(state.window) != LeaveAnswer::Stay) state.quit = true;
}

bool closeRequestEchoesLeaveQuestion() {
    return answered().ever && leaveQuestionTicks() - answered().at < kCloseEchoMs;
}

void setLeaveQuestion(std::function<LeaveAnswer(SDL_Window*)> question) {
    leaveQuestion() = std::move(question);
}

void setLeaveQuestionClock(std::function<unsigned()> ticks) {
    answered().clock = std::move(ticks);
    answered().ever = false;  // the last answer's time was read on the other clock
}

// Stands in where the desktop program's options are not linked (a strong definition wins).
__attribute__((weak)) double desktopHostScale() {
    return 1.0;
}

void addDesktopHostMethods(bw::DesktopHostBridge& bridge, SDL_Window* window,
                           std::function<float()> scale, std::function<uint64_t()> millis) {
    // A new launch: its window has answered nothing yet. The last launch's answer is no echo of
    // anything here, and SDL's clock, started again with SDL, may read its very time.
    answered().ever = false;
    bridge.addFloat("getScaleLevel", "()F", [scale] { return scale ? scale() : 1.0f; });

    bridge.addVoid("extiDialog", "()V", [window] {
        if (!window) {
            bw::platformLog(bw::LogLevel::Info, "host", "extiDialog: a phone would ask \"%s\"",
                            kExitQuestion);
            return;
        }
        // The back key stays on the screen when no dialog can be shown: the child goes on.
        if (askToLeave(window) == LeaveAnswer::Leave) bw::Director::getInstance()->end();
    });

    if (!millis) millis = steadyMillis;
    auto fullScreenAds = std::make_shared<FullScreenAdPacer>(millis);
    // One gate for every button behind it: a wrong answer shuts them all for 30 s.
    auto gateLock = std::make_shared<bw::GateLock>(millis);
    for (const PhoneStandIn& standIn : kPhoneStandIns) {
        bridge.addVoid(standIn.method, "()V", [standIn, fullScreenAds, gateLock] {
            if (standIn.fullScreen && !fullScreenAds->tryRequest()) {
                bw::platformLog(bw::LogLevel::Info, "host",
                                "%s: none, a phone shows one full-screen advertisement in "
                                "30 s at most",
                                standIn.method);
                return;
            }
            auto act = [standIn] {
                bw::platformLog(bw::LogLevel::Info, "host", "%s: a phone %s", standIn.method,
                                standIn.onPhone);
            };
            if (standIn.gated)
                bw::askParentalGate(gateLock, standIn.method, act);
            else
                act();
        });
    }
    for (const char* method : kSilentStandIns) bridge.addVoid(method, "()V", [] {});
    bridge.addVoidLong("Submit_Score", "(J)V", [](int64_t) {});
}

void installDesktopHost(SDL_Window* window) {
    auto bridge = std::make_unique<bw::DesktopHostBridge>();
    addDesktopHostMethods(*bridge, window, [] { return static_cast<float>(desktopHostScale()); });
    bw::setHostBridge(std::move(bridge));
}

#include "SdlInput.h"

#include <SDL.h>

#include "core/Application.h"
#include "core/CanvasView.h"
#include "core/Director.h"
#include "storage/KeyValueStore.h"

namespace bw {
namespace {

// Mouse positions come in window points; the frame is in pixels (they differ on high-DPI).
Vec2 mouseToPixels(const WindowState& state, int x, int y) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(state.window, &ww, &wh);
    if (!state.renderer || SDL_GetRendererOutputSize(state.renderer, &pw, &ph) != 0) {
        pw = ww;
        ph = wh;
    }
    return {float(x) * float(pw) / float(ww > 0 ? ww : 1),
            float(y) * float(ph) / float(wh > 0 ? wh : 1)};
}

Vec2 fingerToPixels(float nx, float ny) {
    CanvasView* view = Director::getInstance()->getCanvasView();
    Size frame = view ? view->getFrameSize() : kDesignCanvas;
    return {nx * frame.width, ny * frame.height};
}

bool overlayTakesInput(const WindowState& state) {
    return state.overlay && state.overlay->isOpen();
}

// The touch goes to the game, or to the panel over it.
void postTouch(WindowState& state, TouchPhase phase, Vec2 at) {
    state.touchX = at.x;
    state.touchY = at.y;
    Director* director = Director::getInstance();
    if (overlayTakesInput(state))
        state.overlay->overlayTouch(phase, director->convertToGL(at));
    else
        director->postTouch(phase, at);
}

// The keys a panel over the game reads, as WindowOverlay::overlayKey names them; 0 for others.
char overlayKeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_0 && sym <= SDLK_9) return char('0' + (sym - SDLK_0));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return char('1' + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_KP_0:
            return '0';
        case SDLK_BACKSPACE:
        case SDLK_DELETE:
        case SDLK_KP_BACKSPACE:
            return '\b';
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return '\r';
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return 27;
        default:
            return 0;
    }
}

// A window that loses the focus mid-drag (another window comes up, Alt+Tab) may never see the
// button or the finger come up: the touch ends where it was, as a phone ends a touch the
// system takes, and what follows the lost button or finger is not a drag.
void endTouch(WindowState& state) {
    if (!state.mouseDown && !state.fingerDown) return;
    state.mouseDown = state.fingerDown = false;
    postTouch(state, TouchPhase::Ended, {state.touchX, state.touchY});
}

// The SDL event type of postHostPanel, registered once, from whichever thread asks first.
Uint32 hostPanelEvent() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

bool paused(const WindowState& state) {
    return state.inBackground || state.hostPanelOpen;
}

// The game is paused while it is in the background or under a panel of the host's: the
// application's hooks run only when that changes, so a panel closing in the background (or the
// game coming back under a panel) leaves the game paused.
void pauseOrResume(WindowState& state, bool wasPaused) {
    const bool now = paused(state);
    if (now == wasPaused) return;
    if (Application* app = Application::getInstance()) {
        if (now)
            app->applicationDidEnterBackground();
        else
            app->applicationWillEnterForeground();
    }
}

void enterBackground(WindowState& state) {
    endTouch(state);
    if (state.inBackground) return;
    const bool was = paused(state);
    state.inBackground = true;
    pauseOrResume(state, was);
    // A phone may end the app while it is in the background: every write lands first.
    KeyValueStore::getInstance()->waitForWrites();
}

void enterForeground(WindowState& state) {
    if (!state.inBackground) return;
    const bool was = paused(state);
    state.inBackground = false;
    pauseOrResume(state, was);
}

void hostPanel(WindowState& state, bool open) {
    if (open) endTouch(state);  // the panel takes the touch
    if (state.hostPanelOpen == open) return;
    const bool was = paused(state);
    state.hostPanelOpen = open;
    pauseOrResume(state, was);
}

void closeRequested(WindowState& state) {
    if (state.closeButton)
        state.closeButton(state);
    else
        state.quit = true;
}

void key(const SDL_KeyboardEvent& e, WindowState& state) {
    if (e.repeat) return;
    bool pressed = e.type == SDL_KEYDOWN;
    SDL_Keycode sym = e.keysym.sym;
    if (sym == SDLK_F11) {
        if (pressed) {
            bool full = SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    if (overlayTakesInput(state)) {
        if (char c = overlayKeyOf(sym); c && pressed) state.overlay->overlayKey(c);
        return;
    }
    KeyCode code = (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) ? kKeyBack : KeyCode(sym);
    Director::getInstance()->postKey(code, pressed);
}

}  // namespace

bool isNormalWindow(SDL_Window* window) {
    const Uint32 notNormal = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                             SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
    return (SDL_GetWindowFlags(window) & notNormal) == 0;
}

void noteNormalSize(WindowState& state) {
    if (!state.window || !isNormalWindow(state.window)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(state.window, &w, &h);
    if (w <= 0 || h <= 0) return;
    state.normalWidth = w;
    state.normalHeight = h;
}

void updateFrameSize(WindowState& state) {
    int w = 0, h = 0;
    if (!state.renderer || SDL_GetRendererOutputSize(state.renderer, &w, &h) != 0)
        SDL_GetWindowSize(state.window, &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised
    if (CanvasView* view = Director::getInstance()->getCanvasView())
        view->setFrameSize(float(w), float(h));
}

void postHostPanel(bool open) {
    SDL_Event event{};
    event.type = hostPanelEvent();
    if (event.type == Uint32(-1)) return;  // SDL has no event type left
    event.user.code = open ? 1 : 0;
    SDL_PushEvent(&event);
}

void handleSdlEvent(const SDL_Event& event, WindowState& state) {
    using Phase = Director::TouchPhase;
    if (event.type == hostPanelEvent() && event.type != Uint32(-1)) {
        hostPanel(state, event.user.code != 0);
        return;
    }
    switch (event.type) {
        // The session ending or a signal: no question.
        case SDL_QUIT:
            state.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateFrameSize(state);
                    noteNormalSize(state);
                    break;
                // Only minimising is going to the background: a window manager hides and shows
                // a new window as it frames it, which would pause and resume the music.
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground(state);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    enterForeground(state);
                    updateFrameSize(state);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    endTouch(state);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested(state);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground(state);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground(state);
            break;
        case SDL_APP_TERMINATING:
            state.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches reach us as finger events; their mouse copies are dropped.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID ||
                state.fingerDown)
                break;
            state.mouseDown = true;
            postTouch(state, Phase::Began, mouseToPixels(state, event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (state.mouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
                postTouch(state, Phase::Moved,
                          mouseToPixels(state, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !state.mouseDown) break;
            state.mouseDown = false;
            postTouch(state, Phase::Ended, mouseToPixels(state, event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN:
            if (state.fingerDown || state.mouseDown) break;  // one touch at a time
            state.fingerDown = true;
            state.finger = event.tfinger.fingerId;
            postTouch(state, Phase::Began, fingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (state.fingerDown && event.tfinger.fingerId == state.finger)
                postTouch(state, Phase::Moved, fingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!state.fingerDown || event.tfinger.fingerId != state.finger) break;
            state.fingerDown = false;
            postTouch(state, Phase::Ended, fingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key, state);
            break;
        default:
            break;
    }
}

}  // namespace bw

#pragma once
// The one place SDL events become engine events: the left mouse button and its motion as the
// touch, SDL finger events as the touch (one at a time), Escape and the Android back key as the
// back key (6), other keys by their SDL key codes, window size changes as the view's frame,
// minimising and restoring as the application's background and foreground hooks (the game
// pauses as on a phone sent to the background), F11 as fullscreen, and a click on the close
// button or Alt+F4 as the window's closeButton says (the desktop asks with the exit dialog of
// the home screen's back key; without one the window closes). A window that loses the focus
// (or goes to the background) ends the touch where it was. While a panel is drawn over the game
// (the window's overlay: the desktop's parental gate), the touch and the keys go to it instead.
// While the host shows a panel of its own over the game (the phone's parental gate, a dialog of
// the host activity's UI thread), the game is paused as in the background, by an event the host
// posts from its own thread (postHostPanel).

#include <functional>

#include "base/Types.h"
#include "scene/EventDispatcher.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace bw {

class RenderQueue;

/// A panel the window draws over the game, which pauses under it: while it is open it takes
/// the touch and the keys in place of the game, and the frame loop draws the game as it stands
/// with the panel on top. Closing the window still asks as ever.
class WindowOverlay {
public:
    virtual ~WindowOverlay() = default;
    virtual bool isOpen() const = 0;
    /// The touch, in canvas points.
    virtual void overlayTouch(TouchPhase phase, Vec2 canvas) = 0;
    /// A key pressed: '0' to '9' (the keypad's too), '\b' (Backspace), '\r' (Enter) or 27
    /// (Escape, the back key). Other keys do not reach it.
    virtual void overlayKey(char key) = 0;
    /// Appends the panel to `queue`, after the game's scene.
    virtual void overlayDraw(RenderQueue& queue) = 0;
};

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool quit = false;
    int normalWidth = 0,
        normalHeight = 0;  ///< window points when last neither maximised nor full screen
    bool inBackground = false;
    bool hostPanelOpen = false;  ///< a panel of the host's is over the game (postHostPanel)
    bool mouseDown = false;
    bool fingerDown = false;
    long long finger = 0;          ///< the finger that is the touch
    float touchX = 0, touchY = 0;  ///< where the touch was last posted, in pixels
    /// The close button or Alt+F4; none: quit at once.
    std::function<void(WindowState& state)> closeButton;
    WindowOverlay* overlay = nullptr;  ///< takes the input while open; nullptr: none
};

/// Says from any thread that the host has opened (true) or closed (false) a panel over the game:
/// an SDL event, which the game's thread handles in its next frame, pausing the game (its
/// frames, timers and music) until the panel closes, as in the background. The music comes
/// back only if it was on. Closing a panel that is not open does nothing.
void postHostPanel(bool open);

/// Turns one SDL event into engine input, lifecycle calls or window changes.
void handleSdlEvent(const SDL_Event& event, WindowState& state);
/// True when `window` is neither maximised, minimised nor full screen.
bool isNormalWindow(SDL_Window* window);
/// Notes the window's size in points when it is neither maximised, minimised nor full screen.
void noteNormalSize(WindowState& state);
/// Sets the view's frame to the window's size in pixels (input and drawing follow it).
void updateFrameSize(WindowState& state);

}  // namespace bw

#pragma once
// The parental gate in the window: a panel the game's own renderer draws over the game (SDL's
// message box cannot take typed text). It shows the question in words, what has been typed, a
// pad of ten digit keys with Erase and OK, and Cancel; the keyboard's digits, Backspace, Enter
// and Escape do the same. Or it shows a message (a wrong answer, the gate still shut) with OK.
// It is the window's overlay (SdlInput.h): while it is open the window loop draws it over the
// paused game and hands it every touch and key instead of the game. It never speaks and makes
// no sound.
//
// Points are the design canvas's (1024 x 768, origin bottom-left), as the game's.

#include <functional>
#include <string>
#include <vector>

#include "ParentalGate.h"
#include "SdlInput.h"

#include "base/Types.h"
#include "scene/EventDispatcher.h"

namespace bw {

class LayerColor;
class Label;
class Node;
class RenderQueue;

enum class GateOutcome { Right, Wrong, Cancelled };

class GatePanel : public WindowOverlay {
public:
    GatePanel();
    ~GatePanel() override;
    GatePanel(const GatePanel&) = delete;
    GatePanel& operator=(const GatePanel&) = delete;

    /// True while a question or a message is showing.
    bool isOpen() const override { return mode_ != Mode::Closed; }
    /// Shows `question`; `done` is called once, after the panel has closed, with the outcome.
    void ask(const GateQuestion& question, std::function<void(GateOutcome)> done);
    /// Shows `message` with an OK button (in place of whatever was showing).
    void tell(const std::string& message);

    // --- Input, in canvas points ---------------------------------------------------------------
    void touch(TouchPhase phase, Vec2 canvas);
    void typeDigit(int digit);
    void erase();
    /// OK: the answer is given (a question), or the message is read.
    void enter();
    /// Cancel (Escape, the back key): the question is dropped, or the message closed.
    void cancel();

    /// Appends the panel to `queue` (after the game's scene, so it lies on top).
    void draw(RenderQueue& queue);

    // --- As the window's overlay -------------------------------------------------------------
    void overlayTouch(TouchPhase phase, Vec2 canvas) override { touch(phase, canvas); }
    /// Digits type, Backspace erases, Enter is OK, Escape (the back key) is Cancel.
    void overlayKey(char key) override;
    void overlayDraw(RenderQueue& queue) override { draw(queue); }

    // --- What a test reads ---------------------------------------------------------------------
    const std::string& typed() const { return typed_; }
    /// Every text on the panel, top to bottom.
    std::vector<std::string> texts() const;
    /// Where the button labelled `label` ("0".."9", "Erase", "OK", "Cancel") is, on the canvas;
    /// an empty rectangle when the panel shows no such button.
    Rect buttonRect(const std::string& label) const;

private:
    enum class Mode { Closed, Question, Message };
    struct Button {
        std::string label;
        Rect rect;
        LayerColor* face = nullptr;
        std::function<void()> press;
    };

    void build();
    void close();
    void addButton(const std::string& label, Rect rect, float textSize,
                   std::function<void()> press);
    Label* addText(const std::string& text, float size, float y, Color4B color);
    void finish(GateOutcome outcome);
    int buttonAt(Vec2 canvas) const;
    void highlight(int index, bool on);

    Mode mode_ = Mode::Closed;
    GateQuestion question_;
    std::function<void(GateOutcome)> done_;
    std::string typed_;
    Node* root_ = nullptr;  ///< retained while open
    Label* typedLabel_ = nullptr;
    std::vector<Label*> texts_;
    std::vector<Button> buttons_;
    int pressed_ = -1;  ///< the button the touch went down on
};

}  // namespace bw

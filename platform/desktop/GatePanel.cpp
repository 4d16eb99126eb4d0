/*
 * Draws a modal panel over the game and turns touches and keys into an answer to an arithmetic
 * question, or into the dismissal of a plain message. Opening it builds a tree of nodes plus a
 * list of buttons, each with its rectangle and action; touches are matched against that list,
 * while keys call the same typing, erasing, entering and cancelling methods directly. The mode
 * decides which of those methods act. A question ends through one path that takes the panel down
 * first and reports the outcome last.
 */
#include "GatePanel.h"

#include <sstream>
#include <utility>

#include "base/Ref.h"
#include "gfx/RenderQueue.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Node.h"

namespace bw {
namespace {

// The panel's layout on the 1024 x 768 canvas (y up), sized for the longest question ("What is
// seventy-seven plus forty-seven?") at a size a grown-up reads from the sofa.
const Rect kPanel{172, 64, 680, 640};
const float kTitleY = 668, kQuestionY = 618, kInstructionY = 584;
const Rect kAnswerBox{402, 506, 220, 58};
const float kKeyWidth = 110, kKeyHeight = 64, kKeyGap = 12;
// Centres three keys and their two gaps on x = 512: they span 3 * 110 + 2 * 12 = 354, so the pad
// runs from 335 to 689.
const float kPadLeft = 512 - (3 * kKeyWidth + 2 * kKeyGap) / 2;
// Each further row lies 76 lower (64 + 12), at 342, 266 and 190, which leaves the last row above
// the Cancel button's top edge at 148.
const float kPadTopRowY = 418;  ///< bottom edge of the top row of keys
const Rect kCancelButton{412, 96, 200, 52};
const Rect kMessageOk{432, 300, 160, 58};
const float kMessageY = 470;
/// The longest line of a message, characters (longer ones are wrapped at a space).
const size_t kMessageLineChars = 44;

// The pad, row by row from the top: the digits as on a phone, then Erase, 0 and OK.
const char* const kPadRows[4][3] = {
    {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"Erase", "0", "OK"}};

const Color4B kShade{0, 0, 0, 150};
const Color4B kPaper{250, 246, 236, 255};
const Color4B kInk{58, 48, 40, 255};
const Color4B kGreyInk{110, 100, 92, 255};
const Color4B kKeyFace{228, 219, 200, 255};
const Color4B kKeyDown{196, 184, 160, 255};
const Color4B kBoxEdge{120, 110, 100, 255};

// Greedy wrap: a word that would push the line past the limit starts the next one. A single word
// longer than the limit is not split but gets a line of its own, and line breaks already in the
// message count as plain spaces.
std::string wrapped(const std::string& message) {
    std::istringstream words(message);
    std::string text, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > kMessageLineChars) {
            text += (text.empty() ? "" : "\n") + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

GatePanel::GatePanel() = default;

GatePanel::~GatePanel() {
    close();
}

// close() has to come first, because it sets the mode back to Closed, and the mode must be set
// before build(), which reads it to decide what to lay out. Asking while a question is still open
// replaces it without calling the earlier callback.
void GatePanel::ask(const GateQuestion& question, std::function<void(GateOutcome)> done) {
    close();
    mode_ = Mode::Question;
    question_ = question;
    done_ = std::move(done);
    typed_.clear();
    build();
}

void GatePanel::tell(const std::string& message) {
    close();
    mode_ = Mode::Message;
    done_ = nullptr;
    build();
    addText(wrapped(message), 24, kMessageY, kInk);
    addButton("OK", kMessageOk, 26, [this] { close(); });
}

void GatePanel::build() {
    root_ = Node::create();
    // The root hangs under no parent, so this reference is what keeps the tree alive until close()
    // releases it.
    root_->retain();
    root_->addChild(LayerColor::create(kShade));
    LayerColor* paper = LayerColor::create(kPaper, kPanel.size.width, kPanel.size.height);
    paper->setPosition(kPanel.origin);
    root_->addChild(paper);
    addText(kGateTitle, 30, kTitleY, kInk);
    // A message gets only the shade, paper and title here; tell() adds its text and OK button
    // afterwards.
    if (mode_ != Mode::Question) return;

    addText(question_.text(), 24, kQuestionY, kInk);
    addText(kGateInstruction, 18, kInstructionY, kGreyInk);
    // The edge reaches 2 units beyond the box on each side (224 x 62 at 400, 504) and is added
    // before it, so it shows as a thin border.
    LayerColor* edge =
        LayerColor::create(kBoxEdge, kAnswerBox.size.width + 4, kAnswerBox.size.height + 4);
    edge->setPosition(kAnswerBox.origin - Vec2(2, 2));
    root_->addChild(edge);
    LayerColor* box =
        LayerColor::create({255, 255, 255, 255}, kAnswerBox.size.width, kAnswerBox.size.height);
    box->setPosition(kAnswerBox.origin);
    root_->addChild(box);
    typedLabel_ = addText("", 36, kAnswerBox.getMidY(), kInk);

    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const std::string label = kPadRows[row][column];
            Rect rect{kPadLeft + float(column) * (kKeyWidth + kKeyGap),
                      kPadTopRowY - float(row) * (kKeyHeight + kKeyGap), kKeyWidth, kKeyHeight};
            std::function<void()> press;
            if (label == "Erase")
                press = [this] { erase(); };
            else if (label == "OK")
                press = [this] { enter(); };
            else
                press = [this, digit = label[0] - '0'] { typeDigit(digit); };
            addButton(label, rect, label.size() == 1 ? 32 : (label == "OK" ? 26 : 20),
                      std::move(press));
        }
    }
    addButton("Cancel", kCancelButton, 22, [this] { cancel(); });
}

Label* GatePanel::addText(const std::string& text, float size, float y, Color4B color) {
    Label* label = Label::createWithSystemFont(text, "", size);
    label->setTextColor(color);
    label->setPosition(512, y);
    root_->addChild(label);
    // Kept in the order added, which texts() returns; button labels bypass this list.
    texts_.push_back(label);
    return label;
}

void GatePanel::addButton(const std::string& label, Rect rect, float textSize,
                          std::function<void()> press) {
    LayerColor* face = LayerColor::create(kKeyFace, rect.size.width, rect.size.height);
    face->setPosition(rect.origin);
    root_->addChild(face);
    Label* text = Label::createWithSystemFont(label, "", textSize);
    text->setTextColor(kInk);
    text->setPosition(rect.getMidX(), rect.getMidY());
    root_->addChild(text);
    buttons_.push_back({label, rect, face, std::move(press)});
}

// Does nothing harmful when already closed. The label and face pointers refer to nodes of the
// tree, so they are dropped together with it. The callback is not called here; finish() does that.
void GatePanel::close() {
    if (root_) {
        root_->removeAllChildren();
        root_->release();
        root_ = nullptr;
    }
    typedLabel_ = nullptr;
    texts_.clear();
    buttons_.clear();
    pressed_ = -1;
    mode_ = Mode::Closed;
}

void GatePanel::finish(GateOutcome outcome) {
    // Taken out before closing and called last, so the callback may open a new question or message
    // at once without this method clearing what it has just set.
    std::function<void(GateOutcome)> done = std::move(done_);
    done_ = nullptr;
    close();
    if (done) done(outcome);
}

// --- Input ----------------------------------------------------------------------------------

int GatePanel::buttonAt(Vec2 canvas) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].rect.containsPoint(canvas)) return int(i);
    return -1;
}

void GatePanel::highlight(int index, bool on) {
    // An index of -1, meaning no key is held, is ignored, so callers need not check for it.
    if (index >= 0 && index < int(buttons_.size()))
        buttons_[size_t(index)].face->setColor(on ? Color3B(kKeyDown.r, kKeyDown.g, kKeyDown.b)
                                                  : Color3B(kKeyFace.r, kKeyFace.g, kKeyFace.b));
}

void GatePanel::touch(TouchPhase phase, Vec2 canvas) {
    if (!isOpen()) return;
    switch (phase) {
        case TouchPhase::Began:
            highlight(pressed_, false);
            pressed_ = buttonAt(canvas);
            highlight(pressed_, true);
            break;
        case TouchPhase::Moved:
            // Sliding off the key removes its highlight but keeps it as the pressed one, so
            // sliding back lights it again.
            highlight(pressed_, pressed_ >= 0 && buttonAt(canvas) == pressed_);
            break;
        case TouchPhase::Ended: {
            // A key acts when the touch is lifted on the key it went down on.
            const int pressed = pressed_;
            highlight(pressed_, false);
            pressed_ = -1;
            if (pressed >= 0 && buttonAt(canvas) == pressed) {
                // Copied, because OK runs enter(), finish() and close(), which clears the button
                // list and would destroy the stored function while it is still running.
                std::function<void()> press = buttons_[size_t(pressed)].press;
                press();  // may close the panel, and with it the buttons
            }
            break;
        }
        case TouchPhase::Cancelled:
            highlight(pressed_, false);
            pressed_ = -1;
            break;
    }
}

void GatePanel::typeDigit(int digit) {
    // The mode check also protects the label below, which exists only while a question is shown;
    // keys from overlayKey() arrive here in any mode.
    if (mode_ != Mode::Question || digit < 0 || digit > 9) return;
    if (typed_.size() >= kGateAnswerDigits) return;
    typed_ += char('0' + digit);
    typedLabel_->setString(typed_);
}

void GatePanel::erase() {
    if (mode_ != Mode::Question || typed_.empty()) return;
    typed_.pop_back();
    typedLabel_->setString(typed_);
}

void GatePanel::enter() {
    if (mode_ == Mode::Message) {
        close();
    } else if (mode_ == Mode::Question) {
        // A wrong answer closes the panel too; asking again is up to the callback.
        finish(question_.accepts(typed_) ? GateOutcome::Right : GateOutcome::Wrong);
    }
}

void GatePanel::cancel() {
    if (mode_ == Mode::Message)
        close();
    else if (mode_ == Mode::Question)
        finish(GateOutcome::Cancelled);
}

// Carriage return and 27 (Escape) both dismiss a message; in a question the first submits the
// answer and the second cancels. Other characters are ignored.
void GatePanel::overlayKey(char key) {
    if (key >= '0' && key <= '9')
        typeDigit(key - '0');
    else if (key == '\b')
        erase();
    else if (key == '\r')
        enter();
    else if (key == 27)
        cancel();
}

// --- Drawing and reading ------------------------------------------------------------------

void GatePanel::draw(RenderQueue& queue) {
    if (root_) root_->visit(queue, AffineTransform());
}

std::vector<std::string> GatePanel::texts() const {
    std::vector<std::string> out;
    for (const Label* label : texts_) out.push_back(label->getString());
    return out;
}

// Gives a default Rect when no button has this label, as when the panel is closed.
Rect GatePanel::buttonRect(const std::string& label) const {
    for (const Button& b : buttons_)
        if (b.label == label) return b.rect;
    return Rect();
}

}  // namespace bw

#include "menus/Description_Screen.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <string>

#include "frame/CanvasScale.h"
#include "frame/Navigation.h"
#include "frame/ScreenRegistry.h"

#include "action/Actions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {
constexpr const char* kTextFile = "text.json";
constexpr float kWordInterval = 0.1f;
constexpr float kLabelScale = 3;
constexpr float kLabelX = 100, kLabelY = 500;
constexpr int kHomeMenuZ = 500;
// The labels use the engine's default system font at its default size.
const float kDefaultFontSize = bw::TextStyle().size;
}  // namespace

bool Description_Screen::init() {
    if (!initFrame()) return false;
    const CanvasScale canvas = CanvasScale::current();
    const float sx = canvas.x;
    const float sy = canvas.y;
    const float average = canvas.average;

    background = bw::Sprite::create("LevelScreen_BG_I-Pad-Size.png");
    background->setPosition(bw::Vec2(sx * 512, sy * 384));
    background->setScale(1, 1);
    addChild(background);

    // The home button waits just outside the left edge for 1 s, then slides in.
    home_item = bw::MenuItemImage::create("Setting_Home.png", "Setting_Home.png",
                                          [this](bw::Ref* sender) { home_clicked(sender); });
    home_menu = bw::Menu::create(home_item, nullptr);
    home_menu->setPosition(bw::Vec2(sx * -136.30328f, sy * 567.6981f));
    addChild(home_menu, kHomeMenuZ);
    home_menu->runAction(bw::Sequence::create(
        bw::DelayTime::create(1.0f),
        bw::EaseBackOut::create(bw::MoveTo::create(1.0f, bw::Vec2(sx * 75, sy * 700))), nullptr));

    // The name grows up and to the right from (100, 500), the speech down and to the right.
    name_label = bw::Label::createWithSystemFont("", "", kDefaultFontSize);
    name_label->setAnchorPoint(bw::Vec2(0, 0));
    name_label->setScale(kLabelScale * average);
    name_label->setPosition(bw::Vec2(sx * kLabelX, sy * kLabelY));
    name_label->setColor(bw::Color3B(255, 0, 0));
    addChild(name_label);

    text_label = bw::Label::createWithSystemFont("", "", kDefaultFontSize);
    text_label->setAnchorPoint(bw::Vec2(0, 1));
    // Lines of the speech start at the same left edge, under the name.
    text_label->setAlignment(bw::TextStyle::Align::Left);
    text_label->setScale(kLabelScale * average);
    text_label->setPosition(bw::Vec2(sx * kLabelX, sy * kLabelY));
    text_label->setColor(bw::Color3B(255, 0, 0));
    addChild(text_label);

    if (readTextFromJson()) {
        subtitles.setRunning(true);
        subtitles.setWordInterval(kWordInterval);
        subtitles.setWordAppearEvent([this](const std::string& name, const std::string& text,
                                            void* data) { wordAppear(name, text, data); });
        subtitles.setDialogueEndEvent(
            [this](int index, const DialogueData& entry) { dialogueEnd(index, entry); });
    }

    addTouchListener();
    enableKeyInputAfter1s();
    return true;
}

namespace {

// The description text is a name and a list of lines, two levels deep; a file nested far deeper
// is no description text and is refused as soon as the parser reaches that depth.
constexpr int kMaxTextDepth = 32;

// Reads the parser's events into a speaker and lines: the root object's first "name" member
// (a string) and its first "say" member (an array of strings); other members, whatever they
// hold, are skipped. Returning false stops the parser at once.
//
// Events instead of a document tree, on a copy parsed in place: the parser then keeps nothing
// on a stack of its own (its strings stay in the copy, nesting is bounded by the depth limit
// here), which also keeps it clear of rapidjson's internal stack, whose first push adds an
// offset to a null pointer.
class DescriptionReader
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DescriptionReader> {
public:
    std::string why;
    std::string speaker;
    std::vector<std::string> lines;
    bool hasName = false, hasSay = false;

    bool Default() { return value("a number or literal"); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (expect_ == Expect::Name) {
            speaker.assign(text, length);
            hasName = true;
            expect_ = Expect::Nothing;
            return true;
        }
        if (expect_ == Expect::Line) {
            lines.emplace_back(text, length);
            return true;  // the next element is a line again
        }
        return value("a string");
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (depth_ == 1) {
            std::string key(text, length);
            if (key == "name" && !hasName) expect_ = Expect::Name;
            if (key == "say" && !hasSay) expect_ = Expect::Say;
        }
        return true;
    }
    bool StartObject() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(true); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Expect { Nothing, Name, Say, Line };

    // A value other than a line: right unless "name", "say" or a line of "say" wanted another.
    bool value(const char* what) {
        if (expect_ == Expect::Name)
            return refuse(std::string("\"name\" is ") + what + ", not a string");
        if (expect_ == Expect::Say)
            return refuse(std::string("\"say\" is ") + what + ", not an array");
        if (expect_ == Expect::Line) return refuse(std::string("a line of \"say\" is ") + what);
        if (depth_ == 0) return refuse("its root is not an object");
        return true;
    }
    bool open(bool array) {
        if (depth_ == 0 && array) return refuse("its root is not an object");
        if (++depth_ > kMaxTextDepth)
            return refuse("nested deeper than " + std::to_string(kMaxTextDepth) + " levels");
        if (expect_ == Expect::Say && array) {
            hasSay = true;
            expect_ = Expect::Line;
            return true;
        }
        return value(array ? "an array" : "an object");
    }
    bool close() {
        if (expect_ == Expect::Line) expect_ = Expect::Nothing;  // the end of "say"
        --depth_;
        return true;
    }
    bool refuse(const std::string& reason) {
        why = reason;
        return false;
    }

    int depth_ = 0;
    Expect expect_ = Expect::Nothing;
};

}  // namespace

bool Description_Screen::parseDescriptionText(const std::string& json,
                                              std::vector<DialogueData>& entries,
                                              std::string* why) {
    std::string copy = json;  // parsed in place; ends at the first NUL, as a C string would
    rapidjson::InsituStringStream stream(&copy[0]);
    rapidjson::Reader parser;
    DescriptionReader reader;
    parser.Parse<rapidjson::kParseInsituFlag>(stream, reader);
    std::string reason = reader.why;
    if (reason.empty() && parser.HasParseError())
        reason = "not JSON (at byte " + std::to_string(parser.GetErrorOffset()) + ")";
    if (reason.empty() && !reader.hasName) reason = "no \"name\" string";
    if (reason.empty() && !reader.hasSay) reason = "no \"say\" array";
    if (!reason.empty()) {
        if (why) *why = reason;
        return false;
    }
    std::vector<DialogueData> lines;
    for (const std::string& line : reader.lines) lines.emplace_back(reader.speaker, line, nullptr);
    entries = std::move(lines);
    return true;
}

bool Description_Screen::readTextFromJson() {
    // A missing or broken text leaves the labels empty; it is said once while the game's files
    // stay the same (once a game, once a resources folder), not at every visit.
    static uint64_t reportedFor = 0;
    bw::FileUtils* files = bw::FileUtils::getInstance();
    std::string bytes = files->getStringFromFile(kTextFile);
    std::string why = "missing or empty";
    std::vector<DialogueData> entries;
    if (bytes.empty() || !parseDescriptionText(bytes, entries, &why)) {
        if (reportedFor != files->getFilesVersion()) {
            reportedFor = files->getFilesVersion();
            bw::platformLog(bw::LogLevel::Warn, "text", "%s: %s", kTextFile, why.c_str());
        }
        return false;
    }
    subtitles.setDialogueList(entries);
    return true;
}

void Description_Screen::wordAppear(const std::string& name, const std::string& text, void*) {
    name_label->setString(name);
    text_label->setString(text);
}

void Description_Screen::dialogueEnd(int, const DialogueData&) {}

void Description_Screen::home_clicked(bw::Ref*) {
    replaceWithScreen("Main_Screen", SceneChange::TiledFadeTR, 1.0f);
}

void Description_Screen::onTouchEnded(bw::Touch* touch, bw::Event*) {
    logTouchXY2(canvasPoint(touch));
}

BW_REGISTER_SCREEN(Description_Screen);

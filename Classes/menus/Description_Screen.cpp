#include "menus/Description_Screen.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <set>
#include <string>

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
constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;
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
    bw::Size size = bw::Director::getInstance()->getWinSize();
    const float sx = size.width / kDesignWidth;
    const float sy = size.height / kDesignHeight;
    const float average = (sx + sy) / 2;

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
// is no description text, and is refused before it is parsed.
constexpr int kMaxTextDepth = 32;

// The deepest nesting of arrays and objects in `json` (brackets inside strings do not count).
int nestingDepth(const std::string& json) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

bool Description_Screen::parseDescriptionText(const std::string& json,
                                              std::vector<DialogueData>& entries,
                                              std::string* why) {
    if (nestingDepth(json) > kMaxTextDepth)
        return refuse(why, "nested deeper than " + std::to_string(kMaxTextDepth) + " levels");
    // Parsed iteratively: the parser's stack is on the heap, whatever the file holds.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str());
    if (document.HasParseError())
        return refuse(why, "not JSON (at byte " + std::to_string(document.GetErrorOffset()) + ")");
    if (!document.IsObject()) return refuse(why, "its root is not an object");
    auto name = document.FindMember("name");
    if (name == document.MemberEnd() || !name->value.IsString())
        return refuse(why, "no \"name\" string");
    auto say = document.FindMember("say");
    if (say == document.MemberEnd() || !say->value.IsArray())
        return refuse(why, "no \"say\" array");

    std::vector<DialogueData> lines;
    const std::string speaker(name->value.GetString(), name->value.GetStringLength());
    for (rapidjson::SizeType i = 0; i < say->value.Size(); ++i) {
        const rapidjson::Value& line = say->value[i];
        if (!line.IsString())
            return refuse(why, "line " + std::to_string(i + 1) + " of \"say\" is not a string");
        lines.emplace_back(speaker, std::string(line.GetString(), line.GetStringLength()), nullptr);
    }
    entries = std::move(lines);
    return true;
}

bool Description_Screen::readTextFromJson() {
    // A missing or broken text leaves the labels empty; it is said once per resources folder,
    // not at every visit.
    static std::set<std::string> reported;
    bw::FileUtils* files = bw::FileUtils::getInstance();
    std::string bytes = files->getStringFromFile(kTextFile);
    std::string why = "missing or empty";
    std::vector<DialogueData> entries;
    if (bytes.empty() || !parseDescriptionText(bytes, entries, &why)) {
        if (reported.insert(files->getResourceRoot()).second)
            bw::platformLog(bw::LogLevel::Warn, "text", "%s: %s", kTextFile, why.c_str());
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

#pragma once
// The description screen: a speaker's name in large red letters and, below it, the first line
// of the speech typed out one character every 0.1 s. Name and lines come from "text.json"
// ({"name": "...", "say": ["...", ...]}). A home button slides in and leads back home.

#include <string>
#include <vector>

#include "frame/ScreenFrame.h"
#include "menus/Subtitles.h"

namespace bw {
class Label;
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace bw

class Description_Screen : public ScreenFrame {
public:
    Description_Screen() : ScreenFrame("Description_Screen") {}

    /// A new scene holding one description screen.
    static bw::Scene* createScene() { return createSceneWith<Description_Screen>(); }
    /// Background, home button, the two labels, the text, and key input after 1 s.
    bool init() override;

    /// Writes the position line "x= %2f  y = %2f" of the touch.
    void onTouchEnded(bw::Touch* touch, bw::Event* event) override;

    /// Loads "text.json" (asset search paths) into the subtitles; false, with the subtitles
    /// untouched, when the file is missing, empty or not of the expected form.
    bool readTextFromJson();
    /// Parses the bytes of a description text: a root object whose "name" is a string and
    /// whose "say" is an array of strings. Fills `entries` (one per line, user data null) and
    /// returns true; false (entries untouched, `why` set when given) for anything else,
    /// including a text nested deeper than a description ever is.
    static bool parseDescriptionText(const std::string& json, std::vector<DialogueData>& entries,
                                     std::string* why = nullptr);

    /// Word-appear callback: the name and the revealed text go into the labels.
    void wordAppear(const std::string& name, const std::string& text, void* userData);
    /// Dialogue-end callback: nothing more happens.
    void dialogueEnd(int index, const DialogueData& entry);
    /// The home button: the home screen through a tiled fade of 1.0 s.
    void home_clicked(bw::Ref* sender);
    /// The scheduled form of set_touch_enable (not used by this screen).
    void set_touch_enable(float) { ScreenFrame::set_touch_enable(); }

    bw::Sprite* background = nullptr;
    bw::MenuItemImage* home_item = nullptr;
    bw::Menu* home_menu = nullptr;
    Subtitles subtitles;
    bw::Label* name_label = nullptr;
    bw::Label* text_label = nullptr;
};

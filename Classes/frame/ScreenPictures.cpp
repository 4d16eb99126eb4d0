#include "frame/ScreenPictures.h"

#include <algorithm>
#include <map>

#include "app/Globals.h"
#include "menus/Level.h"
#include "menus/Main_Screen.h"

#include "gfx/Prefetch.h"
#include "gfx/TextureCache.h"

namespace {

// A screen's pictures are named by one picture of each atlas page it draws (the page's pixels
// are decoded once for all its pictures) and by its loose pictures. Every game draws the train
// (the train page) and a train game behind it (its background). The pattern picture every game
// keeps hidden is never drawn, so its page (the jigsaw's) is decoded ahead only for the jigsaw.
const char kTrainPage[] = "TrainView_Train_Engine.png";
const char kJigsawPage[] = "Complete_Toy_pattern_1_part_1.png";
const char kTrainBackground[] = "TrainView_Train_view_Bg.png";

const std::map<std::string, std::vector<std::string>>& screenPictures() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Level_Screen",
         {"Level_Screen_Bg.png", "Level-train.png", "Level-charactor-1.png", kTrainPage}},
        {"Main_Screen", {kTrainBackground, kTrainPage}},
        {"Train_view", {kTrainBackground, kTrainPage}},
        {"Level", {kTrainBackground, kTrainPage}},
        {"Count_toys", {kTrainBackground, kTrainPage, "Toy_Count_1.png"}},
        {"Bigger_smaller",
         {"Touch_color_bg.png", kTrainBackground, kTrainPage, "Bigger_Toy_1.png"}},
        {"Make_Pair",
         {"Makepair_pattern_1_bg.png", kTrainBackground, kTrainPage,
          "Makepair_pattern_1_Blank_1.png"}},
        {"Correct_Color",
         {"Touch_color_bg.png", kTrainBackground, kTrainPage, "Correct_Color_1.png"}},
        {"Correct_shape", {kTrainBackground, kTrainPage, "Correct_shape_1.png"}},
        {"StartWith_Latter",
         {"Start_With_Letter_view_bg.png", kTrainBackground, kTrainPage,
          "Start_with_latter_Toy_1.png"}},
        {"Jigsaw_puzzle",
         {"Makepair_pattern_1_bg.png", kTrainBackground, kTrainPage, kJigsawPage, "Pimpal.png"}},
        {"Board_view", {"Board_view_bg.png", kTrainBackground, kTrainPage, "Board_View_Board.png"}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& picturesOfScreen(const std::string& screen) {
    static const std::vector<std::string> none;
    auto it = screenPictures().find(screen);
    return it == screenPictures().end() ? none : it->second;
}

std::vector<std::string> ownFilesOfScreen(const std::string& screen) {
    if (screen == "Main_Screen")
        return {"Multi_Button.png", Main_Screen::titlePicture(Main_Screen::shownTitle())};
    return {};
}

std::vector<std::string> screensAfter(const std::string& finished) {
    if (finished == "Board_view") return {"Train_view"};
    std::vector<std::string> next{"Level"};
    if (const LevelRoute* route = Level::routeFor(level_stack, level_no))
        next.push_back(route->next);
    return next;
}

void prefetchScreens(const std::vector<std::string>& screens) {
    bw::TextureCache* cache = bw::TextureCache::getInstance();
    std::vector<bw::Texture2D*> pictures;
    auto add = [&pictures](bw::Texture2D* picture) {
        if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
            pictures.push_back(picture);
    };
    for (const std::string& screen : screens) {
        for (const std::string& file : picturesOfScreen(screen)) add(cache->addImage(file));
        for (const std::string& file : ownFilesOfScreen(screen)) add(cache->addLooseImage(file));
    }
    bw::prefetchTextures(pictures);
}

void prefetchScreensAfter(const std::string& finished) {
    prefetchScreens(screensAfter(finished));
}

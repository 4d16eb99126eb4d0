#include "frame/ScreenPictures.h"

#include <algorithm>
#include <map>

#include "app/Globals.h"
#include "menus/Level.h"

#include "gfx/Prefetch.h"

namespace {

// Every game draws the train and the play screens' shared page; the rest is its own.
const char kTrainPage[] = "atlas/atlas-train.png";
const char kPlayPage[] = "atlas/atlas-0.png";
const char kPiecesPage[] = "atlas/atlas-jigsaw.png";
const char kTrainBackground[] = "TrainView_Train_view_Bg.png";

const std::map<std::string, std::vector<std::string>>& screenPictures() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"Level_Screen",
         {"Level_Screen_Bg.png", "Level-train.png", "atlas/atlas-level.png", kTrainPage}},
        {"Train_view", {kTrainBackground, kTrainPage}},
        {"Level", {kTrainBackground, kTrainPage}},
        // Every game keeps a train game behind it, background and all.
        {"Count_toys", {kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"Bigger_smaller",
         {"Touch_color_bg.png", kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"Make_Pair",
         {"Makepair_pattern_1_bg.png", kTrainBackground, kTrainPage, "atlas/atlas-makepair.png",
          kPiecesPage}},
        {"Correct_Color",
         {"Touch_color_bg.png", kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"Correct_shape", {kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"StartWith_Latter",
         {"Start_With_Letter_view_bg.png", kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"Jigsaw_puzzle",
         {"Makepair_pattern_1_bg.png", kTrainBackground, kTrainPage, kPlayPage, kPiecesPage}},
        {"Board_view",
         {"Board_view_bg.png", kTrainBackground, kTrainPage, "atlas/atlas-board.png"}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& picturesOfScreen(const std::string& screen) {
    static const std::vector<std::string> none;
    auto it = screenPictures().find(screen);
    return it == screenPictures().end() ? none : it->second;
}

std::vector<std::string> screensAfter(const std::string& finished) {
    if (finished == "Board_view") return {"Train_view"};
    std::vector<std::string> next{"Level"};
    if (const LevelRoute* route = Level::routeFor(level_stack, level_no))
        next.push_back(route->next);
    return next;
}

void prefetchScreens(const std::vector<std::string>& screens) {
    std::vector<std::string> files;
    for (const std::string& screen : screens)
        for (const std::string& file : picturesOfScreen(screen))
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    bw::prefetchPictures(files);
}

void prefetchScreensAfter(const std::string& finished) {
    prefetchScreens(screensAfter(finished));
}

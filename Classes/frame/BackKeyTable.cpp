#include "frame/BackKeyTable.h"

#include "app/AdmobHelper.h"
#include "frame/Navigation.h"

#include "base/Log.h"

namespace {

using Change = SceneChange;

enum class BackAction {
    GoTo,         ///< log, full-screen ads, then the target screen
    GoToThenLog,  ///< the target screen first, then the log line
    ExitDialog,   ///< log, then the host asks whether to leave; the screen stays
};

struct BackKeyRow {
    const char* className;
    BackAction action;
    int fullScreenAds;   ///< AdmobHelper::showAdFullScreen calls before leaving
    const char* target;  ///< screen class shown next (GoTo rows)
    Change change;
    float seconds;
};

constexpr float kFade = 0.3f;

// The mini-games and the level progression lead back to the level screen, after an
// advertisement; the level screen leads home; the menus around the games ask to leave.
constexpr BackKeyRow kBackKeyTable[] = {
    {"Train_view", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Count_toys", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Bigger_smaller", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Make_Pair", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Board_view", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Correct_Color", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Jigsaw_puzzle", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"StartWith_Latter", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Complete_Pattern", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Level", BackAction::GoTo, 1, "Level_Screen", Change::Fade, kFade},
    {"Correct_shape", BackAction::GoTo, 2, "Level_Screen", Change::Fade, kFade},
    {"Level_Screen", BackAction::GoTo, 0, "Main_Screen", Change::Fade, kFade},
    {"Loading_Screen", BackAction::ExitDialog, 0, nullptr, Change::None, 0},
    {"Main_Screen", BackAction::ExitDialog, 0, nullptr, Change::None, 0},
    {"HelloWorld", BackAction::ExitDialog, 0, nullptr, Change::None, 0},
    {"Description_Screen", BackAction::GoToThenLog, 0, "Level_Screen", Change::None, 0},
    {"Rate_Us_Popup_screen", BackAction::GoTo, 0, "HelloWorld", Change::None, 0},
};

constexpr const char* kBackLine = "You pressed back button";

const BackKeyRow* rowFor(const std::string& className) {
    for (const BackKeyRow& row : kBackKeyTable)
        if (className == row.className) return &row;
    return nullptr;
}

}  // namespace

bool hasBackKeyRow(const std::string& className) {
    return rowFor(className) != nullptr;
}

bool handleBackKey(const std::string& className) {
    const BackKeyRow* row = rowFor(className);
    if (!row) return false;
    switch (row->action) {
        case BackAction::GoTo:
            bw::log("%s", kBackLine);
            for (int i = 0; i < row->fullScreenAds; ++i) AdmobHelper::showAdFullScreen();
            replaceWithScreen(row->target, row->change, row->seconds);
            break;
        case BackAction::GoToThenLog:
            replaceWithScreen(row->target, row->change, row->seconds);
            bw::log("%s", kBackLine);
            break;
        case BackAction::ExitDialog:
            bw::log("%s", kBackLine);
            AdmobHelper::exitDialog();
            break;
    }
    return true;
}

#include "app/DirectStart.h"

#include "app/Globals.h"

namespace {

enum class Needs { Driver, FinishedTrain };

// What each screen finds when the game leads to it: the train game follows the level screen
// (a driver chosen); the mini-games, and the level progression that leads to them, follow a won
// train game (a driver, four coloured wagons).
struct DirectStartRow {
    const char* screen;
    Needs needs;
};

constexpr DirectStartRow kDirectStarts[] = {
    {"Train_view", Needs::Driver},
    {"Board_view", Needs::Driver},
    {"Count_toys", Needs::FinishedTrain},
    {"Bigger_smaller", Needs::FinishedTrain},
    {"Make_Pair", Needs::FinishedTrain},
    {"Correct_Color", Needs::FinishedTrain},
    {"Correct_shape", Needs::FinishedTrain},
    {"Jigsaw_puzzle", Needs::FinishedTrain},
    {"StartWith_Latter", Needs::FinishedTrain},
    {"Complete_Pattern", Needs::FinishedTrain},
    {"Level", Needs::FinishedTrain},
};

}  // namespace

void prepareToOpenDirectly(const std::string& className) {
    for (const DirectStartRow& row : kDirectStarts) {
        if (className != row.screen) continue;
        if (Character_no < 1 || Character_no > 3) Character_no = 1;
        if (row.needs != Needs::FinishedTrain || is_trainview_complete) return;
        is_trainview_complete = true;
        for (int wagon = 1; wagon <= 4; ++wagon)
            if (wagon_set_no[wagon] == 0) wagon_set_no[wagon] = wagon;
        return;
    }
}

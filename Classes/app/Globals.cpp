#include "app/Globals.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>

#include "app/AdmobHelper.h"

#include "base/Format.h"
#include "storage/KeyValueStore.h"
#include "storage/StoredValue.h"

// --- Progression ------------------------------------------------------------------------------
int level_stack = 1;
int level_no = 1;

// --- Sound and host -------------------------------------------------------------------------
bool is_music_on = true;
float scale_view = 1.0f;
const char* AppActivityClassName = "org/bramblewick/game/AppActivity";

// --- The train ------------------------------------------------------------------------------
int Character_no = 0;
bool is_trainview_complete = false;
int wagon_set_no[500] = {};
int train_toy = 0;
Train_view* train_biggerSmaller = nullptr;
Train_view* train_count_toys = nullptr;
Train_view* train_maikePair = nullptr;
Train_view* Train_board = nullptr;
Train_view* train_correct_color = nullptr;
Train_view* train_correct_shape = nullptr;
Train_view* train_jigsaw_puzzle = nullptr;
Train_view* train_startwith_latter = nullptr;

const std::vector<Train_view**>& embeddedTrainGlobals() {
    static const std::vector<Train_view**> trains = {
        &train_biggerSmaller, &train_count_toys,    &train_maikePair,     &Train_board,
        &train_correct_color, &train_correct_shape, &train_jigsaw_puzzle, &train_startwith_latter,
    };
    return trains;
}

// --- Games and menus ------------------------------------------------------------------------
int pattern_no_makepair = 0;
int _no_of_toy_Board = 0;
int LanguageID = 0;
int get_rateus_item = 0;
int setting_panel_open_mode = 0;
Baby_setting_panel* Mainscreen_setting = nullptr;
bw::RenderTexture* tex = nullptr;
int temp = 0;
bw::KeyValueStore* set_language = nullptr;
bw::KeyValueStore* chack_lock = nullptr;

void resetGlobals() {
    level_stack = 1;
    level_no = 1;
    is_music_on = true;
    scale_view = 1.0f;
    AdmobHelper::isAdShowing = true;
    // AppActivityClassName is a setting of the program, not game state: it stays as set.

    Character_no = 0;
    is_trainview_complete = false;
    for (int& colour : wagon_set_no) colour = 0;
    train_toy = 0;
    for (Train_view** train : embeddedTrainGlobals()) *train = nullptr;

    pattern_no_makepair = 0;
    _no_of_toy_Board = 0;
    LanguageID = 0;
    get_rateus_item = 0;
    setting_panel_open_mode = 0;
    Mainscreen_setting = nullptr;
    tex = nullptr;
    temp = 0;
    set_language = nullptr;
    chack_lock = nullptr;
}

int restoreBoardCount() {
    // The board's toys are stored one key per toy from 1 upwards; the count itself is not, so
    // it is the length of the unbroken run of set keys. Without this the board would start
    // empty after a restart and the next toy would overwrite the first stored one. One read of
    // every key, rather than one read a toy: a board of a year of play holds thousands.
    constexpr std::string_view kPicture = "image_toy_onBoard";
    std::set<int> set;
    bw::KeyValueStore::getInstance()->forEachValue(
        [&set, kPicture](std::string_view key, const bw::StoredValue& value) {
            if (int n = stored_key::entryNumber(key, kPicture, INT_MAX))
                if (!value.asString().empty()) set.insert(n);
        });
    int count = 0;
    while (set.count(count + 1) != 0) ++count;
    _no_of_toy_Board = count;
    return count;
}

namespace stored_key {

std::string image_toy_no(int wagon) {
    return bw::format("image_toy_no[%d]", wagon);
}
std::string image_toy_onBoard(int n) {
    return bw::format("image_toy_onBoard[%d]", n);
}
std::string toy_onBoard_X(int n) {
    return bw::format("toy_onBoard_X[%d]", n);
}
std::string toy_onBoard_Y(int n) {
    return bw::format("toy_onBoard_Y[%d]", n);
}

int entryNumber(std::string_view key, std::string_view stem, int most) {
    if (key.size() < stem.size() + 3 || key.compare(0, stem.size(), stem) != 0 ||
        key[stem.size()] != '[' || key.back() != ']')
        return 0;
    long long n = 0;
    for (size_t i = stem.size() + 1; i + 1 < key.size(); ++i) {
        const char c = key[i];
        if (c < '0' || c > '9' || (n == 0 && c == '0') || n > most) return 0;
        n = n * 10 + (c - '0');
    }
    return n <= most ? static_cast<int>(n) : 0;
}
}  // namespace stored_key

void storeInt(const std::string& key, int value) {
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->setIntegerForKey(key.c_str(), value);
    store->flush();
}

void storeFloat(const std::string& key, float value) {
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->setFloatForKey(key.c_str(), value);
    store->flush();
}

void storeString(const std::string& key, const std::string& value) {
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->setStringForKey(key.c_str(), value);
    store->flush();
}

void storeDelete(const std::string& key) {
    bw::KeyValueStore* store = bw::KeyValueStore::getInstance();
    store->deleteValueForKey(key.c_str());
    store->flush();
}

int placeBoardToy(const std::string& picture, float x, float y) {
    // One transaction: the next free entry is looked up and all three keys are written under
    // the store's write lock, so a failed write leaves no half toy and another program on the
    // same store cannot take the same entry. Inside, x and y still go before the picture,
    // which is what marks a toy as placed. The change may run again (when the store was busy,
    // and on the store's writer thread in a window), so it takes its inputs by value and hands
    // the entry out through a shared slot. An earlier toy shown but not kept (its write failed
    // later) leaves no gap: the board counts only an unbroken run of toys.
    auto placedAt = std::make_shared<std::atomic<int>>(0);
    const int from = _no_of_toy_Board + 1;
    const bool stored = bw::KeyValueStore::getInstance()->writeTogether(
        [placedAt, from, picture, x, y](bw::KeyValueStore::Transaction& t) {
            int n = from;
            while (n > 1 && t.getStringForKey(stored_key::image_toy_onBoard(n - 1).c_str()).empty())
                --n;
            while (!t.getStringForKey(stored_key::image_toy_onBoard(n).c_str()).empty()) ++n;
            t.setFloatForKey(stored_key::toy_onBoard_X(n).c_str(), x);
            t.setFloatForKey(stored_key::toy_onBoard_Y(n).c_str(), y);
            t.setStringForKey(stored_key::image_toy_onBoard(n).c_str(), picture);
            *placedAt = n;
        });
    bw::KeyValueStore::getInstance()->flush();
    if (!stored) return 0;
    _no_of_toy_Board = placedAt->load();
    return _no_of_toy_Board;
}

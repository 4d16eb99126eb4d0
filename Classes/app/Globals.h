#pragma once
// Everything that outlives a screen: the process-wide globals (they start with these values at
// every process start and are never saved) and the names of the stored keys. Every stored
// write goes through storeInt / storeFloat / storeString / placeBoardToy, which flush at once.

#include <string>
#include <string_view>
#include <vector>

namespace bw {
class KeyValueStore;
class RenderTexture;
}  // namespace bw

class Baby_setting_panel;
class Train_view;

// --- Progression ------------------------------------------------------------------------------
extern int level_stack;  ///< current level, 1..8
extern int level_no;     ///< next step within the level, 1..5

// --- Sound and host -------------------------------------------------------------------------
extern bool is_music_on;  ///< background music switched on (not stored between runs)
extern float scale_view;  ///< vertical scale from the host; 1.0 = not supplied yet
/// Class path of the host activity that receives the bridge calls (the Android activity; the
/// desktop host's stand-ins answer to the same name). A setting, not game state: a test may point
/// it at a stand-in class before the game starts.
extern const char* AppActivityClassName;

// --- The train ------------------------------------------------------------------------------
constexpr int kDrivers = 3;         ///< the train's drivers, numbered 1..kDrivers
extern int Character_no;            ///< driver 1..kDrivers
extern bool is_trainview_complete;  ///< the current train's four wagons are coloured
extern int wagon_set_no[500];       ///< [1..4]: colour number of each wagon
extern int train_toy;               ///< wagon (1..4) holding the last won toy; 0 = none
extern Train_view* train_biggerSmaller;
extern Train_view* train_count_toys;
extern Train_view* train_maikePair;
extern Train_view* Train_board;
extern Train_view* train_correct_color;
extern Train_view* train_correct_shape;
extern Train_view* train_jigsaw_puzzle;
extern Train_view* train_startwith_latter;
/// Each of the embedded-train globals above, once: resetGlobals puts every one back to nullptr.
const std::vector<Train_view**>& embeddedTrainGlobals();

// --- Games and menus ------------------------------------------------------------------------
extern int pattern_no_makepair;  ///< make-pair picture set 1..5
// The game's own name, leading underscore and all. NOLINTNEXTLINE(bugprone-reserved-identifier)
extern int _no_of_toy_Board;         ///< toys on the board (restored from the store at start)
extern int LanguageID;               ///< index 0..10 of the language last chosen
extern int get_rateus_item;          ///< 2 when the third level's lock is open
extern int setting_panel_open_mode;  ///< fan-out direction of the play-area panel (never set)
extern Baby_setting_panel* Mainscreen_setting;
extern bw::RenderTexture* tex;           ///< the render target last used to save the board
extern int temp;                         ///< running number of the position log
extern bw::KeyValueStore* set_language;  ///< scratch store handle of the language chooser
extern bw::KeyValueStore* chack_lock;    ///< scratch store handle of the rate-us popup

/// Puts every global back to its start value (tests start each game from a fresh process
/// state this way). AppActivityClassName, a setting, keeps its value.
void resetGlobals();
/// Sets _no_of_toy_Board to the number of consecutive "image_toy_onBoard[N]" keys, from N = 1,
/// that hold a picture name, and returns it (run once when the game starts).
int restoreBoardCount();

// --- Stored keys ----------------------------------------------------------------------------
namespace stored_key {
constexpr const char* kSetLanguage = "set_language";
constexpr const char* kLevelOpen = "level_open";
constexpr const char* kChackLockLevel = "chack_lock_level";
/// "image_toy_no[N]": picture of the toy wagon N carries.
std::string image_toy_no(int wagon);
/// "image_toy_onBoard[N]": picture of the N-th toy placed on the board.
std::string image_toy_onBoard(int n);
/// "toy_onBoard_X[N]" / "toy_onBoard_Y[N]": where the N-th board toy was dropped.
std::string toy_onBoard_X(int n);
std::string toy_onBoard_Y(int n);
/// N when `key` is exactly `<stem>[N]` for an N in 1..most (digits without a leading zero, as
/// the patterns above write them), else 0.
int entryNumber(std::string_view key, std::string_view stem, int most);
}  // namespace stored_key

/// Store writes, each followed at once by a flush.
void storeInt(const std::string& key, int value);
void storeFloat(const std::string& key, float value);
void storeString(const std::string& key, const std::string& value);
void storeDelete(const std::string& key);

/// Places a toy on the board in the store: the picture and the drop point of the next entry
/// (the one after _no_of_toy_Board, or further on when another program took that one), all
/// three keys in one transaction, then a flush. Returns the entry, which _no_of_toy_Board then
/// counts; 0 when the store could not write it, and then nothing of it is stored and the count
/// stays as it was.
int placeBoardToy(const std::string& picture, float x, float y);

#pragma once
// The pictures each screen of the level progression (and the home and level screens) draws, known
// before the screen is built, so that a finished game can have the next screen's pictures decoded
// during the second it waits before it hands over: the next game's first frame then finds them
// ready instead of freezing while they decode.

#include <string>
#include <vector>

/// Pictures that between them hold every file `screen` draws: one picture of each atlas page
/// and its loose pictures ("Toy_Count_1.png", "Touch_color_bg.png"); empty for a screen not
/// listed.
const std::vector<std::string>& picturesOfScreen(const std::string& screen);
/// Pictures `screen` draws from their own files rather than from their atlas page (see
/// TextureCache::addLooseImage): the home screen's title and language button.
std::vector<std::string> ownFilesOfScreen(const std::string& screen);
/// The screens that follow `finished` when it hands over: the level screen between two games
/// and the game after it, or the train game after the board.
std::vector<std::string> screensAfter(const std::string& finished);
/// Asks for the pictures of `screens` to be decoded ahead (a window does; headless runs
/// ignore it). A new request takes the place of the last.
void prefetchScreens(const std::vector<std::string>& screens);
/// Asks for the pictures of the screens after `finished` to be decoded ahead (a window does;
/// headless runs ignore it).
void prefetchScreensAfter(const std::string& finished);

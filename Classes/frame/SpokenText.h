#pragma once
// Every word the game says aloud, in one table: each spoken sound file with the words it says.
// English for now; another language adds a table of its own with the same file names in a
// folder of its own. The sound files are made from tools/assets/speech.tsv, which holds the
// same rows (a test keeps the two equal).

#include <string>
#include <vector>

namespace spoken {

struct Line {
    const char* file;   ///< the sound file ("say_count.mp3")
    const char* words;  ///< what it says ("Count the toys! Touch each one.")
};

/// Every spoken line of the game, in English.
const std::vector<Line>& english();

/// The words `file` says ("" when no line has that file).
std::string wordsOf(const std::string& file);

/// Plays the spoken `file` once (a sound effect: no loop, pitch 1.0, centre, full gain), as
/// speech: the music is lowered under it. Returns the sound's id (0: nothing plays).
unsigned say(const std::string& file);

}  // namespace spoken

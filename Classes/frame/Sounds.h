#pragma once
// The screens' sound effects: one way to play an effect once, and the tap every button, toy
// and piece makes when it is touched.

namespace sound {

/// What a button, a toy or a piece plays when it is touched.
constexpr const char* kTap = "Tap.mp3";

/// Plays `file` once as a sound effect (no loop, pitch 1.0, centre, full gain).
void playOnce(const char* file);

/// Plays the tap (kTap) once.
void playTap();

}  // namespace sound

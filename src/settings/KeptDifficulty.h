// A level the engine plays at for a while instead of the player's own: 100 while a puzzle is
// defended, 0 in the tutorial. The player's own level waits in the preference store (not only in
// memory) until it is given back, so a game that dies meanwhile leaves no borrowed level behind:
// the next start gives it back (GiveBackAfterUnfinishedRun).
//
//   KeptDifficulty::PlayAt(keys::KeptDifficultyPuzzle, 100);   // keeps the player's level once
//   ...
//   KeptDifficulty::GiveBack(keys::KeptDifficultyPuzzle);      // the player's level again
#pragma once

#include "platform/prefs/Preferences.h"

namespace rb::KeptDifficulty {

// Keeps PlayerOptions::Difficulty under `slot` unless the slot already holds a level, then plays
// at `level`.
void PlayAt(const IntPreference& slot, int level);
// Sets the level kept under `slot` again and empties the slot; nothing when it is empty.
void GiveBack(const IntPreference& slot);
bool IsKeeping(const IntPreference& slot);
// At start-up: gives back what a run that ended without giving back left kept (the puzzle's
// slot first, then the tutorial's, so that the older kept level wins).
void GiveBackAfterUnfinishedRun();

}  // namespace rb::KeptDifficulty

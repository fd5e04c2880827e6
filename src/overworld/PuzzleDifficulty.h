// The engine defends a puzzle at full strength, but the stored level is the player's own choice
// for every other match (the set-up screen, "Vs AI"). Starting a puzzle keeps that level aside
// and plays at full strength; the level comes back when the puzzle match ends, the map is left,
// a record that is no puzzle starts, or the world scene goes. A retry of the puzzle plays at full
// strength again. The kept level waits in the store, so a game that dies during a puzzle gets it
// back on its next start (KeptDifficulty::GiveBackAfterUnfinishedRun).
#pragma once

namespace rb::PuzzleDifficulty {

inline constexpr int kPuzzleLevel = 100;

// Keeps the player's level aside (once, while none is kept) and sets the puzzle level.
void PlayPuzzle();
// Stores the kept level again; nothing when none is kept.
void GiveBackPlayersLevel();
// The map or the world scene is left: the level comes back and nothing is watched any more.
void Leave();
bool IsKeeping();
// Forgets the listeners; a kept level stays in the store, as it would for a new process.
void ResetForNewProcess();

}  // namespace rb::PuzzleDifficulty

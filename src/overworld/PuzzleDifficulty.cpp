#include "overworld/PuzzleDifficulty.h"

#include "match/GameManager.h"
#include "overworld/LevelSelector.h"
#include "platform/core/Log.h"
#include "platform/core/Trackable.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/KeptDifficulty.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb::PuzzleDifficulty {
namespace {

// Listens while a puzzle plays; the kept level itself waits in the store.
struct Keeper : Trackable {};

Keeper& TheKeeper() {
  static Keeper keeper;
  return keeper;
}

void StopWatching() {
  Keeper& k = TheKeeper();
  GameManager::GameEnded.RemoveAll(&k);
  GameManager::RetryStarted.RemoveAll(&k);
  LevelSelector::LevelDeSelected.RemoveAll(&k);
}

// A retry sets the same record up again: a puzzle is defended at full strength once more.
void RetryingPuzzle() {
  Puzzle* record = PlayerOptions::ChosenPuzzle();
  if (record && record->IsPuzzle) PlayPuzzle();
}

}  // namespace

void PlayPuzzle() {
  Keeper& k = TheKeeper();
  StopWatching();
  GameManager::GameEnded.Add(&k, [](Player*) { GiveBackPlayersLevel(); });
  GameManager::RetryStarted.Add(&k, [] { RetryingPuzzle(); });
  LevelSelector::LevelDeSelected.Add(&k, [] { Leave(); });
  KeptDifficulty::PlayAt(keys::KeptDifficultyPuzzle, kPuzzleLevel);
}

void GiveBackPlayersLevel() { KeptDifficulty::GiveBack(keys::KeptDifficultyPuzzle); }

void Leave() {
  StopWatching();
  GiveBackPlayersLevel();
}

bool IsKeeping() { return KeptDifficulty::IsKeeping(keys::KeptDifficultyPuzzle); }

void ResetForNewProcess() { StopWatching(); }

}  // namespace rb::PuzzleDifficulty

#include "overworld/PuzzleDifficulty.h"

#include <optional>

#include "match/GameManager.h"
#include "overworld/LevelSelector.h"
#include "platform/core/Log.h"
#include "platform/core/Trackable.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"

namespace rb::PuzzleDifficulty {
namespace {

struct Keeper : Trackable {
  std::optional<int> playersLevel;
};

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
  if (!k.playersLevel) k.playersLevel = PlayerOptions::Difficulty();
  StopWatching();
  GameManager::GameEnded.Add(&k, [](Player*) { GiveBackPlayersLevel(); });
  GameManager::RetryStarted.Add(&k, [] { RetryingPuzzle(); });
  LevelSelector::LevelDeSelected.Add(&k, [] { Leave(); });
  if (PlayerOptions::Difficulty() != kPuzzleLevel) PlayerOptions::SetDifficulty(kPuzzleLevel);
}

void GiveBackPlayersLevel() {
  Keeper& k = TheKeeper();
  if (!k.playersLevel) return;
  const int level = *k.playersLevel;
  k.playersLevel.reset();
  if (PlayerOptions::Difficulty() != level) PlayerOptions::SetDifficulty(level);
}

void Leave() {
  StopWatching();
  GiveBackPlayersLevel();
}

bool IsKeeping() { return TheKeeper().playersLevel.has_value(); }

void ResetForNewProcess() {
  StopWatching();
  TheKeeper().playersLevel.reset();
}

}  // namespace rb::PuzzleDifficulty

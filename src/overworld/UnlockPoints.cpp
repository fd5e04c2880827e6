/*
 * Credits unlock points for wins, sets whether a button can be used from the lock of the selected
 * world, and moves the player level. Points come in on two paths: APuzzleWasSolved for a first
 * solution and GameEnded for a beaten match set-up. Both add to the stored total and then raise
 * UnlockPointsCollected with the gain.
 */
#include "overworld/UnlockPoints.h"

#include <cmath>

#include "match/GameManager.h"
#include "match/Player.h"
#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

// --- CollectUnlockPoints ---

void CollectUnlockPoints::Start() {
  PuzzleSelectionManager::APuzzleWasSolved.Add(this, &CollectUnlockPoints::HandlePuzzleSolved);
  GameManager::GameEnded.Add(this, &CollectUnlockPoints::HandleGameEnd);
}

void CollectUnlockPoints::OnDestroy() {
  PuzzleSelectionManager::APuzzleWasSolved.Remove(this, &CollectUnlockPoints::HandlePuzzleSolved);
  GameManager::GameEnded.Remove(this, &CollectUnlockPoints::HandleGameEnd);
}

void CollectUnlockPoints::HandlePuzzleSolved(Puzzle* puzzle) {
  LogAndPassOn("CollectUnlockPoints.HandlePuzzleSolved", [&] {
    if (!puzzle) throw NullReferenceError("a solved puzzle was announced without its record");
    // Whole-number division: 5 rounds give 25 / 3 + 1 = 9 points. The first win of a match set-up
    // comes through here as well, on top of its difficulty points.
    int gain = PuzzleGain(puzzle->MaxRounds());
    // The total must be stored before the event, since BigStarScript ignores the gain it is sent
    // and counts up to the stored total.
    PlayerOptions::SetCollectedUnlockPoints(PlayerOptions::CollectedUnlockPoints() + gain);
    UnlockPointsCollected.Raise(gain);
  });
}

// No loser (a draw) or a person losing earns nothing.
void CollectUnlockPoints::HandleGameEnd(Player* loosingPlayer) {
  LogAndPassOn("CollectUnlockPoints.HandleGameEnd", [&] {
    if (!loosingPlayer || loosingPlayer->IsHuman()) return;
    Puzzle* record = PlayerOptions::ChosenPuzzle();
    if (!record) throw NullReferenceError("the computer lost a match that was started without a record");
    // Puzzles are left out because they earn only through HandlePuzzleSolved, once; a match set-up
    // earns its difficulty on every win.
    if (!record->IsPuzzle) HandleSkirmishBeaten();
  });
}

void CollectUnlockPoints::HandleSkirmishBeaten() {
  int difficulty = PlayerOptions::Difficulty();
  PlayerOptions::SetCollectedUnlockPoints(PlayerOptions::CollectedUnlockPoints() + difficulty);
  UnlockPointsCollected.Raise(difficulty);
}

// --- DeactivateWhenLocked ---

void DeactivateWhenLocked::Awake() {
  if (!button) button = GetComponent<Button>();
}

void DeactivateWhenLocked::Start() {
  OverworldCollectionscript::OverworldChanged.Add(this, &DeactivateWhenLocked::HandleLockState);
}

void DeactivateWhenLocked::OnDestroy() {
  OverworldCollectionscript::OverworldChanged.Remove(this, &DeactivateWhenLocked::HandleLockState);
}

void DeactivateWhenLocked::HandleLockState(std::string) {
  LogAndPassOn("DeactivateWhenLocked.HandleLockState", [&] {
    // The name passed in is not used; the selected world decides. With no world selected the
    // button keeps its last state.
    OverworldManager* world = OverworldCollectionscript::SelectedOverworld();
    if (button && world) button->SetInteractable(world->IsUnlocked());
  });
}

// --- PlayerLevelHandler ---

void PlayerLevelHandler::Awake() { _playerLevel = PlayerOptions::PlayerLevel(); }

int PlayerLevelHandler::ChangeFactor() { return Preferences::Get(keys::ChangeFactor); }
void PlayerLevelHandler::SetChangeFactor(int changes) { Preferences::Set(keys::ChangeFactor, changes); }

int PlayerLevelHandler::StepFor(int changes, bool isLowered) {
  // A count of 2 gives 20 - 1.41 = 18.58, so 18 up or -18 down: truncating after the sign change
  // keeps both directions equal. Counts from 362 to 440 give 0. The count must not be negative, as
  // it goes into a square root.
  float step = 20.0f - std::sqrt(static_cast<float>(changes));
  if (isLowered) step = -step;
  return static_cast<int>(step);
}

void PlayerLevelHandler::ChangePlayerLevel(bool isLowered) {
  LogAndPassOn("PlayerLevelHandler.ChangePlayerLevel", [&] {
    // The step uses the count from before this change: a stored 0 moves the level by 20, and the
    // next change, up or down, by 19.
    int n = ChangeFactor();
    _playerLevel += StepFor(n, isLowered);
    SetChangeFactor(n + 1);
  });
}

}  // namespace rb

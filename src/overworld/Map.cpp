/*
 * Turns a count of solved puzzles into what a map shows: the count is compared with the threshold,
 * and the flag or the lock parts are switched to match.
 */
#include "overworld/Map.h"

#include "platform/core/Log.h"

namespace rb {

void Map::SetUnlockText() {
  if (UnlockCountText) UnlockCountText->text = std::to_string(PointsToUnlock);
}

void Map::HandleUnlockState(int solvedLevels) {
  LogAndPassOn("Map.HandleUnlockState", [&] {
    _solvedPuzzles = solvedLevels;
    SetUnlockText();
    IsUnlocked = _solvedPuzzles >= PointsToUnlock;
    if (LevelSelector) LevelSelector->SetActive(IsUnlocked);
    if (UnlockCountObject) UnlockCountObject->SetActive(!IsUnlocked);
    if (CoverLight) CoverLight->SetActive(!IsUnlocked);
  });
}

}  // namespace rb

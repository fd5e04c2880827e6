#include "settings/KeptDifficulty.h"

#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb::KeptDifficulty {

void PlayAt(const IntPreference& slot, int level) {
  if (!IsKeeping(slot)) Preferences::Set(slot, PlayerOptions::Difficulty());
  if (PlayerOptions::Difficulty() != level) PlayerOptions::SetDifficulty(level);
}

void GiveBack(const IntPreference& slot) {
  if (!IsKeeping(slot)) return;
  const int level = Preferences::Get(slot);
  // The level first, then the slot: a crash between the two gives the same level back again.
  if (PlayerOptions::Difficulty() != level) PlayerOptions::SetDifficulty(level);
  Preferences::DeleteKey(slot.key);
}

bool IsKeeping(const IntPreference& slot) { return Preferences::HasKey(slot.key); }

void GiveBackAfterUnfinishedRun() {
  GiveBack(keys::KeptDifficultyPuzzle);
  GiveBack(keys::KeptDifficultyTutorial);
}

}  // namespace rb::KeptDifficulty

/*
 * Ties the season button to the stored season numbers and announces each new season to the puzzle
 * re-deal.
 */
#include "positions/catalogue/WorldPuzzleManager.h"

#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/RemotePuzzleService.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void WorldPuzzleManager::Awake() {
  if (_button) {
    _button->OnClick.Add(this, &WorldPuzzleManager::ChangeSeason);
    // Remembers which button got the handler, so OnDestroy unbinds that one even if _button was
    // changed since.
    bound_ = _button;
  }
}

void WorldPuzzleManager::Start() { CheckSeasons(); }

void WorldPuzzleManager::OnDestroy() {
  if (bound_) bound_->OnClick.Remove(this, &WorldPuzzleManager::ChangeSeason);
}

void WorldPuzzleManager::CheckSeasons() {
  LogAndPassOn("WorldPuzzleManager.CheckSeasons", [&] {
    const bool usable = Preferences::Get(keys::UsedSeason) < Preferences::Get(keys::CurrentSeason);
    if (_button) _button->SetInteractable(usable);
  });
}

void WorldPuzzleManager::ChangeSeason() {
  LogAndPassOn("WorldPuzzleManager.ChangeSeason", [&] {
    const int season = Preferences::Get(keys::CurrentSeason) + 1;
    // Stored before the event is raised, so handlers that read the preference already see the new
    // season.
    Preferences::Set(keys::CurrentSeason, season);
    RemotePuzzleService::UsedSeasonChanged.Raise(season);
  });
}

}  // namespace rb

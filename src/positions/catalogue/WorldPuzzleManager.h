// WorldPuzzleManager: the overworld's season button. The button is usable exactly when the
// stored "UsedSeason" is smaller than the stored "CurrentSeason" (checked when the object
// starts); pressing it stores "CurrentSeason" + 1 and raises RemotePuzzleService::UsedSeasonChanged
// with the new season, which re-deals the world puzzles.
//
//   go->AddComponent<WorldPuzzleManager>([&](WorldPuzzleManager& m) { m._button = seasonButton; });
//
// The manager binds the button's click to ChangeSeason itself.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace rb {

class WorldPuzzleManager : public Behaviour {
 public:
  Ref<Button> _button;

  void CheckSeasons();
  void ChangeSeason();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Button> bound_;
};

}  // namespace rb

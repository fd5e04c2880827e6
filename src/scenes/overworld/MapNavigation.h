// The way between a match and its map: back to the map once a match is over (the board goes,
// the grid shows again and recounts), and leaving the map for the overview (which recounts the
// maps).
#pragma once

#include "match/GameManager.h"
#include "menus/MenuStateHandler.h"
#include "overworld/IngameActivation.h"
#include "overworld/LevelSelector.h"
#include "platform/core/Core.h"

namespace rb::overworld_scene {

class MapNavigation : public Behaviour {
 public:
  Ref<GameManager> gm;
  Ref<MenuStateHandler> menus;

  void BackToMap() {
    LogAndPassOn("MapNavigation.BackToMap", [&] {
      if (gm) gm->ClearGame();
      for (IngameActivationHandler* h : FindObjectsOfType<IngameActivationHandler>(true)) h->HandleGameLeft();
      if (menus) menus->ChangeStateWithAction(MenuActions::MenuClosed);
      LevelSelector::StartActiveLevel();
    });
  }
  void LeaveMap() {
    LogAndPassOn("MapNavigation.LeaveMap", [&] {
      LevelSelector::DeselectLevel();
      if (menus) menus->ChangeStateWithAction(MenuActions::OverworldSelected);
    });
  }
};

}  // namespace rb::overworld_scene

// The way between a match and its map: back to the map once a match is over (the board goes,
// the grid shows again and recounts), and leaving the map for the overview (which recounts the
// maps; from the tutorial, the worlds).
#pragma once

#include "match/GameManager.h"
#include "menus/MenuStateHandler.h"
#include "overworld/IngameActivation.h"
#include "overworld/LevelSelector.h"
#include "platform/core/Core.h"
#include "settings/PlayerOptions.h"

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
  // The tutorial never rests on its overview (its cameras send Escape from there), so leaving
  // its room would end in the leave-game question again and again: it leads to the worlds.
  void LeaveMap() {
    LogAndPassOn("MapNavigation.LeaveMap", [&] {
      if (PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Tutorial)
        PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
      LevelSelector::DeselectLevel();
      if (menus) menus->ChangeStateWithAction(MenuActions::OverworldSelected);
    });
  }
};

}  // namespace rb::overworld_scene

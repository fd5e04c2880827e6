/*
 * Two components listen to the static selection events from Start until OnDestroy and switch
 * either their own object or a menu panel. On selection each compares the chosen map's name with
 * that of the map found above it in the hierarchy; on deselection both return to the overview
 * state without comparing. They differ when another map is focused: the handler leaves its object
 * as it is, the animator closes its panel.
 */
#include "overworld/MapFocusReactions.h"

#include "menus/MenuController.h"
#include "overworld/LevelSelector.h"
#include "overworld/Map.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

// --- OverworldActivationHandler ---

void OverworldActivationHandler::Start() {
  _map = GetComponentInParent<Map>();
  LevelSelector::LevelSelected.Add(this, &OverworldActivationHandler::HandleLevelSelected);
  LevelSelector::LevelDeSelected.Add(this, &OverworldActivationHandler::HandleLevelDeSelected);
  // The subscriptions end in OnDestroy rather than on disable, so they outlast this call when it
  // hides the object.
  gameObject()->SetActive(ShouldBeActiveOverworld);
}

void OverworldActivationHandler::OnDestroy() {
  LevelSelector::LevelSelected.Remove(this, &OverworldActivationHandler::HandleLevelSelected);
  LevelSelector::LevelDeSelected.Remove(this, &OverworldActivationHandler::HandleLevelDeSelected);
}

bool OverworldActivationHandler::IsSameMap() const {
  Map* chosen = PlayerOptions::ChosenMap();
  return !chosen || !_map || chosen->Name == _map->Name;
}

void OverworldActivationHandler::HandleLevelSelected(Vec3) {
  LogAndPassOn("OverworldActivationHandler.HandleLevelSelected", [&] {
    if (IsSameMap()) gameObject()->SetActive(!ShouldBeActiveOverworld);
  });
}

void OverworldActivationHandler::HandleLevelDeSelected() { gameObject()->SetActive(ShouldBeActiveOverworld); }

// --- OverworldActivationAnimator ---

void OverworldActivationAnimator::Start() {
  _map = GetComponentInParent<Map>();
  _controller = GetComponent<MenuController>();
  LevelSelector::LevelSelected.Add(this, &OverworldActivationAnimator::HandleLevelSelected);
  LevelSelector::LevelDeSelected.Add(this, &OverworldActivationAnimator::HandleLevelDeSelected);
}

void OverworldActivationAnimator::OnDestroy() {
  LevelSelector::LevelSelected.Remove(this, &OverworldActivationAnimator::HandleLevelSelected);
  LevelSelector::LevelDeSelected.Remove(this, &OverworldActivationAnimator::HandleLevelDeSelected);
}

bool OverworldActivationAnimator::IsSameMap() const {
  // Tested before the chosen map, so a panel outside any map reacts to a selection even while no
  // map is chosen.
  if (!_map) return true;
  Map* chosen = PlayerOptions::ChosenMap();
  return chosen && chosen->Name == _map->Name;
}

void OverworldActivationAnimator::HandleLevelSelected(Vec3) {
  LogAndPassOn("OverworldActivationAnimator.HandleLevelSelected", [&] {
    if (!_controller) return;
    // With ShouldBeActiveOverworld false, focusing map A opens A's panel and closes B's; with
    // true, both close.
    if (!IsSameMap() || ShouldBeActiveOverworld)
      _controller->CloseMenu();
    else
      _controller->OpenMenu();
  });
}

void OverworldActivationAnimator::HandleLevelDeSelected() {
  LogAndPassOn("OverworldActivationAnimator.HandleLevelDeSelected", [&] {
    if (!_controller) return;
    if (ShouldBeActiveOverworld)
      _controller->OpenMenu();
    else
      _controller->CloseMenu();
  });
}

}  // namespace rb

/*
 * Passes two static overworld events on to the MenuController found on the same object in Start.
 * The handlers stay registered until OnDestroy, whether or not the object is active in between.
 */
#include "overworld/BurgerEventRegistration.h"

#include "menus/MenuController.h"
#include "overworld/LevelSelector.h"
#include "overworld/OverworldManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

void BurgerEventRegistration::Start() {
  _controller = GetComponent<MenuController>();
  LevelSelector::LevelSelected.Add(this, &BurgerEventRegistration::HandleLevelSelected);
  OverworldManager::GameStarted.Add(this, &BurgerEventRegistration::HandleGameStarted);
}

void BurgerEventRegistration::OnDestroy() {
  LevelSelector::LevelSelected.Remove(this, &BurgerEventRegistration::HandleLevelSelected);
  OverworldManager::GameStarted.Remove(this, &BurgerEventRegistration::HandleGameStarted);
}

// The position is not used. LevelSelector::StartActiveLevel raises this event too, so OpenMenu can
// be called again with no close in between.
void BurgerEventRegistration::HandleLevelSelected(Vec3) {
  LogAndPassOn("BurgerEventRegistration.HandleLevelSelected", [&] {
    if (_controller) _controller->OpenMenu();
  });
}

void BurgerEventRegistration::HandleGameStarted() {
  LogAndPassOn("BurgerEventRegistration.HandleGameStarted", [&] {
    if (_controller) _controller->CloseMenu();
  });
}

}  // namespace rb

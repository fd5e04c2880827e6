/*
 * Two behaviours listen for the static GameStarted event and react when the chosen map's name fits
 * the map they sit under. The handler switches its own object on or off, while the animator leaves
 * its object alone and opens the MenuController on it.
 */
#include "overworld/IngameActivation.h"

#include "menus/MenuController.h"
#include "overworld/Map.h"
#include "overworld/OverworldManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

// Maps are compared by name, so two Map objects with the same name count as one.
bool SameMap(const Map* own) {
  const Map* chosen = PlayerOptions::ChosenMap();
  return !chosen || !own || chosen->Name == own->Name;
}

}  // namespace

// --- IngameActivationHandler ---

void IngameActivationHandler::Awake() {
  _map = GetComponentInParent<Map>();
  // Sets the view outside a match: with ShouldBeActiveIngame true the object hides here and shows
  // when the game starts, with false the reverse.
  gameObject()->SetActive(!ShouldBeActiveIngame);
}

void IngameActivationHandler::Start() { OverworldManager::GameStarted.Add(this, &IngameActivationHandler::HandleGameStarted); }

void IngameActivationHandler::OnDestroy() {
  OverworldManager::GameStarted.Remove(this, &IngameActivationHandler::HandleGameStarted);
}

bool IngameActivationHandler::IsSameMap() const { return SameMap(_map.get()); }

void IngameActivationHandler::HandleGameStarted() {
  LogAndPassOn("IngameActivationHandler.HandleGameStarted", [&] {
    if (IsSameMap()) gameObject()->SetActive(ShouldBeActiveIngame);
  });
}

// Has no map test, so a handler of another map also returns to its overworld view.
void IngameActivationHandler::HandleGameLeft() { gameObject()->SetActive(!ShouldBeActiveIngame); }

// --- IngameActivationAnimator ---

void IngameActivationAnimator::Awake() {
  _controller = GetComponent<MenuController>();
  _map = GetComponentInParent<Map>();
}

void IngameActivationAnimator::Start() {
  OverworldManager::GameStarted.Add(this, &IngameActivationAnimator::HandleGameStarted);
}

void IngameActivationAnimator::OnDestroy() {
  OverworldManager::GameStarted.Remove(this, &IngameActivationAnimator::HandleGameStarted);
}

bool IngameActivationAnimator::IsSameMap() {
  // Tried again while empty, which covers an object placed under its map after Awake.
  if (!_map) _map = GetComponentInParent<Map>();
  return SameMap(_map.get());
}

void IngameActivationAnimator::HandleGameStarted() {
  LogAndPassOn("IngameActivationAnimator.HandleGameStarted", [&] {
    // With ShouldBeActiveIngame false the animator does nothing at all; it does not close the
    // panel.
    if (!IsSameMap() || !ShouldBeActiveIngame) return;
    if (!_controller) _controller = GetComponent<MenuController>();
    if (_controller) _controller->OpenMenu();
  });
}

}  // namespace rb

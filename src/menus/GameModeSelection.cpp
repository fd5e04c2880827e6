/*
 * Keeps buttons, a label and switched objects in line with the overworld game mode held in
 * PlayerOptions. A button press only stores its mode there; the controls react to
 * GameModesOverworldChanged, each in its own Refresh. They subscribe in OnEnable and unsubscribe
 * in OnDisable, and the button and the switch also refresh on enabling, to catch changes missed
 * while disabled.
 */
#include "menus/GameModeSelection.h"

#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

// --- GameModeSelection ---

void GameModeSelection::Awake() {
  if (!MyButton) MyButton = GetComponent<Button>();
}

void GameModeSelection::OnEnable() {
  PlayerOptions::GameModesOverworldChanged.Add(this, &GameModeSelection::Refresh);
  Refresh();
}

void GameModeSelection::OnDisable() { PlayerOptions::GameModesOverworldChanged.Remove(this, &GameModeSelection::Refresh); }

void GameModeSelection::Refresh() {
  if (MyButton) MyButton->SetInteractable(PlayerOptions::ChosenGameModeOverworld() != MyGameMode);
}

void GameModeSelection::SetGameMode() {
  LogAndPassOn("GameModeSelection.SetGameMode", [&] { PlayerOptions::SetChosenGameModeOverworld(MyGameMode); });
}

// --- GameModeText ---

std::string GameModeText::Label(GameModesOverworld mode) {
  switch (mode) {
    case GameModesOverworld::Tutorial: return "Tutorial";
    case GameModesOverworld::Puzzle: return "Puzzle Mode";
    case GameModesOverworld::SinglePlayer: return "Vs AI";
    case GameModesOverworld::LocalMultiplayer: return "Local Multiplayer";
  }
  // Reached only by a value outside the cases above; Refresh takes the empty text as no label and
  // keeps the old one.
  return {};
}

void GameModeText::Awake() {
  if (!GamemodeNameHolder) GamemodeNameHolder = GetComponent<Text>();
}

void GameModeText::OnEnable() { PlayerOptions::GameModesOverworldChanged.Add(this, &GameModeText::Refresh); }

void GameModeText::OnDisable() { PlayerOptions::GameModesOverworldChanged.Remove(this, &GameModeText::Refresh); }

// Gives the label its first text, since OnEnable only subscribes.
void GameModeText::Start() { Refresh(); }

void GameModeText::Refresh() {
  if (!GamemodeNameHolder) return;
  std::string label = Label(PlayerOptions::ChosenGameModeOverworld());
  if (!label.empty()) GamemodeNameHolder->text = label;
}

// --- EnabledForGameMode ---

void EnabledForGameMode::OnEnable() {
  PlayerOptions::GameModesOverworldChanged.Add(this, &EnabledForGameMode::Refresh);
  Refresh();
}

void EnabledForGameMode::OnDisable() {
  PlayerOptions::GameModesOverworldChanged.Remove(this, &EnabledForGameMode::Refresh);
}

void EnabledForGameMode::Start() { Refresh(); }

void EnabledForGameMode::Refresh() {
  if (!ObjectToHandle) return;
  bool inMode = PlayerOptions::ChosenGameModeOverworld() == ChosenGameMode;
  // Shown when both sides agree: with the flag false, the object is hidden in ChosenGameMode and
  // shown in every other mode.
  ObjectToHandle->SetActive(inMode == IsEnabledInChosenGameMode);
}

}  // namespace rb

/*
 * Turns the main menu's buttons into a chosen game mode and a scene to load. The mode goes into
 * PlayerOptions before the scene is loaded, so it is already set when the next scene starts.
 */
#include "menus/MainMenu.h"

#include "audio/SoundeffectController.h"
#include "match/GameManager.h"
#include "menus/MenuController.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "settings/PlayerOptions.h"

namespace rb {

void MainMenu::Start() {
  LogAndPassOn("MainMenu.Start", [&] {
    TransistionSound = GetComponent<SoundeffectController>();
    if (SoundeffectController* s = TransistionSound.get()) s->PlaySound();
    GameManagerData::SceneChanged.Raise();
  });
}

void MainMenu::PuzzleMode() {
  LogAndPassOn("MainMenu.PuzzleMode", [&] {
    PlayerOptions::SetChosenGameMode(GameModes::Puzzle);
    Runtime& runtime = Runtime::Get();
    // On this early return the chosen mode stays Puzzle; the other two mode buttons overwrite it
    // with their own before loading.
    if (!runtime.HasScene(kOverworldScene)) {
      Log::Warning("the puzzles are played on the overworld, and this build has no \"{}\" scene yet", kOverworldScene);
      return;
    }
    runtime.LoadScene(kOverworldScene);
  });
}

void MainMenu::SinglePlayerMode() {
  LogAndPassOn("MainMenu.SinglePlayerMode", [&] {
    PlayerOptions::SetChosenGameMode(GameModes::SinglePlayer);
    Runtime::Get().LoadScene(kMatchSetupScene);
  });
}

void MainMenu::LocalMultiplayerMode() {
  LogAndPassOn("MainMenu.LocalMultiplayerMode", [&] {
    PlayerOptions::SetChosenGameMode(GameModes::LocalMultiplayer);
    Runtime::Get().LoadScene(kMatchSetupScene);
  });
}

void MainMenu::QuitGame() {
  LogAndPassOn("MainMenu.QuitGame", [&] {
    // With a dialog this method only opens it and does not quit; the application is left from here
    // only when no dialog is set.
    if (MenuController* dialog = LeaveGameDialog.get())
      dialog->OpenMenu();
    else
      Application::Quit();
  });
}

}  // namespace rb

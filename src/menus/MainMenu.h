// The main menu scene's script: the puzzles (the overworld), a match against the computer or
// for two players (both through the set-up screen), and leaving the game.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class SoundeffectController;
class MenuController;

class MainMenu : public Behaviour {
 public:
  static constexpr const char* kOverworldScene = "Overworld";
  static constexpr const char* kMatchSetupScene = "MatchSetup";

  Ref<MenuController> LeaveGameDialog;  // the CloseGameMenu panel; may be absent

  // Puzzle mode: the overworld. While a build has no "Overworld" scene, one clear line in the
  // log and the menu stays.
  void PuzzleMode();
  // A match against the computer / for two people: the set-up screen in that mode.
  void SinglePlayerMode();
  void LocalMultiplayerMode();
  // Asks whether to leave the game (the leave-game dialog), or leaves at once without one.
  void QuitGame();

 protected:
  void Start() override;

 private:
  Ref<SoundeffectController> TransistionSound;
};

}  // namespace rb

/*
 * Fills the set-up screen from the stored options and carries the player's choices into the match.
 * Start first lets PreparePlayerTypes adapt the controls to the game mode, then puts the stored
 * difficulty on the slider. Slider moves run through DifficultyHasChanged, which updates
 * PlayerOptions and the labels at once, while names are read from the inputs only when StartGame
 * runs. StartGame also writes the preferences before it loads the play scene.
 */
#include "menus/GameMenu.h"

#include <fmt/format.h>

#include <string>

#include "audio/SoundeffectController.h"
#include "engine/OpponentNames.h"
#include "match/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {

void GameMenu::Start() {
  LogAndPassOn("GameMenu.Start", [&] {
    GameManagerData::SceneChanged.Raise();
    TransisitonSound = GetComponent<SoundeffectController>();
    if (SoundeffectController* s = TransisitonSound.get()) s->PlaySound();
    // Must run before the slider is set below: it decides whether _sliderAttached is true.
    PreparePlayerTypes();
    const int stored = Preferences::Get(keys::Difficulty);
    if (Slider* slider = _difficultySlider.get()) {
      // Sets the value silently, so that DifficultyHasChanged runs once, by the direct call below.
      slider->SetValueWithoutNotify(static_cast<float>(stored));
      // As if the player had moved it there, also when it already stood at that level.
      if (_sliderAttached) DifficultyHasChanged(slider->Value());
    }
  });
}

void GameMenu::OnDestroy() {
  // Takes back the listener that the single-player set-up added, so the slider cannot call a
  // destroyed menu.
  if (Slider* slider = _difficultySlider.get()) slider->OnValueChanged.Remove(this, &GameMenu::DifficultyHasChanged);
}

void GameMenu::PreparePlayerTypes() {
  switch (PlayerOptions::ChosenGameMode()) {
    case GameModes::SinglePlayer:
      if (DifficultyArea) DifficultyArea->SetActive(true);
      if (NameEditableFeather) NameEditableFeather->SetActive(false);
      if (NameP2) NameP2->SetInteractable(false);
      if (Slider* slider = _difficultySlider.get()) {
        slider->OnValueChanged.Add(this, &GameMenu::DifficultyHasChanged);
        _sliderAttached = true;
      }
      SetSinglePlayerNames();
      break;
    case GameModes::LocalMultiplayer:
      if (DifficultyArea) DifficultyArea->SetActive(false);
      if (NameEditableFeather) NameEditableFeather->SetActive(true);
      if (NameP2) NameP2->SetInteractable(true);
      if (NameP1) NameP1->SetTextWithoutNotify(PlayerOptions::NameP1());
      if (NameP2) NameP2->SetTextWithoutNotify(PlayerOptions::NameP2());
      break;
    default:
      break;
  }
}

void GameMenu::SetSinglePlayerNames() {
  if (NameP1) NameP1->SetTextWithoutNotify(PlayerOptions::NameP1());
  if (NameP2) NameP2->SetTextWithoutNotify(std::string(OpponentNames::NameAt(PlayerOptions::Difficulty())));
}

void GameMenu::DifficultyHasChanged(float newDifficulty) {
  LogAndPassOn("GameMenu.DifficultyHasChanged", [&] {
    // Drops a fraction, so 3.7 counts as level 3.
    const int level = static_cast<int>(newDifficulty);
    // Stored before the names are refreshed, because SetSinglePlayerNames reads the level back
    // from PlayerOptions.
    PlayerOptions::SetDifficulty(level);
    if (DifficultyText) DifficultyText->text = fmt::format("{}", newDifficulty);
    SetSinglePlayerNames();
    const int index = OpponentNames::PictureIndex(static_cast<int>(DifficultySprites.size()), level);
    // The index is checked at both ends, so an empty sprite list leaves the picture as it is.
    if (DifficultyImage && index >= 0 && index < static_cast<int>(DifficultySprites.size()))
      DifficultyImage->SetSprite(DifficultySprites[static_cast<std::size_t>(index)]);
  });
}

void GameMenu::StartGame() {
  LogAndPassOn("GameMenu.StartGame", [&] {
    const GameModes mode = PlayerOptions::ChosenGameMode();
    const std::string name1 = NameP1 ? NameP1->GetText() : PlayerOptions::NameP1();
    const std::string name2 = NameP2 ? NameP2->GetText() : PlayerOptions::NameP2();
    PlayerOptions::SetNameP1(name1);
    PlayerOptions::SetNameP2(name2);
    Preferences::Set(keys::LastNameP1, name1);
    // Against the computer the second name is the opponent's, so it is not kept as player two's
    // last name.
    if (mode == GameModes::LocalMultiplayer) Preferences::Set(keys::LastNameP2, name2);
    if (mode == GameModes::SinglePlayer) Preferences::Set(keys::Difficulty, PlayerOptions::Difficulty());
    Runtime::Get().LoadScene(kPlayScene);
  });
}

void GameMenu::GoToMainMenu() {
  if (_leaving) return;  // one press is enough; a second would load the menu twice
  _leaving = true;
  StartSequence(CloseAndLoadMainMenu());
}

// Starts the closing animation and gives it one second before the scene is replaced.
Sequence GameMenu::CloseAndLoadMainMenu() {
  if (Animator* a = CanvasAnimator.get()) a->SetTrigger("Close_Menu");
  co_await Wait(1.0);
  Runtime::Get().LoadScene(kMainMenuScene);
}

}  // namespace rb

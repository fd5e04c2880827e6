// The match set-up screen: the players' names and, against the computer, its strength with a
// picture and the computer's name at that level. Start opens the match ("PlayScene"), Back
// closes the screen and returns to the main menu.
//
// What Start keeps: "LastName_P1" always, "LastName_P2" in a two-player match, "Difficulty"
// against the computer.
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class SoundeffectController;

class GameMenu : public Behaviour {
 public:
  static constexpr const char* kPlayScene = "PlayScene";
  static constexpr const char* kMainMenuScene = "MainMenu";

  Ref<Animator> CanvasAnimator;
  Ref<TextInput> NameP1;
  Ref<TextInput> NameP2;
  Ref<Slider> _difficultySlider;
  Ref<Text> DifficultyText;  // may be absent
  std::vector<std::shared_ptr<Sprite>> DifficultySprites;
  Ref<Image> DifficultyImage;
  Ref<GameObject> DifficultyArea;
  Ref<GameObject> NameEditableFeather;

  void StartGame();
  void GoToMainMenu();
  void DifficultyHasChanged(float newDifficulty);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void PreparePlayerTypes();
  void SetSinglePlayerNames();
  Sequence CloseAndLoadMainMenu();
  Ref<SoundeffectController> TransisitonSound;
  bool _sliderAttached = false;
  bool _leaving = false;
};

}  // namespace rb

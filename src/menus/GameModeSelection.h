// The overworld's game-mode controls: the buttons that choose the mode (the current mode's
// button is greyed out), the label that names the mode, and switches that show or hide an
// object per mode. Each reacts to mode changes only while it is enabled.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "settings/GameModes.h"

namespace rb {

class GameModeSelection : public Behaviour {
 public:
  GameModesOverworld MyGameMode = GameModesOverworld::Puzzle;
  Ref<Button> MyButton;

  void SetGameMode();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
};

class GameModeText : public Behaviour {
 public:
  Ref<Text> GamemodeNameHolder;

  // "Tutorial", "Puzzle Mode", "Vs AI", "Local Multiplayer"; empty for any other value.
  static std::string Label(GameModesOverworld mode);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Refresh();
};

class EnabledForGameMode : public Behaviour {
 public:
  bool IsEnabledInChosenGameMode = true;
  GameModesOverworld ChosenGameMode = GameModesOverworld::Puzzle;
  Ref<GameObject> ObjectToHandle;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Refresh();
};

}  // namespace rb

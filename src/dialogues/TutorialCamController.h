// TutorialCamController: the tutorial world's two rooms follow the menu state machine — the
// sleeping room (the view for text) while the player reads or picks a puzzle, the training room
// (the view for the match) in a match. Arriving at the overworld view from anywhere but the main
// menu sends EscapePressed, so the tutorial never rests on it; from the main menu it selects the
// training room's level, shows the sleeping room and the introduction video (once).
#pragma once

#include <string>

#include "dialogues/TutorialVideos.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace rb {

class LevelSelector;
class MenuStateHandler;
class MenueState;
class Player;

class TutorialCamController : public Behaviour {
 public:
  static constexpr int kLivePriority = 11;
  static constexpr int kIdlePriority = 9;

  Ref<LevelSelector> _sleepingRoomSelector;  // not read
  Ref<LevelSelector> _trainingRoomSelector;
  Ref<VirtualCamera> _sleepingRoomCam, _trainingRoomCam;
  IntroductionVideoController _introductionVideoController;

  void SelectLevel();
  void MoveToText(Player* player);
  void MoveToFight();
  void ShowIntroductionVideo();
  void HandleMenuChanged(MenueState* state);
  void HandleOverworldState(const std::string& stateName);
  void UpdateVideoNames() {}

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<MenuStateHandler> _menuStateHandler;
  bool _videoWasShown = false;
};

}  // namespace rb

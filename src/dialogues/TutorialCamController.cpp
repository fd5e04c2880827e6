/*
 * Turns menu state changes into camera priorities. Between OnEnable and OnDisable it hears
 * MenuChangedAction, and the new state's name picks a room, while the overworld state is either
 * left again at once or used to set the tutorial up.
 */
#include "dialogues/TutorialCamController.h"

#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "overworld/LevelSelector.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace rb {

void TutorialCamController::Start() { _menuStateHandler = FindObjectOfType<MenuStateHandler>(); }

void TutorialCamController::OnEnable() {
  MenuStateHandler::MenuChangedAction.Add(this, &TutorialCamController::HandleMenuChanged);
}

void TutorialCamController::OnDisable() {
  MenuStateHandler::MenuChangedAction.Remove(this, &TutorialCamController::HandleMenuChanged);
}

// Failures here are logged only: the menus go on whatever the cameras do.
void TutorialCamController::HandleMenuChanged(MenueState* state) {
  LogAndContinue("TutorialCamController.HandleMenuChanged", [&] {
    if (!state) return;
    const std::string& name = state->Name();
    if (name == "OverworldState") HandleOverworldState(name);
    if (name == "PuzzleSelectionState") MoveToText(nullptr);
    if (name == "IngameState") MoveToFight();
  });
}

void TutorialCamController::HandleOverworldState(const std::string&) {
  MenueState* last = MenuStateHandler::LastState();
  // With no last state, or one without a name, the code goes on as if the player came from the
  // main menu.
  if (last && !last->Name().empty() && last->Name() != "MainMenuState") {
    // A menu change can be heard from OnEnable on, before Start has filled this reference.
    if (!_menuStateHandler) _menuStateHandler = FindObjectOfType<MenuStateHandler>();
    if (_menuStateHandler) _menuStateHandler->ChangeStateWithAction(MenuActions::EscapePressed);
    return;
  }
  SelectLevel();
  MoveToText(nullptr);
  ShowIntroductionVideo();
}

void TutorialCamController::SelectLevel() {
  if (_trainingRoomSelector) _trainingRoomSelector->SelectLevel();
}

void TutorialCamController::MoveToText(Player*) {
  // One camera is lowered to 9 before the other rises to 11, so these two methods do not leave
  // both at the live priority.
  if (_trainingRoomCam) _trainingRoomCam->SetPriority(kIdlePriority);
  if (_sleepingRoomCam) _sleepingRoomCam->SetPriority(kLivePriority);
}

void TutorialCamController::MoveToFight() {
  if (_sleepingRoomCam) _sleepingRoomCam->SetPriority(kIdlePriority);
  if (_trainingRoomCam) _trainingRoomCam->SetPriority(kLivePriority);
}

void TutorialCamController::ShowIntroductionVideo() {
  if (_videoWasShown) return;
  // Kept in this object only, not in the preferences, so a new instance shows the video again.
  _videoWasShown = true;
  _introductionVideoController.ShowVideo();
}

}  // namespace rb

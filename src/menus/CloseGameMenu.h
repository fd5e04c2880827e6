// The leave-game dialog: "Leave the game?" with Cancel and Confirm.
//
// Escape reaches it through HandleEscape: closed, it opens (through the scene's menu state
// machine when there is one, so the panels of the state it came from come back on Cancel);
// open, Escape is the same as Cancel. Confirm quits the game. A scene without this dialog
// lets Escape quit at once (DispatchEscape returns false).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class MenuController;
class MenuStateHandler;

class CloseGameMenu : public Behaviour {
 public:
  // The panel on the same object; looked up when it is missing.
  Ref<MenuController> _menuController;
  // The scene's menu state machine, when the dialog is one of its panels.
  Ref<MenuStateHandler> _menuStateHandler;

  void OnCancelPressed();
  void OnConfirmPressed();
  void HandleEscape();
  bool IsOpen();

  // Hands Escape to the dialog of the running scene; false when the scene has none.
  static bool DispatchEscape();

 protected:
  void Awake() override;

 private:
  MenuController* Controller();
  bool StateShowsDialog() const;
};

}  // namespace rb

#include "menus/CloseGameMenu.h"

#include "menus/MenuController.h"
#include "menus/MenuStateHandler.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace rb {

void CloseGameMenu::Awake() {
  if (!_menuController) _menuController = GetComponent<MenuController>();
}

MenuController* CloseGameMenu::Controller() {
  if (!_menuController) _menuController = GetComponent<MenuController>();
  return _menuController.get();
}

bool CloseGameMenu::StateShowsDialog() const {
  MenueState* state = MenuStateHandler::CurrentState();
  return _menuStateHandler && state && state->LeaveGameMenu();
}

bool CloseGameMenu::IsOpen() {
  MenuController* c = Controller();
  return c && c->IsOpen();
}

void CloseGameMenu::OnCancelPressed() {
  LogAndPassOn("CloseGameMenu.OnCancelPressed", [&] {
    // Back to the state the dialog was opened from, which closes the panel with the others.
    if (StateShowsDialog()) _menuStateHandler->ChangeStateWithAction(MenuActions::MenuClosed);
    if (MenuController* c = Controller()) c->CloseMenu();
  });
}

void CloseGameMenu::OnConfirmPressed() {
  LogAndPassOn("CloseGameMenu.OnConfirmPressed", [&] { Application::Quit(); });
}

void CloseGameMenu::HandleEscape() {
  LogAndPassOn("CloseGameMenu.HandleEscape", [&] {
    if (IsOpen()) {
      OnCancelPressed();
      return;
    }
    if (_menuStateHandler) _menuStateHandler->ChangeStateWithAction(MenuActions::EscapePressed);
    // A state without a way to the dialog still gets it: Escape never does nothing.
    if (MenuController* c = Controller(); c && !c->IsOpen()) c->OpenMenu();
  });
}

bool CloseGameMenu::DispatchEscape() {
  for (CloseGameMenu* menu : FindObjectsOfType<CloseGameMenu>()) {
    menu->HandleEscape();
    return true;
  }
  return false;
}

}  // namespace rb

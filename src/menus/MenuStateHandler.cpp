/*
 * Moves the menus from state to state and passes each state's flags to the panels. An action is
 * announced, then looked up in the current state, and only a real change is stored, applied and
 * announced. The current and last state are static, so handlers share them.
 */
#include "menus/MenuStateHandler.h"

#include "menus/MenuController.h"
#include "platform/core/Log.h"

namespace rb {

void MenuStateHandler::Awake() {
  LogAndPassOn("MenuStateHandler.Awake", [&] {
    // Restarts from this handler's initial state without raising MenuChangedAction; _lastState
    // keeps its value.
    _currentState = _initialState;
    ApplyState();
  });
}

void MenuStateHandler::ResetForNewProcess() {
  _currentState.reset();
  _lastState.reset();
  MenuChangedAction.Clear();
  MenuChangingAction.Clear();
}

void MenuStateHandler::ChangeStateWithInvoker(MenuActionsInvoker* actionInvoker) {
  LogAndPassOn("MenuStateHandler.ChangeStateWithInvoker", [&] {
    if (actionInvoker) ChangeStateWithAction(actionInvoker->GetAction());
  });
}

void MenuStateHandler::ChangeStateWithAction(MenuActions action) {
  LogAndPassOn("MenuStateHandler.ChangeStateWithAction", [&] {
    // Raised before the checks, so listeners also hear actions that change nothing.
    MenuChangingAction.Raise(action);
    if (!_currentState) return;
    MenueState* next = _currentState->GetNextState(action);
    if (next == _currentState.get()) return;
    if (!next) {
      // A back transition from a state that was never entered from another: stay.
      Log::Warning("menu state \"{}\" has nowhere to go back to", _currentState->Name());
      return;
    }
    _lastState = _currentState;
    _currentState = next;
    // Applied before the event, so listeners find the new state current and its panels already
    // told.
    ApplyState();
    MenuChangedAction.Raise(_currentState.get());
  });
}

void MenuStateHandler::ApplyState() {
  MenueState* s = _currentState.get();
  if (!s) return;
  // Panels a scene leaves unset are skipped, and SetObjectState ignores a panel already in the
  // wanted state, so only the differences animate.
  auto apply = [](const Ref<MenuController>& panel, bool open) {
    if (panel) panel->SetObjectState(open);
  };
  apply(LeaveGameMenu, s->LeaveGameMenu());
  apply(StarCounter, s->StarCounter());
  apply(BurgerButton, s->BurgerButton());
  apply(GoToMainMenuButton, s->GoToMainMenuButton());
  apply(CloseLevelButton, s->CloseLevelButton());
  apply(OptionsMenu, s->OptionsMenu());
  apply(InGameMenu, s->IngameMenu());
  apply(GameOverMenu, s->GameOverMenu());
  apply(MainMenu, s->MainMenu());
  apply(TradePieceMenu, s->TradePieceMenu());
  apply(CreditsMenu, s->CreditsMenu());
}

}  // namespace rb

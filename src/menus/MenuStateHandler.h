// The menu state machine of a scene: owns the current state and shows the panels it asks for.
//
// Actions come from buttons (each carrying a MenuActionsInvoker), level selectors, the match
// start and the match end. MenuChangingAction is raised before every action, MenuChangedAction
// after every change of state.
#pragma once

#include "menus/MenuActions.h"
#include "menus/MenueState.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace rb {

class MenuController;
class MenuActionsInvoker;

class MenuStateHandler : public Behaviour {
 public:
  Ref<MenuController> StarCounter, BurgerButton, CloseLevelButton, GoToMainMenuButton, OptionsMenu, InGameMenu,
      GameOverMenu, MainMenu, TradePieceMenu, CreditsMenu, LeaveGameMenu;
  Ref<MenueState> _initialState;

  void ChangeStateWithAction(MenuActions action);
  void ChangeStateWithInvoker(MenuActionsInvoker* actionInvoker);

  static MenueState* CurrentState() { return _currentState.get(); }
  static MenueState* LastState() { return _lastState.get(); }

  static inline Event<MenueState*> MenuChangedAction;
  static inline Event<MenuActions> MenuChangingAction;

  // A new process: no current state, no listeners (tests).
  static void ResetForNewProcess();

 protected:
  void Awake() override;

 private:
  void ApplyState();
  static inline Ref<MenueState> _currentState;
  static inline Ref<MenueState> _lastState;
};

}  // namespace rb

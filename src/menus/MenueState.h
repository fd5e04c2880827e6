// A menu state: which of the eleven panels are open, and where each action leads.
//
// States are data assets ("MenuStates" content) shared by the whole process: the LastState
// written on one visit is still there on the next one, also after a scene change.
#pragma once

#include <string>
#include <vector>

#include "menus/MenuActions.h"
#include "platform/app/Resources.h"
#include "platform/core/Object.h"

namespace rb {

class MenueState;

struct MenuStateTransition {
  MenuActions Trigger = MenuActions::OverworldSelected;
  Ref<MenueState> State;  // empty: back to the state this one was entered from
};

class MenueState : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "MenuState";

  MenueState() = default;
  explicit MenueState(std::string name) { SetAssetName(std::move(name)); }

  const std::string& Name() const { return AssetName(); }

  bool LeaveGameMenu() const { return _closeGameMenu; }
  bool StarCounter() const { return _starCounter; }
  bool BurgerButton() const { return _burgerButton; }
  bool CloseLevelButton() const { return _closeLevelButton; }
  bool GoToMainMenuButton() const { return _goToMainMenuButton; }
  bool OptionsMenu() const { return _optionsMenu; }
  bool IngameMenu() const { return _ingameMenu; }
  bool GameOverMenu() const { return _gameOverMenu; }
  bool MainMenu() const { return _mainMenu; }
  bool TradePieceMenu() const { return _tradePieceMenu; }
  bool CreditsMenu() const { return _creditsMenu; }

  // The state an action leads to (this state itself when the action has no transition).
  MenueState* GetNextState(MenuActions action);

  // Run-time: the state from which this one was last entered.
  Ref<MenueState> LastState;

  // Reads one state. Transition targets are other states of the same content; they are
  // linked by ResolveTransitions once every state of the file exists.
  static std::unique_ptr<MenueState> FromJson(const nlohmann::json& entry, const AssetSource& source);
  // Links the transitions of every state at `path` to their targets by name. Throws
  // ContentError for a target that is not among them.
  static std::vector<MenueState*> LoadStates(std::string_view path);

  // Authoring in code (tests, tools).
  struct Flags {
    bool closeGameMenu = false, starCounter = false, burgerButton = false, closeLevelButton = false,
         goToMainMenuButton = false, optionsMenu = false, ingameMenu = false, gameOverMenu = false,
         mainMenu = false, tradePieceMenu = false, creditsMenu = false;
  };
  void SetFlags(const Flags& flags);
  void AddTransition(MenuActions trigger, MenueState* target) { _transitions.push_back({trigger, target}); }

 private:
  bool _closeGameMenu = false;
  bool _starCounter = false;
  bool _burgerButton = false;
  bool _closeLevelButton = false;
  bool _goToMainMenuButton = false;
  bool _optionsMenu = false;
  bool _ingameMenu = false;
  bool _gameOverMenu = false;
  bool _mainMenu = false;
  bool _tradePieceMenu = false;
  bool _creditsMenu = false;
  std::vector<MenuStateTransition> _transitions;
  std::vector<std::pair<MenuActions, std::string>> pendingTargets_;  // names until linked
};

}  // namespace rb

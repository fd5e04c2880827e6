/*
 * Builds menu states from JSON and follows their transitions. Loading takes two steps: FromJson
 * keeps each target as a name, and LoadStates turns the names into references once all the states
 * are there. Until then a state read from JSON has no transitions. Going back rests on LastState,
 * which GetNextState writes on the target as it leads there.
 */
#include "menus/MenueState.h"

#include <map>

#include "platform/core/Log.h"

namespace rb {
namespace {

const std::map<std::string, MenuActions, std::less<>>& ActionNames() {
  static const std::map<std::string, MenuActions, std::less<>> names{
      {"OverworldSelected", MenuActions::OverworldSelected}, {"LevelSelected", MenuActions::LevelSelected},
      {"PuzzleSelected", MenuActions::PuzzleSelected},       {"OptionsOpened", MenuActions::OptionsOpened},
      {"MenuClosed", MenuActions::MenuClosed},               {"GameStarted", MenuActions::GameStarted},
      {"GameEnded", MenuActions::GameEnded},                 {"CreditsOpened", MenuActions::CreditsOpened},
      {"TradePieceOpened", MenuActions::TradePieceOpened},   {"EscapePressed", MenuActions::EscapePressed},
  };
  return names;
}

}  // namespace

MenueState* MenueState::GetNextState(MenuActions action) {
  return LogAndPassOn("MenueState.GetNextState", [&]() -> MenueState* {
    // The first transition with a matching trigger decides; a later one for the same action is not
    // reached.
    for (auto& t : _transitions) {
      if (t.Trigger != action) continue;
      // Going back leaves LastState alone. If A leads to B, B.LastState is A; going back from B
      // returns A, and A still remembers where it was entered from. The result is null when this
      // state was never entered from another.
      if (!t.State) return LastState.get();  // a back transition
      t.State->LastState = this;
      return t.State.get();
    }
    return this;
  });
}

// Overwrites all eleven flags, so a field left at its default closes that panel.
void MenueState::SetFlags(const Flags& f) {
  _closeGameMenu = f.closeGameMenu;
  _starCounter = f.starCounter;
  _burgerButton = f.burgerButton;
  _closeLevelButton = f.closeLevelButton;
  _goToMainMenuButton = f.goToMainMenuButton;
  _optionsMenu = f.optionsMenu;
  _ingameMenu = f.ingameMenu;
  _gameOverMenu = f.gameOverMenu;
  _mainMenu = f.mainMenu;
  _tradePieceMenu = f.tradePieceMenu;
  _creditsMenu = f.creditsMenu;
}

// Each check relies on source.Error not returning, because the code after it uses the value just
// tested.
std::unique_ptr<MenueState> MenueState::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
    source.Error("a menu state needs a \"name\"");
  auto state = std::make_unique<MenueState>(entry["name"].get<std::string>());
  std::vector<std::string> open;
  if (entry.contains("open")) {
    if (!entry["open"].is_array()) source.Error("\"open\" must be a list of panel names");
    for (const auto& panel : entry["open"]) {
      if (!panel.is_string()) source.Error("\"open\" must be a list of panel names");
      open.push_back(panel.get<std::string>());
    }
  }
  // Maps the panel names in the content to this state's fields. Names must match exactly, and
  // panels not listed under "open" keep their default of closed.
  std::map<std::string, bool*, std::less<>> flags{
      {"LeaveGameMenu", &state->_closeGameMenu},   {"StarCounter", &state->_starCounter},
      {"BurgerButton", &state->_burgerButton},     {"CloseLevelButton", &state->_closeLevelButton},
      {"GoToMainMenuButton", &state->_goToMainMenuButton}, {"OptionsMenu", &state->_optionsMenu},
      {"IngameMenu", &state->_ingameMenu},         {"GameOverMenu", &state->_gameOverMenu},
      {"MainMenu", &state->_mainMenu},             {"TradePieceMenu", &state->_tradePieceMenu},
      {"CreditsMenu", &state->_creditsMenu},
  };
  for (const std::string& panel : open) {
    auto it = flags.find(panel);
    if (it == flags.end()) source.Error("unknown panel \"" + panel + "\" in state \"" + state->Name() + "\"");
    *it->second = true;
  }
  if (entry.contains("transitions")) {
    if (!entry["transitions"].is_array()) source.Error("\"transitions\" must be a list");
    for (const auto& t : entry["transitions"]) {
      if (!t.is_object() || !t.contains("on") || !t["on"].is_string())
        source.Error("a transition needs \"on\" (an action name)");
      auto action = ActionNames().find(t["on"].get<std::string>());
      if (action == ActionNames().end()) source.Error("unknown action \"" + t["on"].get<std::string>() + "\"");
      // A missing or non-string "to" becomes an empty name, which LoadStates links as a back
      // transition: {"on": "MenuClosed"} alone returns to the previous state.
      std::string target = t.contains("to") && t["to"].is_string() ? t["to"].get<std::string>() : "";
      state->pendingTargets_.emplace_back(action->second, target);
    }
  }
  return state;
}

std::vector<MenueState*> MenueState::LoadStates(std::string_view path) {
  std::vector<MenueState*> states = Resources::LoadAll<MenueState>(path);
  for (MenueState* s : states) {
    for (auto& [action, target] : s->pendingTargets_) {
      MenueState* found = nullptr;
      if (!target.empty()) {
        // The search runs through the whole list, so if two states share a name the later one is
        // taken. A state may also name itself.
        for (MenueState* candidate : states)
          if (candidate->Name() == target) found = candidate;
        if (!found)
          throw ContentError("menu state \"" + s->Name() + "\": transition to unknown state \"" + target + "\"");
      }
      s->_transitions.push_back({action, found});
    }
    // Emptied once linked, so a later call that gets the same states does not add their
    // transitions twice.
    s->pendingTargets_.clear();
  }
  return states;
}

}  // namespace rb

// Shows its content only in the named menu states (the overview's own controls, which are no
// panel of the state machine).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "menus/MenuStateHandler.h"
#include "menus/MenueState.h"
#include "platform/core/Core.h"

namespace rb::overworld_scene {

class ShownInMenuStates : public Behaviour {
 public:
  std::vector<std::string> states;
  Ref<GameObject> content;

 protected:
  void Start() override {
    MenuStateHandler::MenuChangedAction.Add(this, &ShownInMenuStates::Refresh);
    Refresh(MenuStateHandler::CurrentState());
  }
  void OnDestroy() override { MenuStateHandler::MenuChangedAction.Remove(this, &ShownInMenuStates::Refresh); }

 private:
  void Refresh(MenueState* state) {
    bool shown = state && std::find(states.begin(), states.end(), state->Name()) != states.end();
    if (content) content->SetActive(shown);
  }
};

}  // namespace rb::overworld_scene

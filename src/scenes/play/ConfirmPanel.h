// The match scene's one question before a match is given up: "Give up this match?", Yes or No.
#pragma once

#include <functional>
#include <string>

#include "menus/MenuController.h"
#include "platform/core/Core.h"
#include "platform/ui/Widgets.h"

namespace rb::play {

class ConfirmPanel : public Behaviour {
 public:
  Ref<MenuController> panel;
  Ref<Text> question;

  // Opens the panel with the question; Yes runs `onYes` once, No forgets it.
  void Ask(const std::string& text, std::function<void()> onYes) {
    if (question) question->text = text;
    _onYes = std::move(onYes);
    if (panel) panel->OpenMenu();
  }
  void Yes() {
    auto action = std::move(_onYes);
    _onYes = nullptr;
    if (panel) panel->CloseMenu();
    if (action) action();
  }
  void No() {
    _onYes = nullptr;
    if (panel) panel->CloseMenu();
  }
  bool Asking() const { return static_cast<bool>(_onYes); }

 private:
  std::function<void()> _onYes;
};

}  // namespace rb::play

// Opens and closes one panel with its animation ("Open_Menu" / "Close_Menu" triggers).
//
// The controller sits on an object that stays active; `_holder` is the panel's visible
// content, shown and hidden. A panel without an animator never opens or closes.
#pragma once

#include "menus/MenuActions.h"
#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class SoundeffectController;

class MenuController : public Behaviour {
 public:
  Ref<GameObject> _holder;
  bool _startsActive = false;

  void SetObjectState(bool shouldbeOpen);
  void OpenMenu();
  void CloseMenu();
  void PlaySound();
  bool IsOpen() const { return _isOpen; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  Sequence OpenRoutine();
  Sequence CloseRoutine();

  Ref<Animator> _animator;
  Ref<SoundeffectController> _transisitonSound;
  bool _isOpen = false;
};

// Names the action that its button sends to the menu state machine.
class MenuActionsInvoker : public Behaviour {
 public:
  MenuActions _action = MenuActions::OverworldSelected;
  MenuActions GetAction() const { return _action; }
};

}  // namespace rb

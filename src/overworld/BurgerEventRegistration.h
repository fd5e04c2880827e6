// The burger button's panel: opens when a map is focused, closes when a match starts.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class MenuController;

class BurgerEventRegistration : public Behaviour {
 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleLevelSelected(Vec3 position);
  void HandleGameStarted();
  Ref<MenuController> _controller;
};

}  // namespace rb

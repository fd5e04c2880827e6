// Switches between the overworld view and the in-match view that know their map: only the
// objects and menus of the map on which a match starts react (or all of them while no map is
// chosen).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class Map;
class MenuController;

// Shows its own object in a match (or outside one, with ShouldBeActiveIngame false).
class IngameActivationHandler : public Behaviour {
 public:
  bool ShouldBeActiveIngame = true;

  void HandleGameStarted();
  // For binding in the scene: back to the overworld view.
  void HandleGameLeft();
  // No map chosen, no own map, or the same name.
  bool IsSameMap() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Map> _map;
};

// Opens its panel when a match starts on its map.
class IngameActivationAnimator : public Behaviour {
 public:
  bool ShouldBeActiveIngame = true;

  void HandleGameStarted();
  bool IsSameMap();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Map> _map;
  Ref<MenuController> _controller;
};

}  // namespace rb

// Decorations that react when a map is focused: shown in the overview and hidden while their
// own map is focused (or the other way round), directly or through their panel's animation.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class Map;
class MenuController;

class OverworldActivationHandler : public Behaviour {
 public:
  bool ShouldBeActiveOverworld = true;

  // No map chosen, no own map, or the same name: the focus is on this decoration's map.
  bool IsSameMap() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleLevelSelected(Vec3 position);
  void HandleLevelDeSelected();
  Ref<Map> _map;
};

class OverworldActivationAnimator : public Behaviour {
 public:
  bool ShouldBeActiveOverworld = true;

  // Own map missing: yes; no map chosen: no; otherwise the names decide.
  bool IsSameMap() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleLevelSelected(Vec3 position);
  void HandleLevelDeSelected();
  Ref<Map> _map;
  Ref<MenuController> _controller;
};

}  // namespace rb

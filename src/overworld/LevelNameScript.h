// The label of the world shown: its name, or "Locked(n)" with the unlock points it needs.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace rb {

class LevelNameScript : public Behaviour {
 public:
  Ref<Text> LevelNameHolder;

  void ChangeName(const std::string& newName);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace rb

// Darkens the landscape of a locked world and takes every press on it, so that a world the
// player has not opened yet cannot be played (its first map needs no solved puzzle).
#pragma once

#include <string>

#include "overworld/OverworldCollectionscript.h"
#include "overworld/OverworldManager.h"
#include "platform/core/Core.h"

namespace rb::overworld_scene {

class LockedWorldVeil : public Behaviour {
 public:
  Ref<GameObject> veil;

  void Refresh(std::string) {
    OverworldManager* world = OverworldCollectionscript::SelectedOverworld();
    if (veil) veil->SetActive(world && !world->IsUnlocked());
  }

 protected:
  void Start() override {
    OverworldCollectionscript::OverworldChanged.Add(this, &LockedWorldVeil::Refresh);
    Refresh({});
  }
  void OnDestroy() override { OverworldCollectionscript::OverworldChanged.Remove(this, &LockedWorldVeil::Refresh); }
};

}  // namespace rb::overworld_scene

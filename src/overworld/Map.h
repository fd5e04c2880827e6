// A map: one place on the landscape of a world. It has a close-up camera, a threshold in
// solved puzzles of its world, and a flag (its level selector) shown only while unlocked; a
// locked map shows its lock sign, its darkening cover and the number it needs instead.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"

namespace rb {

class Map : public Behaviour {
 public:
  std::string Identifier;
  // Two maps are the same map when their names are equal.
  std::string Name;
  bool IsUnlocked = false;
  int PointsToUnlock = 0;
  Ref<VirtualCamera> LevelCam;
  Ref<Text> UnlockCountText;
  Ref<GameObject> UnlockCountObject;
  Ref<GameObject> CoverLight;
  Ref<GameObject> LevelSelector;

  void HandleUnlockState(int solvedLevels);
  const std::string& GetName() const { return Name; }
  void SetUnlockText();
  int SolvedPuzzles() const { return _solvedPuzzles; }

  // Priorities of a map's camera: focused, and back at the overview (whose own camera lies between).
  static constexpr int kFocusedPriority = 11;
  static constexpr int kOverviewPriority = 5;

 private:
  int _solvedPuzzles = 0;
};

}  // namespace rb

// Board orientation: the toggle of the options panel and the objects that follow it.
//
// The orientation is "JRPG" (the sides face each other left and right) or "Classic" (player 1
// at the bottom). A switch is stored at once and announced; a running match keeps its tiles
// (the board reads the orientation when the next match is built).
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace rb {

class ButtonSpriteSwitcher;
class GameObject;

inline constexpr const char* kOrientationJRPG = "JRPG";
inline constexpr const char* kOrientationClassic = "Classic";

class BoardOrientationManager : public Behaviour {
 public:
  static inline Event<std::string> BoardOrientationHasSwitched;

  // Bound to the orientation button.
  void ToggleBoardOrientation();
  // The button's look: unclicked for "Classic", clicked otherwise.
  void SetRightSprite();

 protected:
  void Start() override;

 private:
  Ref<ButtonSpriteSwitcher> _spriteSwitcher;
};

// Moves and turns its object with the orientation: (7, -1, 0) and a quarter turn for
// "Classic", the origin and no turn otherwise.
class BoardOverlayOrientationRotationController : public Behaviour {
 public:
  void RotateBoardOverlay(std::string orientation);

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Shows `_objectToHandle` only in one orientation.
class OrientationVisibilityScript : public Behaviour {
 public:
  std::string _visibileForThisOrientation = kOrientationJRPG;
  Ref<GameObject> _objectToHandle;

  void SetVisibilitY(std::string currentOrientation);

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace rb

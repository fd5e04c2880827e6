/*
 * Switches the board between its two orientations and brings dependent objects into line. A toggle
 * writes the store, raises a static event with the new string and then refreshes the button from
 * the store. Followers apply the stored orientation in Start and afterwards take it from the
 * event's argument.
 */
#include "settings/display/BoardOrientation.h"

#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

void BoardOrientationManager::Start() {
  _spriteSwitcher = GetComponentInChildren<ButtonSpriteSwitcher>(true);
  SetRightSprite();
}

void BoardOrientationManager::ToggleBoardOrientation() {
  LogAndPassOn("BoardOrientationManager.ToggleBoardOrientation", [&] {
    // Any stored text other than "Classic" counts as "JRPG" here, so the toggle then goes to
    // "Classic".
    std::string next = PlayerOptions::BoardOrientation() == kOrientationClassic ? kOrientationJRPG : kOrientationClassic;
    // This has to come before SetRightSprite, which reads the store and would otherwise show the
    // old look.
    PlayerOptions::SetBoardOrientation(next);
    BoardOrientationHasSwitched.Raise(next);
    SetRightSprite();
  });
}

void BoardOrientationManager::SetRightSprite() {
  if (!_spriteSwitcher) return;
  if (PlayerOptions::BoardOrientation() == kOrientationClassic) _spriteSwitcher->SetUnClicked();
  else _spriteSwitcher->SetClicked();
}

void BoardOverlayOrientationRotationController::Start() {
  RotateBoardOverlay(PlayerOptions::BoardOrientation());
  BoardOrientationManager::BoardOrientationHasSwitched.Add(this, &BoardOverlayOrientationRotationController::RotateBoardOverlay);
}

void BoardOverlayOrientationRotationController::OnDestroy() {
  BoardOrientationManager::BoardOrientationHasSwitched.Remove(this,
                                                              &BoardOverlayOrientationRotationController::RotateBoardOverlay);
}

// Both branches set absolute local values, so repeated calls with the same orientation do not add
// up. For "Classic" a child point (x, y) lands at (7 - y, x - 1) at unit scale: (1, 0) goes to (7,
// 0) and (8, 7) to (0, 7).
void BoardOverlayOrientationRotationController::RotateBoardOverlay(std::string orientation) {
  Transform* t = transform();
  if (orientation == kOrientationClassic) {
    t->SetLocalPosition({7, -1, 0});
    t->SetLocalRotation(90);  // degrees, counter-clockwise about the view axis
  } else {
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(0);
  }
}

void OrientationVisibilityScript::Start() {
  SetVisibilitY(PlayerOptions::BoardOrientation());
  BoardOrientationManager::BoardOrientationHasSwitched.Add(this, &OrientationVisibilityScript::SetVisibilitY);
}

void OrientationVisibilityScript::OnDestroy() {
  BoardOrientationManager::BoardOrientationHasSwitched.Remove(this, &OrientationVisibilityScript::SetVisibilitY);
}

void OrientationVisibilityScript::SetVisibilitY(std::string currentOrientation) {
  // Compares the exact text, with no fallback: an orientation that differs from the configured one
  // in any way hides the object.
  if (_objectToHandle) _objectToHandle->SetActive(currentOrientation == _visibileForThisOrientation);
}

}  // namespace rb

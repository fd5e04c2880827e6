// The pointer: the game draws the picture of the current pointer state (Wesnoth's cursors)
// where the mouse is, moved in every frame after the input was read, so it never trails the
// mouse. While it draws one, the system's own pointer is hidden. Without pictures (art missing)
// or without an image to draw them in, the system pointer stays.
//
//   CursorManager::CursorChange.Raise(CursorStates::Base_Highlighted);   // over a tappable square
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace rb {

enum class CursorStates { Base = 0, Base_Highlighted = 1 };

struct SO_Cursor {
  std::shared_ptr<Sprite> CursorImage;
  CursorStates State = CursorStates::Base;
  // The point of the picture that marks the pointer's position, in pixels from its top-left.
  Vec2 Hotspot{0, 0};
};

class CursorManager : public Behaviour {
 public:
  static inline Event<CursorStates> CursorChange;

  std::vector<SO_Cursor> _cursors;
  // An image on a screen-covering canvas, drawn above everything else.
  Ref<Image> _curserObject;

  void ChangeCursor(CursorStates state);
  CursorStates CurrentState() const { return _state; }
  // Whether the game draws the pointer (false: the system pointer is shown).
  bool DrawsPointer() const { return _drawsPointer; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  const SO_Cursor* CursorFor(CursorStates state) const;
  void Follow();
  CursorStates _state = CursorStates::Base;
  bool _drawsPointer = false;
};

}  // namespace rb

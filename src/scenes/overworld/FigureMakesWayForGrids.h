// A wandering figure fades out while it stands where a focused map shows its puzzle grid, and
// back in when it has walked on or the grid is gone: a figure of the landscape never walks
// across the buttons the player is about to press.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace rb::overworld_scene {

class FigureMakesWayForGrids : public Behaviour {
 public:
  static constexpr float kFadePerSecond = 4.0f;

  Ref<SpriteRenderer> body;
  std::vector<Ref<SpriteRenderer>> grids;  // the backdrops of the world's puzzle grids

  bool OverAGrid() const {
    if (!body) return false;
    const Rect b = body->WorldBounds();
    for (const Ref<SpriteRenderer>& grid : grids) {
      if (!grid || !grid->IsActiveAndEnabled()) continue;
      if (b.Overlaps(grid->WorldBounds())) return true;
    }
    return false;
  }

 protected:
  void LateUpdate() override {
    if (!body) return;
    Color c = body->GetColor();
    const float wanted = OverAGrid() ? 0.0f : 1.0f;
    if (c.a == wanted) return;
    c.a = mathf::MoveTowards(c.a, wanted, kFadePerSecond * Time::DeltaTime());
    body->SetColor(c);
  }
};

}  // namespace rb::overworld_scene

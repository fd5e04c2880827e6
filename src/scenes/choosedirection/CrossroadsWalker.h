#pragma once

#include <cmath>
#include <optional>

#include "common/PlayerMovement.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"

namespace rb::choosedirection {

// Steers the keyboard walker to a clicked way while no key is held, and keeps the figure on the
// painted place.
class CrossroadsWalker : public Behaviour {
 public:
  Ref<PlayerMovement> movement;
  Vec2 areaMin{-7, -4}, areaMax{7, 3};

  void WalkTo(Vec2 point) { target_ = point; }
  bool IsWalkingSomewhere() const { return target_.has_value(); }

 protected:
  // After the walker read the keys this frame: its next physics steps use what is set here.
  void LateUpdate() override {
    Vec3 p = transform()->Position();
    Vec3 kept{std::clamp(p.x, areaMin.x, areaMax.x), std::clamp(p.y, areaMin.y, areaMax.y), p.z};
    if (kept != p) transform()->SetPosition(kept);
    if (!movement) return;
    if (movement->movement != Vec2{0, 0}) target_.reset();  // the player took over
    if (!target_) return;
    Vec2 d = *target_ - kept.xy();
    auto axis = [](float v) { return std::fabs(v) < 0.08f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
    movement->movement = {axis(d.x), axis(d.y)};
    if (movement->movement == Vec2{0, 0}) target_.reset();
  }

 private:
  std::optional<Vec2> target_;
};

}  // namespace rb::choosedirection

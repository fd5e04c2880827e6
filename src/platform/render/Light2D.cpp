/*
 * Enabled lights list themselves in the registry that the scene renderer gathers from, and each
 * works out its own brightness.
 */
#include "platform/render/Light2D.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Registry.h"

namespace rb {

void Light2D::OnEnable() { Registry<Light2D>::Add(this); }
void Light2D::OnDisable() { Registry<Light2D>::Remove(this); }

float Light2D::Falloff(Vec2 world) const {
  if (kind_ == Kind::Global) return intensity_;
  float d = Vec2::Distance(world, transform()->Position().xy());
  float outer = std::max(outerRadius_, 0.0f);
  float inner = std::clamp(innerRadius_, 0.0f, outer);
  if (d <= inner) return intensity_;
  if (d >= outer || outer <= inner) return 0;
  float t = (d - inner) / (outer - inner);
  // Smoothstep turned over: with radii 1 and 3, a point 2 away has t 0.5 and gets half the
  // intensity.
  float smooth = 1 - t * t * (3 - 2 * t);
  return intensity_ * smooth;
}

}  // namespace rb

// 2D lights. The world is drawn, then darkened to the ambient light (the sum of the enabled
// global lights; black when there are only point lights) except where point lights shine.
// A point light is full inside its inner radius and fades to nothing at its outer radius.
// The interface is never lit: it is drawn after the lights.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace rb {

class Light2D : public Behaviour {
 public:
  enum class Kind { Point, Global };

  Kind LightKind() const { return kind_; }
  void SetKind(Kind kind) { kind_ = kind; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  float InnerRadius() const { return innerRadius_; }
  void SetInnerRadius(float radius) { innerRadius_ = radius; }
  float OuterRadius() const { return outerRadius_; }
  void SetOuterRadius(float radius) { outerRadius_ = radius; }

  // How much light (0..many) reaches a world point from this light alone.
  float Falloff(Vec2 world) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Kind kind_ = Kind::Point;
  Color color_ = Color::White();
  float intensity_ = 1;
  float innerRadius_ = 0;
  float outerRadius_ = 1;
};

}  // namespace rb

/*
 * Makes a light flicker by moving its intensity and outer radius a little each frame towards
 * random targets. With the default settings the targets lie between 0.95 and 1.45 for the
 * intensity and between 4.1 and 4.9 for the radius.
 */
#pragma once

#include <cstdint>

#include "platform/core/Core.h"
#include "platform/render/Light2D.h"

namespace rb::showcase {

// A light that wanders between random strengths and sizes, like a fire.
class FireFlicker : public Behaviour {
 public:
  float baseIntensity = 1.2f, intensitySpread = 0.25f;
  float baseOuter = 4.5f, outerSpread = 0.4f;
  float speed = 1.5f;

 protected:
  void Awake() override {
    light_ = GetComponent<Light2D>();
    // Seeding from the object's id keeps fires on different objects from flickering in step.
    rng_.Seed(static_cast<std::uint64_t>(gameObject()->InstanceId()) * 7919u);
    Pick();
  }
  void Update() override {
    if (!light_) return;
    float step = speed * Time::DeltaTime();
    light_->SetIntensity(mathf::MoveTowards(light_->Intensity(), targetIntensity_, step));
    light_->SetOuterRadius(mathf::MoveTowards(light_->OuterRadius(), targetOuter_, step * 2));
    // Reaching either target draws a new pair.
    if (light_->Intensity() == targetIntensity_ || light_->OuterRadius() == targetOuter_) Pick();
  }

 private:
  void Pick() {
    targetIntensity_ = baseIntensity + rng_.NextFloat(-intensitySpread, intensitySpread);
    targetOuter_ = baseOuter + rng_.NextFloat(-outerSpread, outerSpread);
  }
  Ref<Light2D> light_;
  Random rng_;
  float targetIntensity_ = 1, targetOuter_ = 4;
};

}  // namespace rb::showcase

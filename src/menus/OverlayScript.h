// A tile layer that fades out and back in to the colour it started with, `FadeSpeed` alpha per
// second. The last step is not clamped: a fade-out may end a little below 0, a fade-in a little
// above the start alpha.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

class OverlayScript : public Behaviour {
 public:
  Color StartColor;
  float FadeSpeed = 1;

  void FadeIn();
  void FadeOut();

 protected:
  void Start() override;

 private:
  Sequence FadeInRoutine();
  Sequence FadeOutRoutine();
  Ref<TileMap> _layer;
};

}  // namespace rb

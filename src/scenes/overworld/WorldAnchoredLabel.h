// A text of the interface that stands over a point of the landscape (a map's flag, its lock),
// drawn only while that point's object is shown.
#pragma once

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace rb::overworld_scene {

class WorldAnchoredLabel : public Behaviour {
 public:
  Ref<Transform> target;
  Vec2 offset{0, 0};  // canvas units from the point

 protected:
  void LateUpdate() override {
    auto* rect = GetComponent<RectTransform>();
    Camera* camera = Camera::Main();
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!rect || !camera || !canvas || !target) return;
    rect->SetAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = canvas->ScreenToCanvas(camera->WorldToScreenPoint(target->Position())) + offset;
    if (auto* text = GetComponent<Text>()) text->SetEnabled(target->gameObject()->ActiveInHierarchy());
  }
};

}  // namespace rb::overworld_scene

// HorizontalLayoutGroup: arranges its active children in a row, left to right.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace rb {

class HorizontalLayoutGroup : public Behaviour {
 public:
  enum class Align { Left, Center, Right };
  float spacing = 8;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Align alignment = Align::Center;
  // Share the free width among the children (otherwise each keeps its own width).
  bool expandWidth = false;
  // Make every child as tall as the row (minus the padding).
  bool controlHeight = true;

  // Places the children now (the canvas calls it before drawing and hit tests).
  void Apply();
};

}  // namespace rb

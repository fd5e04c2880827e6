// Sorting layers: named bands of drawing order. A renderer on a later layer is always drawn
// over one on an earlier layer; inside a layer the sorting order decides (higher in front),
// then the order in which the renderers were enabled.
#pragma once

#include <string>
#include <vector>

namespace rb {

class SortingLayers {
 public:
  // Back to front. The default list:
  //   "Background", "Default", "Board", "Tiles", "Characters", "Effects", "Foreground".
  static const std::vector<std::string>& Names();
  static void SetNames(std::vector<std::string> backToFront);
  // Position of the layer; an unknown name is logged once and sorts as "Default".
  static int IndexOf(const std::string& name);
};

}  // namespace rb

// The set-up screen's map chooser: arrows either side of the chosen battlefield's name, through
// every map of the overworld's worlds (MapMenu). The match scene stands on the chosen map's
// landscape.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Widgets.h"

namespace rb {

class MapMenu;

// Shows the chooser's map by name, at start and after every step.
class ChosenMapLabel : public Behaviour {
 public:
  Ref<Text> label;
  Ref<MapMenu> menu;

  void Show();

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Builds the chooser on `parent` at `position` from the worlds of `worldsAsset`.
MapMenu* BuildMapChooser(Transform* parent, Vec2 position, const std::string& worldsAsset);

}  // namespace rb

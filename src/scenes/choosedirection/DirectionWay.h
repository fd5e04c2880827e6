#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "scenes/choosedirection/CrossroadsWalker.h"
#include "scenes/overworld/TutorialWorld.h"
#include "settings/GameModes.h"
#include "settings/PlayerOptions.h"

namespace rb::choosedirection {

// One way out of the crossroads. A click on it walks the figure there; the figure entering its
// zone opens the first of `scenes` this build has.
class DirectionWay : public Behaviour, public PointerHandler {
 public:
  std::vector<std::string> scenes;
  bool intoTheTutorial = false;  // the world scene opens in its tutorial, past the title
  Ref<CrossroadsWalker> walker;
  Ref<BoxCollider2D> zone;

  // The scene this way leads to (empty when the build has none of them).
  std::string Destination() const {
    for (const std::string& s : scenes)
      if (Runtime::Get().HasScene(s)) return s;
    return {};
  }

  void OnPointerPress() override {
    if (walker) walker->WalkTo(transform()->Position().xy());
  }

 protected:
  void Update() override {
    if (opened_ || !walker || !zone || !zone->OverlapPoint(walker->transform()->Position().xy())) return;
    std::string destination = Destination();
    if (destination.empty()) return;
    opened_ = true;
    if (intoTheTutorial && destination == "Overworld") overworld_scene::TutorialArrival::RequestOnNextLoad();
    // The way to the worlds: the title then stands over a world, not over the tutorial's rooms (the mode a
    // fresh store starts in).
    if (!intoTheTutorial && PlayerOptions::ChosenGameModeOverworld() == GameModesOverworld::Tutorial)
      PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::Puzzle);
    SceneManager::LoadScene(destination);
  }

 private:
  bool opened_ = false;
};

}  // namespace rb::choosedirection

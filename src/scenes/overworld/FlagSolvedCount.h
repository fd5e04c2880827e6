// "3/9" beside a flag in the puzzle modes: how many of its map's puzzles are solved.
#pragma once

#include <fmt/format.h>

#include "overworld/PuzzleSelectionManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Graphic.h"
#include "settings/PlayerOptions.h"

namespace rb::overworld_scene {

class FlagSolvedCount : public Behaviour {
 public:
  Ref<PuzzleSelectionManager> selection;
  Ref<Text> text;

 protected:
  void LateUpdate() override {
    if (!text || !selection) return;
    GameModesOverworld mode = PlayerOptions::ChosenGameModeOverworld();
    bool puzzles = mode == GameModesOverworld::Puzzle || mode == GameModesOverworld::Tutorial;
    text->text = puzzles ? fmt::format("{}/{}", selection->NumberOfSolvedPuzzles(), selection->Puzzles.size()) : "";
  }
};

}  // namespace rb::overworld_scene

// The kinds of match and the modes chosen on the overworld.
#pragma once

namespace rb {

// The mode of a match (PlayerOptions::ChosenGameMode).
enum class GameModes : int {
  SinglePlayer = 0,
  LocalMultiplayer = 1,
  OnlineMultiplayer = 2,  // has no player set-up
  Puzzle = 3,
  Simulation = 4,
};

// The mode chosen on the overworld (PlayerOptions::ChosenGameModeOverworld); mapped to
// GameModes when a match starts.
enum class GameModesOverworld : int {
  Tutorial = 0,
  Puzzle = 1,
  SinglePlayer = 2,
  LocalMultiplayer = 3,
};

}  // namespace rb

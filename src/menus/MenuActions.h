// What a button, a level selector, the match start or the match end asks of the menus.
#pragma once

#include <cstdint>

namespace rb {

enum class MenuActions : std::int32_t {
  OverworldSelected = 0,
  LevelSelected = 1,
  PuzzleSelected = 2,
  OptionsOpened = 3,
  MenuClosed = 4,
  GameStarted = 5,
  GameEnded = 6,
  CreditsOpened = 7,
  TradePieceOpened = 8,
  EscapePressed = 9,
};

}  // namespace rb

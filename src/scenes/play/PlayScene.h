// "PlayScene": a match for two people on one screen. The scene sets up a record with the
// chosen position (the normal start by default), the chosen teams and LocalMultiplayer as the
// mode, and starts the match one frame after it was built (so every menu, the round limit and
// the counter have subscribed to the match start).
//
// What is on screen: the board view (PlayBoard.h) over a landscape with two braziers, a name
// plate per player (whose turn it is lights up), the round counter (shown with a round
// limit), the in-game menu (surrender, restart), the promotion choice, the game-over screen
// with the win effects, and a fade around a restart. The camera keeps the board and the
// plates in view at any window size, with the plates beside the board on wide windows and
// above it on narrow ones.
#pragma once

#include <string>

#include "settings/GameModes.h"

namespace rb {

inline constexpr const char* kStandardStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// What the next PlayScene plays (the command line and tests fill it before loading it).
struct PlaySetup {
  std::string team1 = "HumanKingdom";  // a team's asset name or its TeamName
  std::string team2 = "UndeadLegion";
  std::string fen;                     // empty: the normal start position
  std::string name1, name2;            // empty: the stored player names
  int maxRounds = 0;                   // plies; 0: no limit

  static PlaySetup& Current();
};

// Checks a setup before the scene is loaded: "" when it can be played, else what is wrong
// (an unknown team with the names there are, a position that is no FEN with both kings, or
// one with Black to move for two people, whose match always starts with White).
std::string CheckPlaySetup(const PlaySetup& setup, GameModes mode = GameModes::LocalMultiplayer);

// Whether the interface stacks the plates above the board (narrow windows) for this size.
bool PlayLayoutStacked(int width, int height);

}  // namespace rb

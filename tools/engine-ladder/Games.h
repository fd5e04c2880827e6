// One ladder game between two contenders, refereed by a library session that hears every move.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "Contenders.h"

namespace rb::ladder {

struct GameRules {
  int maxPlies = 200;          // still running after this many plies: a draw
  bool stalemateLoses = true;  // the game's own rule; plain chess calls it a draw
};

struct Outcome {
  double whiteScore = -1;  // 1, 0.5 or 0; -1 when the game could not be finished
  std::string reason;
  int plies = 0;
};

// Repetition, fifty quiet moves, bare kings and the ply limit are draws, to keep games short.
Outcome PlayGame(Contender& white, Contender& black, sfl::Session& referee, const std::vector<std::string>& opening,
                 const GameRules& rules);

// Random legal plies from the start position, for varied games.
std::vector<std::string> RandomOpening(int plies, std::mt19937_64& random, const std::string& engine);

// Whether the side to move in `fen` is in check (the placement and side fields are read).
bool SideToMoveInCheck(const std::string& fen);

}  // namespace rb::ladder

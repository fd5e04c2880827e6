// Puzzle: the record every match starts from — a position, an optional recorded line, the two
// teams and the round limit rules. Real puzzles (mate in N) and free matches against the
// computer both use it. Records are data assets, loaded per world from data/content/puzzles/
// under the resource path "Puzzles/World_" + two-digit world number:
//
//   for (Puzzle* p : Resources::LoadAll<Puzzle>("Puzzles/World_01")) ...
//
// A record's Identifier is also the preference key of its result (-1 unsolved, 0 or more
// solved), so identifiers are unique across all worlds: world w's puzzles are called
// "ww_rr_cc" (map row rr, place cc), the names its remote slot table deals to.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Resources.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class PieceCollection;

class Puzzle : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "Puzzle";

  std::string Identifier;
  std::string FEN;
  // The teams of player 1 and player 2. Until piece collections are loaded as data assets the
  // records name them (PiecesP1Name) and the pointers stay empty.
  PieceCollection* PiecesP1 = nullptr;
  PieceCollection* PiecesP2 = nullptr;
  std::string PiecesP1Name;
  std::string PiecesP2Name;
  // The recorded line, moves in coordinate notation separated by spaces (e2e4 e7e8q); empty for
  // a free match. The first move is the opponent's.
  std::string PossibleMovesString;
  bool PlayerShouldWinAfterRounds = false;
  // The round limit when there is no recorded line.
  int RoundsWithoutMoves = 0;
  int Difficulty = -1;  // not read by the game
  bool IsPuzzle = true;
  // The last result of GetMoves.
  std::vector<Move> _possibleMoves;

  // The stored result under Identifier (default -1) is 0 or more.
  bool IsSolved() const;

  // The recorded line as moves (a promotion letter is ignored), rebuilt on every call and kept
  // in _possibleMoves. Throws std::invalid_argument (logged) for a part that is no move, such
  // as the empty part between two spaces.
  std::vector<Move> GetMoves();

  // The square of a name such as "e2" → (1, 4). Throws std::invalid_argument for anything
  // that is not a square a1..h8.
  static BoardPosition GetVector2FromClassicNotation(std::string_view classicNotation);

  // The round limit of the match: the number of parts of the recorded line (both sides' moves,
  // the opponent's first move included), or RoundsWithoutMoves without a line.
  int MaxRounds() const;

  // Reads a record of a content file; throws ContentError naming the file and entry.
  static std::unique_ptr<Puzzle> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

}  // namespace rb

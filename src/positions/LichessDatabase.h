// The puzzle-data library: puzzle-file rows (ChessPuzzle), puzzle slots (PuzzleDTO), the full
// FEN record (Fen), and the dealing of puzzles into slots (PuzzleTemplateFactory).
//
// Bad rows and tables are reported on the log (stderr and the log file) and give none or an
// empty list; a missing puzzle file, or a slot that draws a line that is no puzzle, throws
// PuzzleDataError to the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rb {
class Random;
}

namespace rb::LichessDatabase {

class PuzzleDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a puzzle file.
struct ChessPuzzle {
  std::string PuzzleId;
  std::string Fen;                 // the position before the first move of the line
  std::vector<std::string> Moves;  // e2e4, e7e8q, ...; the first move is the opponent's
  int Rating = 0;
  int RatingDeviation = 0;
  int Popularity = 0;
  int NbPlays = 0;
  std::vector<std::string> Themes;
  std::string GameUrl;
  bool AlreadyUsed = false;

  // A puzzle-file line: id, FEN, moves, used-mark, then at least four more fields. None for
  // a line with fewer than 8 fields.
  static std::optional<ChessPuzzle> CreatePuzzleFromNewString(std::string_view puzzleString);
  // A line of the public database's export (9 fields: id, FEN, moves, rating, rating
  // deviation, popularity, plays, themes, game link). None when short or not numeric.
  static std::optional<ChessPuzzle> CreatePuzzleFromLichesString(std::string_view puzzleString);
  // Split at single spaces, empty parts kept; none for empty text.
  static std::optional<std::vector<std::string>> CreateListFromString(std::string_view baseString);
};

// One puzzle slot: which puzzle (by identifier) and which mate length it wants, and the
// position and line dealt to it.
struct PuzzleDTO {
  std::string PuzzleId;
  int MateCount = 0;
  std::string FenString;
  std::string Moves;  // separated by single spaces

  friend bool operator==(const PuzzleDTO&, const PuzzleDTO&) = default;
};

// The full record form of a FEN line.
struct Fen {
  std::vector<std::string> Placement;  // the rank strings between the slashes
  std::string PlayerTurn;
  std::string RochadeRights;
  std::string PossibleEnPassant;
  int TurnsSincePawnMoveOrBeating = 0;
  int TurnNumber = 0;

  // None for empty text, fewer than six fields or a counter that is not a number.
  static std::optional<Fen> CreateFenFromString(std::string_view fenString);
  static std::vector<std::string> CreatePlacementFromString(std::string_view placementStrint);
};

// Splits at `separator`, keeping empty parts ("a,,b" gives three parts).
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator);
// A 32-bit decimal integer, with optional sign and surrounding white space; none otherwise.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace rb::LichessDatabase

namespace rb::LichessDatabaseConnectorProgramm {

using LichessDatabase::ChessPuzzle;
using LichessDatabase::PuzzleDTO;

class PuzzleTemplateFactory {
 public:
  // Slots from a slot table: row 0 is a heading, column 0 a label; every other cell holding a
  // number is a slot "ww_rr_cc" of that mate length.
  static std::vector<PuzzleDTO> CreatePuzzleTemplateCollectionFromData(const std::vector<std::string>& difficultyData,
                                                                       int world);
  // The same with the table read line by line from a file; an empty list if it cannot be read.
  static std::vector<PuzzleDTO> CreatePuzzleTemplateCollectionFromPath(const std::string& pathToDifficultyData,
                                                                       int world);
  // Fills the slots of mate length 1 to 4 from folderPath + "mateIn{n}.csv", with one generator
  // seeded by randomSeed for all four lengths: the same seed and table deal the same puzzles.
  static std::vector<PuzzleDTO> FillPuzzleTemplateCollection(std::vector<PuzzleDTO> puzzles,
                                                             const std::string& folderPath, int randomSeed);
  // Every line of one puzzle file in order; lines that are no puzzle keep their place as none.
  static std::vector<std::optional<ChessPuzzle>> CreatePuzzleCollection(const std::string& folderPath, int mateCount);
  static std::vector<PuzzleDTO> FillPuzzleValues(std::vector<PuzzleDTO> puzzles, Random& rndm, int mateCount,
                                                 const std::vector<std::optional<ChessPuzzle>>& tmpPuzzleCollection);
  static std::string CreateMoveStringFromList(const std::vector<std::string>& moves);

  // The file name of the puzzles of one mate length.
  static std::string PuzzleFileName(int mateCount);
};

}  // namespace rb::LichessDatabaseConnectorProgramm

// A line of a puzzle file (the game's rows and the Lichess export rows), replayed on the rules
// model as the curation tool does; curated output never holds a carriage return or a tab.
#include <sstream>

#include "FuzzSupport.h"
#include "curate-puzzles/Curation.h"
#include "positions/LichessDatabase.h"
#include "positions/PositionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  using LichessDatabase::ChessPuzzle;
  fuzz::Quiet();
  const std::string_view line = fuzz::Text(data, size);
  for (auto puzzle : {ChessPuzzle::CreatePuzzleFromNewString(line), ChessPuzzle::CreatePuzzleFromLichesString(line)}) {
    if (!puzzle) continue;
    CheckPosition(puzzle->Fen);
    curation::CheckPuzzle(*puzzle, 0);
    curation::FormatGameRow(*puzzle);
  }
  std::istringstream in{std::string(line)};
  std::ostringstream out;
  curation::CurateStream(in, out, static_cast<int>(size % 5));
  const std::string written = out.str();
  if (written.find('\r') != std::string::npos || written.find('\t') != std::string::npos) __builtin_trap();
  return 0;
}

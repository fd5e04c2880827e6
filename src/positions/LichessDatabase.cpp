/*
 * Parses puzzle lines, FEN text and slot tables into records, and deals puzzles into slots at
 * random. Both namespaces build on the same splitting and number parsing. A slot table first
 * becomes slots with just an identifier and a mate length; filling then reads one puzzle file per
 * length, draws a line for each matching slot and copies its FEN and moves. One generator runs
 * through all lengths, so the order of slots, files and lines decides what is dealt.
 */
#include "positions/LichessDatabase.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace rb::LichessDatabase {

// The result has one part more than there are separators, so it is never empty: empty text gives
// one empty part, and "a," gives "a" and "".
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so the plus is dropped by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12a" stops at the a and gives none, as does 2147483648, which
  // does not fit in 32 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {
std::string_view StripLineEnd(std::string_view line) {
  // getline removes only the line feed, so a line from a file with CRLF ends would keep a '\r' in
  // its last field.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}
}  // namespace

std::optional<std::vector<std::string>> ChessPuzzle::CreateListFromString(std::string_view baseString) {
  if (baseString.empty()) return std::nullopt;
  return SplitKeepEmpty(baseString, ' ');
}

std::optional<ChessPuzzle> ChessPuzzle::CreatePuzzleFromNewString(std::string_view puzzleString) {
  std::vector<std::string> fields = SplitKeepEmpty(StripLineEnd(puzzleString), ',');
  // Eight fields are required although only the first four are read.
  if (fields.size() < 8) return std::nullopt;
  ChessPuzzle puzzle;
  puzzle.PuzzleId = fields[0];
  puzzle.Fen = fields[1];
  // An empty moves field becomes an empty list here; splitting it directly would give a list with
  // one empty move.
  puzzle.Moves = CreateListFromString(fields[2]).value_or(std::vector<std::string>{});
  // Any text in this field counts as the mark, even "0".
  puzzle.AlreadyUsed = !fields[3].empty();
  return puzzle;
}

std::optional<ChessPuzzle> ChessPuzzle::CreatePuzzleFromLichesString(std::string_view puzzleString) {
  std::vector<std::string> fields = SplitKeepEmpty(StripLineEnd(puzzleString), ',');
  if (fields.size() < 8) return std::nullopt;
  // Only a row of exactly eight fields is reported; shorter ones are dropped without a message.
  if (fields.size() < 9) {
    Log::Error("puzzle row '{}' has no game link (field 9)", fields[0]);
    return std::nullopt;
  }
  ChessPuzzle puzzle;
  puzzle.PuzzleId = fields[0];
  puzzle.Fen = fields[1];
  puzzle.Moves = CreateListFromString(fields[2]).value_or(std::vector<std::string>{});
  // The order of these pointers must match columns 3 to 6 of the row. The log message counts
  // fields from 1, so i = 0 is reported as field 4.
  int* numbers[] = {&puzzle.Rating, &puzzle.RatingDeviation, &puzzle.Popularity, &puzzle.NbPlays};
  for (int i = 0; i < 4; ++i) {
    std::optional<std::int32_t> n = ParseInt32(fields[3 + i]);
    if (!n) {
      Log::Error("puzzle row '{}': field {} ('{}') is not a number", fields[0], 4 + i, fields[3 + i]);
      return std::nullopt;
    }
    *numbers[i] = *n;
  }
  puzzle.Themes = CreateListFromString(fields[7]).value_or(std::vector<std::string>{});
  puzzle.GameUrl = fields[8];
  return puzzle;
}

// The number of ranks is not checked here; the first part is the eighth rank.
std::vector<std::string> Fen::CreatePlacementFromString(std::string_view placementStrint) {
  return SplitKeepEmpty(placementStrint, '/');
}

std::optional<Fen> Fen::CreateFenFromString(std::string_view fenString) {
  if (fenString.empty()) return std::nullopt;
  std::vector<std::string> fields = SplitKeepEmpty(fenString, ' ');
  // Fields after the sixth are ignored.
  if (fields.size() < 6) return std::nullopt;
  std::optional<std::int32_t> halfMoves = ParseInt32(fields[4]);
  std::optional<std::int32_t> turn = ParseInt32(fields[5]);
  if (!halfMoves || !turn) return std::nullopt;
  Fen fen;
  fen.Placement = CreatePlacementFromString(fields[0]);
  fen.PlayerTurn = fields[1];
  fen.RochadeRights = fields[2];
  fen.PossibleEnPassant = fields[3];
  fen.TurnsSincePawnMoveOrBeating = *halfMoves;
  fen.TurnNumber = *turn;
  return fen;
}

}  // namespace rb::LichessDatabase

namespace rb::LichessDatabaseConnectorProgramm {

using LichessDatabase::ParseInt32;
using LichessDatabase::PuzzleDataError;
using LichessDatabase::SplitKeepEmpty;

namespace {
// At least two digits, like the format "00" (a minus sign does not count as a digit).
std::string TwoDigits(int n) {
  // Widened before the sign is turned, because the lowest int has no positive counterpart in int.
  // For example, -5 gives "-05".
  if (n < 0) return fmt::format("-{:02}", -static_cast<long long>(n));
  return fmt::format("{:02}", n);
}
}  // namespace

std::string PuzzleTemplateFactory::PuzzleFileName(int mateCount) { return fmt::format("mateIn{}.csv", mateCount); }

std::vector<PuzzleDTO> PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(
    const std::vector<std::string>& difficultyData, int world) {
  std::vector<PuzzleDTO> slots;
  // Starting at 1 skips the heading, and the index goes into the identifier as it is: world 2, row
  // 1, column 3 gives "02_01_03".
  for (std::size_t r = 1; r < difficultyData.size(); ++r) {
    try {
      std::string_view row = difficultyData[r];
      if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
      std::vector<std::string> cells = SplitKeepEmpty(row, ',');
      for (std::size_t c = 1; c < cells.size(); ++c) {
        std::optional<std::int32_t> mate = ParseInt32(cells[c]);
        // A blank or text cell gives no slot but still uses up its column number, so the
        // identifiers of its neighbours do not shift.
        if (!mate) continue;
        PuzzleDTO slot;
        slot.PuzzleId = fmt::format("{}_{}_{}", TwoDigits(world), TwoDigits(static_cast<int>(r)), TwoDigits(static_cast<int>(c)));
        slot.MateCount = *mate;
        slots.push_back(std::move(slot));
      }
    } catch (const std::exception& e) {
      Log::Error("slot table row {}: {}", r, e.what());
      // Slots from the rows before this one are kept and returned.
      break;
    }
  }
  return slots;
}

std::vector<PuzzleDTO> PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromPath(
    const std::string& pathToDifficultyData, int world) {
  std::ifstream in(pathToDifficultyData);
  if (!in) {
    Log::Error("cannot read the slot table '{}'", pathToDifficultyData);
    return {};
  }
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(std::move(line));
  // The loop also ends at a normal end of file; bad() singles out a real read error.
  if (in.bad()) {
    Log::Error("reading the slot table '{}' failed", pathToDifficultyData);
    return {};
  }
  // Each world keeps its own slot names.
  return CreatePuzzleTemplateCollectionFromData(rows, world);
}

std::vector<std::optional<ChessPuzzle>> PuzzleTemplateFactory::CreatePuzzleCollection(const std::string& folderPath,
                                                                                    int mateCount) {
  std::string path = folderPath + PuzzleFileName(mateCount);
  std::ifstream in(path);
  // Some platforms open a directory as a stream without an error, so that case is tested
  // separately.
  if (!in || std::filesystem::is_directory(path)) {
    throw PuzzleDataError(fmt::format("puzzle file '{}' cannot be read", path));
  }
  std::vector<std::optional<ChessPuzzle>> puzzles;
  // Blank and malformed lines are stored as none, which keeps index k on line k + 1 of the file,
  // the number that error messages show.
  for (std::string line; std::getline(in, line);) puzzles.push_back(ChessPuzzle::CreatePuzzleFromNewString(line));
  if (in.bad()) throw PuzzleDataError(fmt::format("reading puzzle file '{}' failed", path));
  return puzzles;
}

std::vector<PuzzleDTO> PuzzleTemplateFactory::FillPuzzleValues(
    std::vector<PuzzleDTO> puzzles, Random& rndm, int mateCount,
    const std::vector<std::optional<ChessPuzzle>>& tmpPuzzleCollection) {
  for (PuzzleDTO& slot : puzzles) {
    // Slots of other lengths are passed over without a draw, so they do not advance the generator.
    if (slot.MateCount != mateCount) continue;
    // Tested inside the loop, so an empty file matters only when a slot wants this length.
    if (tmpPuzzleCollection.empty()) {
      throw PuzzleDataError(fmt::format("slot {} wants a mate in {}, but {} holds no lines", slot.PuzzleId, mateCount,
                                        PuzzleFileName(mateCount)));
    }
    // Nothing records which lines were dealt, so two slots can receive the same puzzle.
    int k = rndm.NextInt(0, static_cast<int>(tmpPuzzleCollection.size()));
    const std::optional<ChessPuzzle>& drawn = tmpPuzzleCollection[static_cast<std::size_t>(k)];
    // There is no second draw: a single bad line can stop the whole dealing, depending on the
    // seed.
    if (!drawn) {
      throw PuzzleDataError(fmt::format("slot {} drew line {} of {}, which is not a puzzle", slot.PuzzleId, k + 1,
                                        PuzzleFileName(mateCount)));
    }
    slot.FenString = drawn->Fen;
    slot.Moves = CreateMoveStringFromList(drawn->Moves);
  }
  return puzzles;
}

std::vector<PuzzleDTO> PuzzleTemplateFactory::FillPuzzleTemplateCollection(std::vector<PuzzleDTO> puzzles,
                                                                           const std::string& folderPath,
                                                                           int randomSeed) {
  return LogAndPassOn("PuzzleTemplateFactory.FillPuzzleTemplateCollection", [&] {
    // Going through the signed 64-bit type makes the widening of a negative seed explicit: -1
    // becomes the value with all 64 bits set.
    Random rndm(static_cast<std::uint64_t>(static_cast<std::int64_t>(randomSeed)));
    // All four files are read, even for a length no slot wants, so any missing one throws.
    // Changing the order of lengths would change the deal for a given seed.
    for (int n = 1; n <= 4; ++n) {
      std::vector<std::optional<ChessPuzzle>> lines = CreatePuzzleCollection(folderPath, n);
      puzzles = FillPuzzleValues(std::move(puzzles), rndm, n, lines);
    }
    return puzzles;
  });
}

std::string PuzzleTemplateFactory::CreateMoveStringFromList(const std::vector<std::string>& moves) {
  std::string joined;
  for (const std::string& move : moves) {
    joined += move;
    joined += ' ';
  }
  // Removes the space after the last move, so the moves "e2e4" and "e7e5" give "e2e4 e7e5". An
  // empty list has no space to remove.
  if (!joined.empty()) joined.pop_back();
  return joined;
}

}  // namespace rb::LichessDatabaseConnectorProgramm

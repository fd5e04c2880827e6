/*
 * Reads puzzle records from JSON and answers questions about their recorded line and stored
 * result. FromJson checks every field once, so a shipped line holds only well-formed moves.
 * GetMoves and MaxRounds cut the same trimmed text at single spaces, so for a line GetMoves
 * accepts, the number of moves equals the round limit. Both read PossibleMovesString afresh on
 * each call, because a season change replaces it after loading. The solved state lives in the
 * preferences under Identifier, not in the record.
 */
#include "positions/catalogue/Puzzle.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/PositionCheck.h"
#include "rules/CoordinateNotation.h"
#include "settings/PreferenceKeys.h"

namespace rb {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Split at single spaces; two spaces in a row give an empty part.
std::vector<std::string_view> Parts(std::string_view line) {
  // Text without a space gives one part, and so does empty text (one empty part). Callers
  // therefore test for an empty line first, or it would count as one round.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = line.find(' ', start);
    parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool IsSquareName(std::string_view s) { return ParseSquare(s).has_value(); }

// A move of a recorded line as the records must hold it: from, to, and maybe a promotion letter.
bool IsRecordedMove(std::string_view part) {
  // The length test comes first so that the substr calls and part[4] stay in range. The promotion
  // letter must be lower case: e7e8q passes, e7e8Q does not.
  if (part.size() != 4 && part.size() != 5) return false;
  if (!IsSquareName(part.substr(0, 2)) || !IsSquareName(part.substr(2, 2))) return false;
  return part.size() == 4 || std::string_view("nbrq").find(part[4]) != std::string_view::npos;
}

}  // namespace

bool Puzzle::IsSolved() const { return Preferences::Get(keys::PuzzleResult(Identifier)) >= 0; }

// Only the first two characters are read, while the error quotes the whole argument.
BoardPosition Puzzle::GetVector2FromClassicNotation(std::string_view classicNotation) {
  std::optional<BoardPosition> square = ParseSquare(classicNotation.substr(0, 2));
  if (!square) throw std::invalid_argument(fmt::format("\"{}\" is not a square a1..h8", classicNotation));
  return *square;
}

std::vector<Move> Puzzle::GetMoves() {
  return LogAndPassOn("Puzzle.GetMoves", [&] {
    // Cleared before parsing, so after a throw the list holds just the moves that came before the
    // bad part.
    _possibleMoves.clear();
    std::string_view line = Trim(PossibleMovesString);
    if (!line.empty()) {
      for (std::string_view part : Parts(line)) {
        // Without this test a part shorter than two characters would make substr(2, 2) throw
        // std::out_of_range instead of the documented std::invalid_argument.
        if (part.size() < 4)
          throw std::invalid_argument(
              fmt::format("the line of puzzle {} has a part that is no move: \"{}\"", Identifier, part));
        _possibleMoves.push_back({GetVector2FromClassicNotation(part.substr(0, 2)),
                                  GetVector2FromClassicNotation(part.substr(2, 2))});
      }
    }
    return _possibleMoves;
  });
}

// "e2e4 e7e5 g1f3" gives 3. The trim matters here: a trailing space would otherwise add an empty
// part and one more round.
int Puzzle::MaxRounds() const {
  std::string_view line = Trim(PossibleMovesString);
  if (line.empty()) return RoundsWithoutMoves;
  return static_cast<int>(Parts(line).size());
}

std::unique_ptr<Puzzle> Puzzle::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  static const std::set<std::string> known = {"Identifier",         "FEN",
                                              "PiecesP1",           "PiecesP2",
                                              "PossibleMovesString", "PlayerShouldWinAfterRounds",
                                              "RoundsWithoutMoves", "Difficulty",
                                              "IsPuzzle"};
  // A misspelt optional field would otherwise silently fall back to its default.
  for (const auto& [key, value] : entry.items())
    if (!known.contains(key)) source.Error(fmt::format("unknown field \"{}\"", key));

  auto text = [&](const char* field, bool required) -> std::string {
    // The entry is const, and reading a missing key of a const json object with [] is undefined,
    // so contains must come first.
    if (!entry.contains(field)) {
      if (required) source.Error(fmt::format("\"{}\" is missing", field));
      return {};
    }
    if (!entry[field].is_string()) source.Error(fmt::format("\"{}\" must be text", field));
    return entry[field].get<std::string>();
  };
  auto number = [&](const char* field, int fallback) {
    if (!entry.contains(field)) return fallback;
    // A number written as 3.0 is a float in JSON and is refused too. Negative whole numbers pass,
    // so the caller checks the range itself.
    if (!entry[field].is_number_integer()) source.Error(fmt::format("\"{}\" must be a whole number", field));
    return entry[field].get<int>();
  };
  auto flag = [&](const char* field, bool fallback) {
    if (!entry.contains(field)) return fallback;
    if (!entry[field].is_boolean()) source.Error(fmt::format("\"{}\" must be true or false", field));
    return entry[field].get<bool>();
  };

  auto p = std::make_unique<Puzzle>();
  // Read first because the later messages name the puzzle by it.
  p->Identifier = text("Identifier", true);
  if (p->Identifier.empty()) source.Error("\"Identifier\" is empty");
  for (char c : p->Identifier)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      source.Error(fmt::format("\"Identifier\" \"{}\" may hold only letters, digits, _ and -", p->Identifier));
  p->SetAssetName(p->Identifier);
  p->FEN = text("FEN", true);
  if (Trim(p->FEN).empty()) source.Error(fmt::format("puzzle {}: \"FEN\" is empty", p->Identifier));
  // An illegal position skips just this record with a warning and gives nullptr, where a malformed
  // field raises an error. The fields below are then not checked.
  if (auto reason = CheckPosition(p->FEN)) {
    Log::Warning("{}: puzzle {} is skipped: {}", source.Describe(), p->Identifier, *reason);
    return nullptr;
  }
  p->PiecesP1Name = text("PiecesP1", true);
  p->PiecesP2Name = text("PiecesP2", true);
  p->PossibleMovesString = text("PossibleMovesString", false);
  if (std::string_view line = Trim(p->PossibleMovesString); !line.empty()) {
    for (std::string_view part : Parts(line))
      if (!IsRecordedMove(part))
        source.Error(fmt::format("puzzle {}: \"{}\" in \"PossibleMovesString\" is no move such as e2e4 or e7e8q",
                                 p->Identifier, part));
  }
  p->PlayerShouldWinAfterRounds = flag("PlayerShouldWinAfterRounds", false);
  p->RoundsWithoutMoves = number("RoundsWithoutMoves", 0);
  if (p->RoundsWithoutMoves < 0) source.Error(fmt::format("puzzle {}: \"RoundsWithoutMoves\" is negative", p->Identifier));
  p->Difficulty = number("Difficulty", -1);
  p->IsPuzzle = flag("IsPuzzle", true);
  return p;
}

}  // namespace rb

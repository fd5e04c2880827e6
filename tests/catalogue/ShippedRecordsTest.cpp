// The puzzle records the game ships: names, teams, and lines that are real mates on our board.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "platform/app/Resources.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/catalogue/Puzzle.h"
#include "rules/BoardModel.h"
#include "rules/CoordinateNotation.h"

namespace rb {
namespace {

// "ww_rr_cc" with digits.
bool IsSlotName(const std::string& id, const std::string& ww) {
  // The length is tested first, which keeps the fixed indexes below in range. For world "01", the
  // name "01_02_03" passes: underscores at 2 and 5, digits at 3, 4, 6 and 7.
  if (id.size() != 8 || id.substr(0, 3) != ww + "_" || id[5] != '_') return false;
  for (int i : {3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(id[static_cast<std::size_t>(i)]))) return false;
  return true;
}

TEST(ShippedRecords, EveryWorldsRecordsCarryItsNumberAndNoNameRepeats) {
  Resources::UnloadAll();
  // Declared outside the world loop, so a name may not come back in another world either.
  std::set<std::string> seen;
  for (int world : {1, 2}) {
    const std::string ww = fmt::format("{:02}", world);
    auto records = Resources::LoadAll<Puzzle>("Puzzles/World_" + ww);
    ASSERT_FALSE(records.empty()) << "world " << ww;
    int puzzles = 0;
    std::map<std::string, int> perMap;
    for (const Puzzle* p : records) {
      SCOPED_TRACE(p->Identifier);
      EXPECT_TRUE(seen.insert(p->Identifier).second) << "an identifier is the key of a result: it must be unique";
      EXPECT_EQ(p->Identifier.substr(0, 3), ww + "_");
      EXPECT_FALSE(p->PiecesP1Name.empty());
      EXPECT_FALSE(p->PiecesP2Name.empty());
      // Records that are not puzzles are held to the checks above but not to slot names or the
      // limit per map.
      if (!p->IsPuzzle) continue;
      ++puzzles;
      // The first five characters, such as "01_02", are the map's key. The count goes up before
      // the comparison, so the tenth puzzle of a map is the one that fails.
      EXPECT_LE(++perMap[p->Identifier.substr(0, 5)], 9) << "a map shows at most nine puzzles";
      EXPECT_TRUE(IsSlotName(p->Identifier, ww)) << "real puzzles are named after their slot";
      EXPECT_EQ(p->MaxRounds() % 2, 0) << "a mate in N is 2N moves";
    }
    EXPECT_GT(puzzles, 0);
  }
}

// Plays the line from the record's position: every move must be one the board offers, and
// after the last one the side to move must have no move left (the game's win).
TEST(ShippedRecords, EveryRecordedLineIsLegalAndEndsTheGame) {
  Resources::UnloadAll();
  for (int world : {1, 2}) {
    for (Puzzle* p : Resources::LoadAll<Puzzle>(fmt::format("Puzzles/World_{:02}", world))) {
      SCOPED_TRACE(p->Identifier);
      auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(p->FEN);
      // The pointer is used on the next line, so a null has to end the test here.
      ASSERT_NE(collection, nullptr);
      BoardModel board(8, 8, collection->GetStartPositionsAsPieceModels());
      PlayerColors side = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(p->FEN);
      if (!p->IsPuzzle) {
        // There is no line to play for these, but the side to move must at least have a move.
        EXPECT_FALSE(LegalMovesOf(board, side).empty());
        continue;
      }
      std::istringstream line(p->PossibleMovesString);
      for (std::string text; line >> text;) {
        auto move = ParseCoordinateMove(text);
        ASSERT_TRUE(move.has_value()) << text;
        auto legal = LegalMovesOf(board, side);
        // Checked before the move is played. A failure ends the test, because later moves would be
        // judged on a board the record never meant.
        ASSERT_NE(std::find(legal.begin(), legal.end(), *move), legal.end()) << text << " is not legal here";
        PlayMove(board, *move);
        // The turn also passes after the last move, so the check below looks at the opponent of
        // whoever moved last.
        side = side == PlayerColors::WhitePlayer ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
      }
      EXPECT_TRUE(LegalMovesOf(board, side).empty()) << "the line must end the game";
    }
  }
}

}  // namespace
}  // namespace rb

// Castling: when the king may castle, what castling moves, and what it announces.
#include <gtest/gtest.h>

#include "RulesTestHelpers.h"
#include "rules/KingModel.h"

namespace rb {
namespace {

using testing::BoardFromFen;
using testing::Sq;

// Looks at castling from two ends: whether GetMoveableFields offers the king a square two files
// away, and what MovePiece does when the king goes there. The table of positions covers the offer
// on each side. The later tests play moves and read tiles, moved flags and the order of events.
// Placement alone doesn't decide the answer, so some tests move a piece away and back to reach the
// same picture with a different history.
bool Lists(const BoardModel& board, const char* from, const char* to) {
  auto targets = board.GetMoveableFields(Sq(from));
  return std::find(targets.begin(), targets.end(), Sq(to)) != targets.end();
}

// One position with the expected answer for each side. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct CastlingCase {
  const char* name;
  const char* fen;
  const char* king;
  bool kingSide;
  bool queenSide;
};
class CastlingTargets : public ::testing::TestWithParam<CastlingCase> {};

TEST_P(CastlingTargets, OfferedExactlyWhenAllowed) {
  const auto& c = GetParam();
  auto board = BoardFromFen(c.fen);
  BoardPosition k = Sq(c.king);
  auto targets = board->GetMoveableFields(k);
  auto has = [&](BoardPosition p) { return std::find(targets.begin(), targets.end(), p) != targets.end(); };
  // Castling shows up as a target two files from the king on its own rank. For e1, {0, 4}, that is
  // g1, {0, 6}, or c1, {0, 2}. With the king on g1 or b1 one of the two falls off the board, at
  // file 8 or -1, and so can't be listed.
  EXPECT_EQ(has({k.x, k.y + 2}), c.kingSide);
  EXPECT_EQ(has({k.x, k.y - 2}), c.queenSide);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastlingTargets,
    ::testing::Values(
        CastlingCase{"BothSidesFree", "4k3/8/8/8/8/8/8/R3K2R w", "e1", true, true},
        CastlingCase{"BlackBothSides", "r3k2r/8/8/8/8/8/8/4K3 b", "e8", true, true},
        // The castling field of a FEN is not read: unmoved pieces on their squares may castle.
        CastlingCase{"FenWithoutRightsStillCastles", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1", true, true},
        CastlingCase{"InCheck", "4k3/8/8/8/8/8/4r3/R3K2R w", "e1", false, false},
        CastlingCase{"BishopCoversF1", "4k3/8/8/8/8/7b/8/R3K2R w", "e1", false, true},
        CastlingCase{"KingSideCrossingAttacked", "4kr2/8/8/8/8/8/8/R3K2R w", "e1", false, true},
        CastlingCase{"QueenSideCrossingAttacked", "3rk3/8/8/8/8/8/8/R3K2R w", "e1", true, false},
        CastlingCase{"LandingSquareAttacked", "2r1k1r1/8/8/8/8/8/8/R3K2R w", "e1", false, false},
        // b1 only has to be empty; an attacked rook does not matter either.
        CastlingCase{"AttackedB1AndRookDoNotMatter", "rr2k3/8/8/8/8/8/8/R3K3 w", "e1", false, true},
        CastlingCase{"PathBlocked", "4k3/8/8/8/8/8/8/RN2KB1R w", "e1", false, false},
        CastlingCase{"NoRook", "4k3/8/8/8/8/8/8/4K3 w", "e1", false, false},
        CastlingCase{"OtherPieceOnRookSquare", "4k3/8/8/8/8/8/8/Q3K2B w", "e1", false, false},
        // An enemy rook in the corner is never a castling partner: it gives check along the rank.
        CastlingCase{"EnemyRookInCorner", "4k3/8/8/8/8/8/8/r3K2r w", "e1", false, false},
        // A king set up away from its start square never castles.
        CastlingCase{"KingOffFileFour", "4k3/8/8/8/8/8/8/R2K3R w", "d1", false, false},
        CastlingCase{"KingOnF1", "4k3/8/8/8/8/8/8/R4K1R w", "f1", false, false},
        CastlingCase{"KingOnB1", "4k3/8/8/8/8/8/8/RK5R w", "b1", false, false},
        CastlingCase{"KingOnG1", "4k3/8/8/8/8/8/8/R5KR w", "g1", false, false},
        CastlingCase{"KingOnFileFourOfAnotherRank", "4k3/8/8/8/R3K2R/8/8/8 w", "e4", false, false},
        CastlingCase{"BlackKingOnWhitesHomeSquare", "8/8/8/8/8/8/8/r3k2r b", "e1", false, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Castling, KingSideMovesTheRookFirstAndMarksBoth) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/8/R3K2R w");
  auto king = std::static_pointer_cast<KingModel>(board->Tile(Sq("e1")).Piece());
  auto rook = std::static_pointer_cast<RookModel>(board->Tile(Sq("h1")).Piece());
  // All four subscribers write into this one list, so it shows how events of different objects
  // follow each other, which separate counters could not.
  std::vector<std::string> order;
  king->IsCastleing.Add([&] { order.push_back("castling"); });
  rook->MoveDone.Add([&](BoardPosition) { order.push_back("rook done"); });
  king->MoveDone.Add([&](BoardPosition) { order.push_back("king done"); });
  board->PieceWasMoved.Add([&](const PieceModelPtr& piece, BoardPosition from, BoardPosition to) {
    order.push_back(fmt::format("moved {} {}{}", piece == rook ? "rook" : "king", SquareName(from), SquareName(to)));
  });
  // Checks the offer first, so that a failure here points at the target list and not at the move.
  ASSERT_TRUE(Lists(*board, "e1", "g1"));
  board->MovePiece(Sq("e1"), Sq("g1"));
  // The rook's step is a complete move of its own, nested in the king's: PieceWasMoved is raised
  // twice, and for each piece MoveDone comes before it. A listener hears of the rook on f1 before
  // it hears of the king on g1.
  EXPECT_EQ(order, (std::vector<std::string>{"castling", "rook done", "moved rook h1f1", "king done",
                                             "moved king e1g1"}));
  EXPECT_EQ(board->Tile(Sq("f1")).Piece(), rook);
  EXPECT_EQ(board->Tile(Sq("g1")).Piece(), king);
  EXPECT_FALSE(board->Tile(Sq("h1")).Piece());
  EXPECT_FALSE(board->Tile(Sq("e1")).Piece());
  EXPECT_TRUE(rook->HasMoved());
  EXPECT_TRUE(king->HasMoved());
}

TEST(Castling, QueenSidePutsTheRookOnD) {
  auto board = BoardFromFen("r3k3/8/8/8/8/8/8/4K3 b");
  ASSERT_TRUE(Lists(*board, "e8", "c8"));
  board->MovePiece(Sq("e8"), Sq("c8"));
  // On this side the rook travels three files, a8 to d8, and ends beside the king on the square
  // the king crossed.
  EXPECT_EQ(board->Tile(Sq("d8")).Piece()->PieceType(), PieceTypes::Rook);
  EXPECT_EQ(board->Tile(Sq("c8")).Piece()->PieceType(), PieceTypes::King);
  EXPECT_FALSE(board->Tile(Sq("a8")).Piece());
}

TEST(Castling, AKingOrRookThatMovedAndCameBackNeverCastles) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/8/R3K2R w");
  // After these two moves the placement is the starting one again. The king's moved flag alone
  // takes away both sides, though neither rook has moved.
  board->MovePiece(Sq("e1"), Sq("e2"));
  board->MovePiece(Sq("e2"), Sq("e1"));
  EXPECT_FALSE(Lists(*board, "e1", "g1"));
  EXPECT_FALSE(Lists(*board, "e1", "c1"));

  auto other = BoardFromFen("4k3/8/8/8/8/8/8/R3K2R w");
  // The moved flag belongs to each rook: h1 loses castling on its side, while a1 and the king are
  // unmoved and c1 stays on offer.
  other->MovePiece(Sq("h1"), Sq("h2"));
  other->MovePiece(Sq("h2"), Sq("h1"));
  EXPECT_FALSE(Lists(*other, "e1", "g1"));
  EXPECT_TRUE(Lists(*other, "e1", "c1"));
}

// A two-square step of a king that may not castle moves no rook.
TEST(Castling, MovingAKingTwoFilesFromElsewhereMovesNoRook) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/8/R2K3R w");
  int castlings = 0;
  std::static_pointer_cast<KingModel>(board->Tile(Sq("d1")).Piece())->IsCastleing.Add([&] { ++castlings; });
  // MovePiece carries out this step although the king's target list doesn't offer it as castling.
  // It has the same length as a castling move, so the distance alone must not set off the rook's
  // move or the event.
  board->MovePiece(Sq("d1"), Sq("f1"));
  EXPECT_EQ(castlings, 0);
  EXPECT_EQ(board->Tile(Sq("h1")).Piece()->PieceType(), PieceTypes::Rook);
  EXPECT_EQ(board->Tile(Sq("a1")).Piece()->PieceType(), PieceTypes::Rook);
}

}  // namespace
}  // namespace rb

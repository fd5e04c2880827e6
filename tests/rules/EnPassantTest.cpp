// En passant: the marker's life, the capture, and the legality of captures that uncover or
// remove a check.
#include <gtest/gtest.h>

#include "RulesTestHelpers.h"
#include "rules/EnPassantBlockerModel.h"
#include "rules/PawnModel.h"

namespace rb {
namespace {

using testing::BoardFromFen;
using testing::Sorted;
using testing::Sq;
using testing::Squares;

bool IsMarker(const BoardModel& board, const char* square) {
  const PieceModelPtr& p = board.Tile(Sq(square)).Piece();
  return p && p->PieceType() == PieceTypes::None;
}

TEST(EnPassant, DoubleStepLeavesAMarkerThatAPawnCanCaptureOnto) {
  auto board = BoardFromFen("4k3/8/8/8/3p4/8/4P3/4K3 w");
  PieceModelPtr whitePawn = board->Tile(Sq("e2")).Piece();
  testing::Play(*board, "e2e4");
  ASSERT_TRUE(IsMarker(*board, "e3"));
  auto* marker = static_cast<EnPassantBlockerModel*>(board->Tile(Sq("e3")).Piece().get());
  EXPECT_EQ(marker->PieceColor(), PlayerColors::WhitePlayer);
  EXPECT_EQ(marker->OwnerPawn(), whitePawn);
  EXPECT_EQ(marker->Tick(), 1);  // it saw the double step itself
  EXPECT_EQ(board->Pieces().size(), 4u);  // never in the list

  EXPECT_EQ(board->GetMoveableFields(Sq("d4")), Squares({"d3", "e3"}));
  testing::Play(*board, "d4e3");
  EXPECT_FALSE(board->Tile(Sq("e4")).Piece());
  EXPECT_EQ(board->Tile(Sq("e3")).Piece()->PieceType(), PieceTypes::Pawn);
  EXPECT_EQ(board->Tile(Sq("e3")).Piece()->PieceColor(), PlayerColors::BlackPlayer);
  EXPECT_EQ(std::find(board->Pieces().begin(), board->Pieces().end(), whitePawn), board->Pieces().end());
  EXPECT_EQ(board->Pieces().size(), 3u);
}

// The marker goes with the reply, whatever the reply is.
struct ReplyCase {
  const char* name;
  const char* reply;
};
class MarkerLifetime : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(MarkerLifetime, GoneAfterTheReply) {
  auto board = BoardFromFen("r3k3/8/8/8/3p4/8/4P3/4K1N1 w");
  testing::Play(*board, "e2e4");
  ASSERT_TRUE(IsMarker(*board, "e3"));
  testing::Play(*board, GetParam().reply);
  EXPECT_FALSE(IsMarker(*board, "e3"));
  EXPECT_TRUE(board->Tile(Sq("e4")).Piece());  // the double-stepped pawn stays
  testing::Play(*board, "g1f3");
  const PieceModelPtr& blackPawn = board->Tile(Sq("d4")).Piece();
  if (blackPawn && blackPawn->PieceType() == PieceTypes::Pawn) {
    EXPECT_EQ(board->GetMoveableFields(Sq("d4")), Squares({"d3"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, MarkerLifetime,
                         ::testing::Values(ReplyCase{"OtherPawnMove", "d4d3"}, ReplyCase{"KingMove", "e8d7"},
                                           ReplyCase{"Castling", "e8c8"}, ReplyCase{"RookMove", "a8a7"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(EnPassant, APieceLandingOnTheMarkerTakesOnlyTheMarker) {
  auto board = BoardFromFen("4k3/8/8/8/6n1/8/4P3/4K3 w");
  testing::Play(*board, "e2e4");
  auto targets = board->GetMoveableFields(Sq("g4"));
  ASSERT_NE(std::find(targets.begin(), targets.end(), Sq("e3")), targets.end());
  testing::Play(*board, "g4e3");
  EXPECT_EQ(board->Tile(Sq("e3")).Piece()->PieceType(), PieceTypes::Knight);
  EXPECT_EQ(board->Tile(Sq("e4")).Piece()->PieceType(), PieceTypes::Pawn);
  EXPECT_EQ(board->Pieces().size(), 4u);
}

// Judged on a copy without the captured pawn: a capture that would open the rank to the king
// is refused, and the capture of a pawn that gives check is offered.
struct EnPassantLegalityCase {
  const char* name;
  const char* fen;
  const char* doubleStep;
  const char* capturer;
  std::vector<BoardPosition> expected;
};
class EnPassantLegality : public ::testing::TestWithParam<EnPassantLegalityCase> {};

TEST_P(EnPassantLegality, CapturedPawnLeavesTheCopyToo) {
  const auto& c = GetParam();
  auto board = BoardFromFen(c.fen);
  testing::Play(*board, c.doubleStep);
  EXPECT_EQ(Sorted(board->GetMoveableFields(Sq(c.capturer))), Sorted(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnPassantLegality,
    ::testing::Values(
        // White king a5, pawn b5; black c7-c5 leaves the rook on h5 behind both pawns.
        EnPassantLegalityCase{"RankPinForbidsTheCapture", "7k/2p5/8/KP5r/8/8/8/8 b", "c7c5", "b5", Squares({"b6"})},
        // The same with the king on the other side.
        // Black king a4, pawn d4; after e2-e4 taking on e3 would open the rank to the rook on h4.
        EnPassantLegalityCase{"RankPinOfTheOtherSide", "8/8/8/8/k2p3R/8/4P3/4K3 w", "e2e4", "d4", Squares({"d3"})},
        // e7-e5 checks the king on f4; taking e5 en passant answers the check.
        EnPassantLegalityCase{"CaptureOfACheckingPawn", "7k/4p3/8/3P4/5K2/8/8/8 b", "e7e5", "d5", Squares({"e6"})},
        // A pawn pinned on the diagonal may take en passant along the pin line.
        // Black king d5, pawn e4 pinned by the bishop on g2: taking on f3 stays on the pin line.
        EnPassantLegalityCase{"DiagonalPinAllowsCaptureAlongIt", "8/8/8/3k4/4p3/8/5PB1/K7 w", "f2f4", "e4",
                              Squares({"f3"})},
        EnPassantLegalityCase{"NoPinCaptureAndPush", "7k/8/8/8/4p3/8/5P2/4K3 w", "f2f4", "e4", Squares({"e3", "f3"})}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace rb

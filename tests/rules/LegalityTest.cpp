// The legality test: pins, checks, king safety, and boards without a king.
#include <gtest/gtest.h>

#include "RulesTestHelpers.h"
#include "platform/core/Log.h"
#include "rules/BoardHelper.h"
#include "rules/KingModel.h"

namespace rb {
namespace {

using testing::BoardFromFen;
using testing::Sorted;
using testing::Sq;
using testing::Squares;

struct LegalCase {
  const char* name;
  const char* fen;
  const char* square;
  std::vector<BoardPosition> expected;  // any order
};
class LegalTargets : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalTargets, OnlyMovesThatKeepTheKingSafe) {
  const auto& c = GetParam();
  auto board = BoardFromFen(c.fen);
  EXPECT_EQ(Sorted(board->GetMoveableFields(Sq(c.square))), Sorted(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegalTargets,
    ::testing::Values(
        // Bishop d2 pinned by the rook on d8 against the king on d1: no move at all.
        LegalCase{"BishopPinnedOnFile", "3r3k/8/8/8/8/8/3B4/3K4 w", "d2", {}},
        // Rook d2 pinned on the same file: it may move along the pin line, up to the capture.
        LegalCase{"RookPinnedMovesOnPinLine", "3r3k/8/8/8/8/8/3R4/3K4 w", "d2",
                  Squares({"d3", "d4", "d5", "d6", "d7", "d8"})},
        // Knight pinned on a diagonal: never moves.
        LegalCase{"KnightPinnedOnDiagonal", "7k/8/8/8/7b/8/5N2/4K3 w", "f2", {}},
        // The king keeps off squares attacked by a pawn (diagonals only), a rook and the other king.
        LegalCase{"KingAvoidsPawnDiagonals", "7k/8/8/8/8/3p4/8/3K4 w", "d1", Squares({"c1", "d2", "e1"})},
        LegalCase{"KingAvoidsEnemyKing", "8/8/8/8/8/3k4/8/3K4 w", "d1", Squares({"c1", "e1"})},
        LegalCase{"KingAvoidsRookLines", "7k/8/8/8/8/8/r7/4K3 w", "e1", Squares({"d1", "f1"})},
        // In check from the rook on e8: the king steps aside or takes; it may not stay on the file.
        LegalCase{"KingInCheckStepsAside", "4r2k/8/8/8/8/8/8/4K3 w", "e1", Squares({"d1", "d2", "f1", "f2"})},
        // A capture that removes the only checker and a block are legal; nothing else is.
        LegalCase{"CaptureTheChecker", "R3r2k/8/8/8/8/8/8/4K3 w", "a8", Squares({"e8"})},
        LegalCase{"BishopBlocks", "4r2k/8/8/8/8/8/8/4K2B w", "h1", Squares({"e4"})},
        LegalCase{"RookCannotHelp", "4r2k/8/8/8/8/8/8/R3K3 w", "a1", {}},
        // The queen's diagonal reaches the black king too, but that leaves the check standing.
        LegalCase{"QueenOnlyBlocks", "4r2k/8/8/8/8/8/8/Q3K3 w", "a1", Squares({"e5"})},
        // Mate: the queen next to the king is protected by the rook.
        LegalCase{"KingCannotTakeProtectedPiece", "3r3k/8/8/8/8/8/3q4/3K4 w", "d1", {}},
        // No opposing pieces at all: every own target is legal.
        LegalCase{"NoOpponent", "8/8/8/8/8/8/8/R3K3 w", "a1", Squares({"a2", "a3", "a4", "a5", "a6", "a7", "a8",
                                                                         "b1", "c1", "d1"})},
        // No own king (only possible from a FEN): nothing can be attacked, so nothing is refused.
        LegalCase{"NoOwnKing", "4r2k/8/8/8/8/8/8/R7 w", "a1", Squares({"a2", "a3", "a4", "a5", "a6", "a7", "a8",
                                                                         "b1", "c1", "d1", "e1", "f1", "g1", "h1"})}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LegalTargets, OrderOfThePiecesOwnListIsKept) {
  auto board = BoardFromFen("3r3k/8/8/8/8/8/3R4/3K4 w");
  EXPECT_EQ(board->GetMoveableFields(Sq("d2")), Squares({"d3", "d4", "d5", "d6", "d7", "d8"}));
}

TEST(BoardHelper, JudgesOnACopyAndFindsKings) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/4r3/4K3 w");
  const PieceModelBase& king = *board->Tile(Sq("e1")).Piece();
  BoardHelper helper;
  EXPECT_TRUE(helper.IsKingInCheck(*board, king, Sq("e1"), Sq("d1")) == false);
  EXPECT_TRUE(helper.IsKingInCheck(*board, king, Sq("e1"), Sq("d2")));
  EXPECT_TRUE(helper.KingIsInCheck());
  EXPECT_FALSE(helper.IsKingInCheck(*board, king, Sq("e1"), Sq("e2")));  // takes the rook
  EXPECT_FALSE(helper.KingIsInCheck());                                  // reset for every test

  auto copy = helper.InitBoard(*board, king, Sq("e1"), Sq("e2"));
  EXPECT_EQ(copy->Pieces().size(), 2u);
  EXPECT_EQ(copy->Tile(Sq("e2")).Piece()->PieceType(), PieceTypes::King);
  EXPECT_FALSE(copy->Tile(Sq("e1")).Piece());
  EXPECT_EQ(board->Tile(Sq("e2")).Piece()->PieceType(), PieceTypes::Rook);  // original untouched

  EXPECT_EQ(BoardHelper::GetKing(*board, PlayerColors::BlackPlayer), board->Tile(Sq("e8")).Piece());
  auto noKing = BoardFromFen("8/8/8/8/8/8/8/R7 w");
  EXPECT_EQ(BoardHelper::GetKing(*noKing, PlayerColors::WhitePlayer), nullptr);
}

TEST(BoardHelper, DiagnosticDumpsWriteOneLinePerRowOrFile) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w");
  testing::Play(*board, "e2e4");
  ScopedLogCapture log;
  BoardHelper::LogBoardColors(*board);
  BoardHelper::LogBoardTypes(*board);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_NE(lines[0].find("OOOOWOOO"), std::string::npos);
  EXPECT_NE(lines[8 + 4].find(" KI  "), std::string::npos);
  EXPECT_NE(lines[8 + 4].find(" EN "), std::string::npos);
}

}  // namespace
}  // namespace rb

// The own target lists of every kind: table order, blocking, captures and markers.
#include <gtest/gtest.h>

#include "RulesTestHelpers.h"
#include "rules/EnPassantBlockerModel.h"
#include "rules/KingModel.h"
#include "rules/PawnModel.h"
#include "rules/PieceModelRepository.h"

namespace rb {
namespace {

using testing::BoardFromFen;
using testing::Sq;

// One row of the table. Positions are {rank, file} counted from 0, so {2, 4} is e3. gtest builds
// the test's name from `name`, which must therefore be unique and hold letters, digits and
// underscores only.
struct OwnTargetsCase {
  const char* name;
  const char* fen;
  const char* square;
  std::vector<BoardPosition> expected;  // in the piece's own order
};

class OwnTargets : public ::testing::TestWithParam<OwnTargetsCase> {};

TEST_P(OwnTargets, ListInTableOrder) {
  const auto& c = GetParam();
  auto board = BoardFromFen(c.fen);
  const PieceModelPtr& piece = board->Tile(Sq(c.square)).Piece();
  // Stops here on an empty square, since the next line dereferences the piece.
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->GetMoveableFields(*board), c.expected);
}

// The rows fix the order as well as the reach. The bishop on c1 lists d2 and e3, then b2 and a3,
// so up-right comes before up-left. A pawn lists the single step, the double step, then the
// capture towards the higher file before the lower one: e3, e4, f3, d3. A piece right in front of
// it takes away both steps. A white pawn on e8 has no rank left to enter, so its list is empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnTargets,
    ::testing::Values(
        OwnTargetsCase{"RookInCornerRanksThenFiles", "8/8/8/8/8/8/8/R7 w", "a1",
                       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
                        {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}}},
        // Bishop on c1: the (1,1) ray stops before the own pawn on f4.
        OwnTargetsCase{"BishopStopsBeforeOwnPiece", "8/8/8/8/5P2/8/8/2B5 w", "c1", {{1, 3}, {2, 4}, {1, 1}, {2, 0}}},
        // With an enemy pawn on f4 the ray ends on it.
        OwnTargetsCase{"BishopEndsOnCapture", "8/8/8/8/5p2/8/8/2B5 w", "c1", {{1, 3}, {2, 4}, {3, 5}, {1, 1}, {2, 0}}},
        OwnTargetsCase{"KnightNearCorner", "8/8/8/8/8/8/8/1N6 w", "b1", {{2, 0}, {2, 2}, {1, 3}}},
        OwnTargetsCase{"KnightCapturesNotOwn", "8/8/8/8/8/p1P5/8/1N6 w", "b1", {{2, 0}, {1, 3}}},
        OwnTargetsCase{"QueenHemmedInByOwnPieces", "8/8/8/8/8/8/PP6/QN6 w", "a1", {}},
        OwnTargetsCase{"KingSkipsOwnPiece", "8/8/8/8/8/8/3P4/3K4 w", "d1", {{1, 4}, {1, 2}, {0, 4}, {0, 2}}},
        OwnTargetsCase{"WhitePawnDoubleStep", "8/8/8/8/8/8/4P3/8 w", "e2", {{2, 4}, {3, 4}}},
        OwnTargetsCase{"WhitePawnBlockedAtOnce", "8/8/8/8/8/4n3/4P3/8 w", "e2", {}},
        OwnTargetsCase{"WhitePawnBlockedOnSecond", "8/8/8/8/4n3/8/4P3/8 w", "e2", {{2, 4}}},
        OwnTargetsCase{"WhitePawnNoDoubleOffStartRank", "8/8/8/8/8/4P3/8/8 w", "e3", {{3, 4}}},
        OwnTargetsCase{"WhitePawnCapturesRightThenLeft", "8/8/8/8/8/3p1p2/4P3/8 w", "e2",
                       {{2, 4}, {3, 4}, {2, 5}, {2, 3}}},
        OwnTargetsCase{"BlackPawnEdgeFile", "8/p7/8/8/8/8/8/8 b", "a7", {{5, 0}, {4, 0}}},
        OwnTargetsCase{"BlackPawnCaptures", "8/8/8/8/8/8/3p4/2P1P3 b", "d2", {{0, 3}, {0, 4}, {0, 2}}},
        OwnTargetsCase{"PawnOnFarRankHasNoTargets", "4P3/8/8/8/8/8/8/8 w", "e8", {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Counts on an empty board. From a1 there are 7 squares along the rank, 7 up the file and 7 on the
// diagonal, 21 in all. From d5 the straight lines give 14 and the diagonals 3 + 3 + 4 + 3 = 13,
// together 27. gtest registers the table above as Kinds/OwnTargets, so this plain suite can carry
// the same name.
TEST(OwnTargets, QueenLeavesNoDirectionOut) {
  auto board = BoardFromFen("8/8/8/8/8/8/8/Q7 w");
  EXPECT_EQ(board->Tile(Sq("a1")).Piece()->GetMoveableFields(*board).size(), 21u);
  auto center = BoardFromFen("8/8/8/3Q4/8/8/8/8 w");
  auto targets = center->Tile(Sq("d5")).Piece()->GetMoveableFields(*center);
  EXPECT_EQ(targets.size(), 27u);
  EXPECT_EQ(targets.front(), Sq("d6"));  // (1,0) first
  EXPECT_EQ(targets.back(), Sq("h1"));   // (-1,1) ray last
}

// Markers: a ray runs through one and lists its square; a king may step onto an own marker.
TEST(OwnTargets, MarkersNeitherBlockNorStop) {
  auto board = BoardFromFen("8/8/8/8/8/8/4P3/K2N4 w");
  testing::Play(*board, "e2e4");  // marker of White on e3
  // Without a marker on e3 the checks below would pass on a plain empty square.
  ASSERT_EQ(board->Tile(Sq("e3")).Piece()->PieceType(), PieceTypes::None);

  // The bishop is not placed on the board, it just reads the board from c1. Its ray runs d2, e3,
  // f4, so finding f4 proves that it went on past White's marker.
  auto bishop = std::make_shared<BishopModel>(Sq("c1"), PlayerColors::BlackPlayer);
  auto targets = bishop->GetMoveableFields(*board);
  EXPECT_NE(std::find(targets.begin(), targets.end(), Sq("e3")), targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), Sq("f4")), targets.end());

  // d2 touches both e3 and d1, so one list shows the marker accepted and the own knight refused.
  auto king = std::make_shared<KingModel>(Sq("d2"), PlayerColors::WhitePlayer);
  auto kingTargets = king->GetMoveableFieldsRaw(*board);
  EXPECT_NE(std::find(kingTargets.begin(), kingTargets.end(), Sq("e3")), kingTargets.end());
  EXPECT_EQ(std::find(kingTargets.begin(), kingTargets.end(), Sq("d1")), kingTargets.end());  // own knight there
}

TEST(PieceModel, ColourWritesAlwaysRaiseAndTurnPawns) {
  PawnModel pawn;
  int raised = 0;
  pawn.PieceColorChanged.Add([&] { ++raised; });
  pawn.SetPieceColor(PlayerColors::WhitePlayer);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(pawn.MoveablePositionNumbers()[0], BoardPosition(1, 0));
  // A subscriber already sees the new direction.
  BoardPosition seen{};
  // Stores the direction at the moment of the raise, which is (-1, 0) only if the pawn turns
  // before it tells its listeners.
  pawn.PieceColorChanged.Add([&] { seen = pawn.MoveablePositionNumbers()[0]; });
  pawn.SetPieceColor(PlayerColors::BlackPlayer);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(seen, BoardPosition(-1, 0));
  EXPECT_EQ(pawn.AttackablePositions()[0], BoardPosition(-1, 1));
}

TEST(PieceModel, RookAndKingRememberTheirFirstMoveButClonesDoNot) {
  auto board = BoardFromFen("8/8/8/8/8/8/8/R3K3 w");
  auto rook = std::static_pointer_cast<RookModel>(board->Tile(Sq("a1")).Piece());
  auto king = std::static_pointer_cast<KingModel>(board->Tile(Sq("e1")).Piece());
  bool flagSeenByListener = false;
  // Listeners of MoveDone may rely on the flag, so it has to be set before the event is raised.
  rook->MoveDone.Add([&](BoardPosition) { flagSeenByListener = rook->HasMoved(); });
  EXPECT_FALSE(rook->HasMoved());
  board->MovePiece(Sq("a1"), Sq("a2"));
  EXPECT_TRUE(rook->HasMoved());
  EXPECT_TRUE(flagSeenByListener);
  // The clone is taken after the move and still starts as unmoved.
  EXPECT_FALSE(std::static_pointer_cast<RookModel>(rook->Clone())->HasMoved());
  board->MovePiece(Sq("e1"), Sq("e2"));
  EXPECT_TRUE(king->HasMoved());
  EXPECT_FALSE(std::static_pointer_cast<KingModel>(king->Clone())->HasMoved());
}

TEST(PieceModel, CloneKeepsKindColourAndSquareOnly) {
  auto pawn = std::make_shared<PawnModel>(Sq("d7"), PlayerColors::BlackPlayer);
  int heard = 0;
  // Gives the original a subscriber, so that the empty list on the clone means something.
  pawn->MoveDone.Add([&](BoardPosition) { ++heard; });
  PieceModelPtr clone = pawn->Clone();
  EXPECT_EQ(clone->PieceType(), PieceTypes::Pawn);
  EXPECT_EQ(clone->PieceColor(), PlayerColors::BlackPlayer);
  EXPECT_EQ(clone->PiecePosition(), Sq("d7"));
  EXPECT_TRUE(clone->MoveDone.Empty());
  EXPECT_EQ(clone->MoveablePositionNumbers()[0], BoardPosition(-1, 0));
}

TEST(PieceModelRepository, HandsOutFreshWhiteModelsByKind) {
  for (PieceTypes kind : {PieceTypes::Pawn, PieceTypes::Knight, PieceTypes::Bishop, PieceTypes::Rook,
                          PieceTypes::Queen, PieceTypes::King}) {
    PieceModelPtr a = PieceModelRepository::GetPieceModelForType(kind);
    PieceModelPtr b = PieceModelRepository::GetPieceModelForType(kind);
    ASSERT_TRUE(a);
    // Compares pointers: two calls must give two objects, or a change to one caller's piece would
    // show in another's.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->PieceType(), kind);
    EXPECT_EQ(PieceModelRepository::GetPieceModelForType(*a), kind);
    EXPECT_EQ(a->PieceColor(), PlayerColors::WhitePlayer);
    EXPECT_EQ(a->PiecePosition(), BoardPosition(0, 0));
  }
  // None has no model, so a caller that may pass it must expect null.
  EXPECT_EQ(PieceModelRepository::GetPieceModelForType(PieceTypes::None), nullptr);
  std::vector<PieceTypes> order;
  for (const auto& [kind, prototype] : PieceModelRepository::GetAllPieceModels()) order.push_back(kind);
  EXPECT_EQ(order, (std::vector<PieceTypes>{PieceTypes::King, PieceTypes::Rook, PieceTypes::Queen, PieceTypes::Bishop,
                                            PieceTypes::Knight, PieceTypes::Pawn}));
}

}  // namespace
}  // namespace rb

// The board: building, moving, capturing, events, copies, promotion and teardown.
#include <gtest/gtest.h>

#include <thread>

#include "RulesTestHelpers.h"
#include "platform/core/Log.h"
#include "rules/ChessModel.h"
#include "rules/EnPassantBlockerModel.h"
#include "rules/KingModel.h"
#include "rules/PawnModel.h"

namespace rb {
namespace {

using testing::BoardFromFen;
using testing::Sq;

// Builds small positions, mostly from FEN strings, acts on them and compares the two routes to a
// piece: its tile and the Pieces() list. Subscribers on PieceWasMoved and MoveDone record what is
// announced and when. Several tests are about lifetime: they hold weak pointers to see a model go,
// and must drop their own shared pointers before checking. The last tests leave the board itself
// for piece memory across threads and for ChessModel, which judges a move and leaves its board as
// it was.
TEST(BoardModel, BuildsTilesAndClonesPiecesSkippingThoseOffTheBoard) {
  // Positions are {rank, file} counted from zero, so {0, 0} is a1 and {7, 4} is e8. Rank 8 and
  // file -1 lie outside an 8 by 8 board, which leaves both knights out.
  std::vector<PieceModelPtr> given{
      std::make_shared<RookModel>(BoardPosition{0, 0}, PlayerColors::WhitePlayer),
      std::make_shared<KnightModel>(BoardPosition{8, 0}, PlayerColors::WhitePlayer),
      std::make_shared<KnightModel>(BoardPosition{3, -1}, PlayerColors::BlackPlayer),
      std::make_shared<KingModel>(BoardPosition{7, 4}, PlayerColors::BlackPlayer),
  };
  ScopedLogCapture log;
  BoardModel board(8, 8, given);
  // Dropping the two knights is silent, so the capture opened before construction stays empty.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(board.MyHeight(), 8);
  EXPECT_EQ(board.MyLength(), 8);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(board.Board()[x][y].MyPosition(), BoardPosition(x, y));
  ASSERT_EQ(board.Pieces().size(), 2u);
  EXPECT_NE(board.Pieces()[0], given[0]);  // a clone, not the template
  EXPECT_EQ(board.Pieces()[0]->PieceType(), PieceTypes::Rook);
  EXPECT_EQ(board.Pieces()[1]->PieceType(), PieceTypes::King);
  EXPECT_EQ(board.Tile(Sq("a1")).Piece(), board.Pieces()[0]);
}

TEST(BoardModel, TwoPiecesGivenForOneSquareBothListedLaterOneOnTile) {
  std::vector<PieceModelPtr> given{std::make_shared<RookModel>(BoardPosition{0, 0}, PlayerColors::WhitePlayer),
                                   std::make_shared<QueenModel>(BoardPosition{0, 0}, PlayerColors::WhitePlayer)};
  // Both pieces are cloned into the list, but a tile holds one piece: the queen, given second,
  // replaces the rook on a1.
  BoardModel board(8, 8, given);
  EXPECT_EQ(board.Pieces().size(), 2u);
  EXPECT_EQ(board.Tile(Sq("a1")).Piece()->PieceType(), PieceTypes::Queen);
}

TEST(BoardModel, CaptureDestroysTheOccupantAndRaisesOnceAfterTheBoardChanged) {
  auto board = BoardFromFen("8/8/8/3p4/8/8/8/3R4 w");
  PieceModelPtr rook = board->Tile(Sq("d1")).Piece();
  std::weak_ptr<PieceModelBase> victim = board->Tile(Sq("d5")).Piece();
  // This subscriber does nothing. It makes the victim's event non-empty, so that finding it empty
  // after the capture proves it was cleared.
  victim.lock()->MoveDone.Add([](BoardPosition) {});

  int raised = 0;
  // The handler runs inside MovePiece and reads the board there. Tiles and list must therefore be
  // complete before the event is raised: d1 empty, the rook on d5 and one piece left of two.
  board->PieceWasMoved.Add([&](const PieceModelPtr& piece, BoardPosition from, BoardPosition to) {
    ++raised;
    EXPECT_EQ(piece, rook);
    EXPECT_EQ(from, Sq("d1"));
    EXPECT_EQ(to, Sq("d5"));
    EXPECT_FALSE(board->Tile(Sq("d1")).Piece());
    EXPECT_EQ(board->Tile(Sq("d5")).Piece(), rook);
    EXPECT_EQ(board->Pieces().size(), 1u);
  });
  std::vector<BoardPosition> reached;
  rook->MoveDone.Add([&](BoardPosition p) { reached.push_back(p); });

  // A strong pointer keeps the captured pawn readable after the board lets it go. It has to be
  // reset before the expiry check, or the test itself would keep the pawn alive.
  auto victimModel = victim.lock();
  board->MovePiece(Sq("d1"), Sq("d5"));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(reached, std::vector<BoardPosition>{Sq("d5")});
  EXPECT_EQ(rook->PiecePosition(), Sq("d5"));
  EXPECT_TRUE(victimModel->MoveDone.Empty());  // its DestroyThis ran
  victimModel.reset();
  EXPECT_TRUE(victim.expired());  // and nothing on the board keeps it
}

TEST(BoardModel, EmptySquaresAndBadSquaresAreHandledWithoutHarm) {
  auto board = BoardFromFen("8/8/8/8/8/8/8/4K3 w");
  int raised = 0;
  board->PieceWasMoved.Add([&](const PieceModelPtr&, BoardPosition, BoardPosition) { ++raised; });
  // Moving from an empty square and removing from one are accepted as no-ops: no exception and no
  // event, unlike the squares off the board below.
  board->MovePiece(Sq("a1"), Sq("a2"));
  board->RemovePieceByPositionNumber(Sq("a3"));
  EXPECT_TRUE(board->GetMoveableFields(Sq("b4")).empty());
  EXPECT_EQ(raised, 0);

  ScopedLogCapture log;
  // Rank index 8 is one past the last, 7. The call must fail before anything changes, so the king
  // stays on e1 and no event is raised.
  EXPECT_THROW(board->MovePiece(Sq("e1"), {8, 4}), std::out_of_range);
  EXPECT_THROW(board->GetMoveableFields({-1, 0}), std::out_of_range);
  EXPECT_GT(log.Count("BoardModel.MovePiece", LogLevel::Error), 0);
  EXPECT_EQ(board->Tile(Sq("e1")).Piece()->PiecePosition(), Sq("e1"));  // nothing moved
  EXPECT_EQ(raised, 0);
}

TEST(BoardModel, CopyHasThePiecesButNoSubscribersMarkerOrMovedFlags) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/4P3/R3K3 w");
  int raised = 0;
  board->PieceWasMoved.Add([&](const PieceModelPtr&, BoardPosition, BoardPosition) { ++raised; });
  // Out and back leaves the rook on a1 with its moved flag set. The copy can then differ from the
  // original in that flag although the placement is the same.
  board->MovePiece(Sq("a1"), Sq("a2"));
  board->MovePiece(Sq("a2"), Sq("a1"));
  testing::Play(*board, "e2e4");
  ASSERT_EQ(board->Tile(Sq("e3")).Piece()->PieceType(), PieceTypes::None);
  // The three moves above were announced too. Starting again from zero makes the later check count
  // just what the copy's move causes.
  raised = 0;

  BoardModel copy(*board);
  ASSERT_EQ(copy.Pieces().size(), board->Pieces().size());
  for (std::size_t i = 0; i < copy.Pieces().size(); ++i) {
    EXPECT_NE(copy.Pieces()[i], board->Pieces()[i]);
    EXPECT_EQ(copy.Pieces()[i]->PieceType(), board->Pieces()[i]->PieceType());
    EXPECT_EQ(copy.Pieces()[i]->PiecePosition(), board->Pieces()[i]->PiecePosition());
    // The copy's tiles must point at the copy's own clones; a tile still holding an original piece
    // would let a move on the copy change the source board.
    EXPECT_EQ(copy.Tile(copy.Pieces()[i]->PiecePosition()).Piece(), copy.Pieces()[i]);
  }
  EXPECT_FALSE(copy.Tile(Sq("e3")).Piece());
  EXPECT_TRUE(copy.PieceWasMoved.Empty());
  EXPECT_FALSE(std::static_pointer_cast<RookModel>(copy.Tile(Sq("a1")).Piece())->HasMoved());

  copy.MovePiece(Sq("e1"), Sq("d1"));
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(board->Tile(Sq("e1")).Piece()->PieceType(), PieceTypes::King);
  EXPECT_EQ(board->Tile(Sq("e1")).Piece()->PiecePosition(), Sq("e1"));
}

TEST(BoardModel, PromotionReplacesThePawnAndAppendsAnUnmovedPiece) {
  auto board = BoardFromFen("4k3/P7/8/8/8/8/8/4K3 w");
  board->MovePiece(Sq("a7"), Sq("a8"));
  // Held weakly, because a shared pointer here would keep the pawn alive and the expiry check
  // below would fail.
  std::weak_ptr<PieceModelBase> pawn = board->Tile(Sq("a8")).Piece();
  board->PromotePawn(Sq("a8"), PieceTypes::Rook);
  // The count stays at three: the pawn leaves the list and the rook joins at its end, which is why
  // back() finds it.
  ASSERT_EQ(board->Pieces().size(), 3u);
  auto rook = std::dynamic_pointer_cast<RookModel>(board->Pieces().back());
  ASSERT_TRUE(rook);
  EXPECT_EQ(board->Tile(Sq("a8")).Piece(), rook);
  EXPECT_EQ(rook->PieceColor(), PlayerColors::WhitePlayer);
  EXPECT_FALSE(rook->HasMoved());
  EXPECT_TRUE(pawn.expired());
  for (const auto& p : board->Pieces()) EXPECT_NE(p->PieceType(), PieceTypes::Pawn);
}

TEST(BoardModel, PromotionRefusesKindsAndSquaresNoPawnCanBecomeOrStandOn) {
  auto board = BoardFromFen("4k3/P7/8/8/8/8/8/4K3 w");
  ScopedLogCapture log;
  // Each refused kind must leave the pawn and the list as they were, since the same pawn is
  // promoted successfully at the end.
  for (int kind : {0, 1, 6, 7, -3}) EXPECT_THROW(board->PromotePawn(Sq("a7"), kind), std::invalid_argument) << kind;
  EXPECT_THROW(board->PromotePawn(Sq("c3"), PieceTypes::Queen), std::invalid_argument);
  EXPECT_EQ(board->Pieces().size(), 3u);
  EXPECT_EQ(board->Tile(Sq("a7")).Piece()->PieceType(), PieceTypes::Pawn);
  // Kind 2 is the knight. The pawn still stands on a7, so this shows that the earlier refusals
  // there came from the kind and not from the square.
  board->PromotePawn(Sq("a7"), 2);
  EXPECT_EQ(board->Tile(Sq("a7")).Piece()->PieceType(), PieceTypes::Knight);
}

TEST(BoardModel, DestroyedBoardReachesNoSubscriberAgain) {
  auto board = BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w");
  int boardEvents = 0;
  int pieceEvents = 0;
  board->PieceWasMoved.Add([&](const PieceModelPtr&, BoardPosition, BoardPosition) { ++boardEvents; });
  board->Tile(Sq("a1")).Piece()->MoveDone.Add([&](BoardPosition) { ++pieceEvents; });
  board->DestroyThis();
  // Moving after teardown must neither throw nor reach the two subscribers added before it.
  board->MovePiece(Sq("a1"), Sq("a5"));
  EXPECT_EQ(boardEvents, 0);
  EXPECT_EQ(pieceEvents, 0);
}

// A holder of a piece (a character) must never reach a freed model: weak handles expire when
// the board lets go, and the board's events die with the board.
TEST(BoardModel, HandlesToModelsOutliveTheBoardSafely) {
  std::weak_ptr<PieceModelBase> piece;
  std::weak_ptr<PieceModelBase> marker;
  {
    auto board = BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w");
    testing::Play(*board, "e2e4");
    piece = board->Tile(Sq("e4")).Piece();
    marker = board->Tile(Sq("e3")).Piece();
    // An empty weak pointer also counts as expired, so without this check the test would pass even
    // if no marker had been made.
    ASSERT_FALSE(marker.expired());
  }
  EXPECT_TRUE(piece.expired());
  EXPECT_TRUE(marker.expired());

  // A marker kept alive past its board neither crashes nor moves anything.
  PieceModelPtr kept;
  {
    auto board = BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w");
    testing::Play(*board, "e2e4");
    kept = board->Tile(Sq("e3")).Piece();
  }
  auto* m = static_cast<EnPassantBlockerModel*>(kept.get());
  // The marker gives null for its board once that is gone, so DestroyThis and Clone must work
  // without one.
  EXPECT_EQ(m->Board(), nullptr);
  m->DestroyThis();
  EXPECT_TRUE(m->Clone());
}

// Piece models come from a per-thread cache: one freed on another thread, or after its own
// thread's cache is gone (thread-local objects torn down in reverse order), must still be freed
// cleanly.
TEST(PieceMemory, ModelsMayBeFreedOnAnyThreadAtAnyTime) {
  PieceModelPtr fromWorker;
  std::thread([&] {
    struct Holder {
      PieceModelPtr piece;
    };
    thread_local Holder lateHolder;  // built before the cache, so torn down after it
    lateHolder.piece = std::make_shared<KnightModel>(Sq("b1"), PlayerColors::WhitePlayer)->Clone();
    fromWorker = lateHolder.piece->Clone();
  }).join();
  ASSERT_TRUE(fromWorker);
  EXPECT_EQ(fromWorker->PiecePosition(), Sq("b1"));
  // join has already waited for the worker to end, so this thread releases a model whose creating
  // thread, with its thread-local objects, no longer exists.
  fromWorker.reset();
}

TEST(ChessModel, TryMakeMoveJudgesWithoutChangingAnything) {
  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(
      "4k3/8/8/8/8/8/4r3/R3K3 w");
  ChessModel model(collection->GetStartPositionsAsPieceModels());
  EXPECT_EQ(&model.StartingPositions(), &model.StartingPositions());
  // Compares pointers: the model hands back the very objects it was given as starting positions,
  // while the pieces on its board are reached through the tiles.
  EXPECT_EQ(model.StartingPositions()[0], collection->GetStartPositionsAsPieceModels()[0]);
  // Both references are taken once and used for all the cases, which relies on TryMakeMove leaving
  // the model's own pieces in place.
  const PieceModelBase& king = *model.Board().Tile(Sq("e1")).Piece();
  const PieceModelBase& rook = *model.Board().Tile(Sq("a1")).Piece();
  struct Case {
    const PieceModelBase* piece;
    BoardPosition from, to;
    bool expected;
  };
  for (const Case& c : std::vector<Case>{
           {&king, Sq("e1"), Sq("e2"), true},    // takes the checking rook
           {&king, Sq("e1"), Sq("f1"), true},
           {&king, Sq("e1"), Sq("d2"), false},   // still on the rook's rank
           {&king, Sq("e1"), Sq("c1"), false},   // no castling while in check
           {&king, Sq("e1"), Sq("e3"), false},   // not in its list
           {&rook, Sq("a1"), Sq("a2"), false},   // leaves the king in check
           {&rook, Sq("a1"), Sq("a5"), false},
           {&king, Sq("e1"), {8, 4}, false},     // off the board
           {&king, Sq("c4"), Sq("c5"), false}})  // empty from-square
  {
    EXPECT_EQ(model.TryMakeMove(*c.piece, c.from, c.to), c.expected) << fmt::format("{} -> {}", c.from, c.to);
  }
  // Two of the cases were judged legal, yet the king is still on e1.
  EXPECT_EQ(model.Board().Tile(Sq("e1")).Piece()->PieceType(), PieceTypes::King);
  EXPECT_TRUE(model.CheckIfValuesAreInRange(Sq("a1"), Sq("h8")));
  // File index 8 is past the last, 7; one bad square is enough to fail the pair.
  EXPECT_FALSE(model.CheckIfValuesAreInRange({0, 8}, Sq("h8")));
}

}  // namespace
}  // namespace rb

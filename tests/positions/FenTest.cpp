// FEN reading: placement, side to move, piece letters, the full record, and bad input.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/FenTurn.h"
#include "positions/LichessDatabase.h"
#include "rules/BoardModel.h"

namespace rb {
namespace {

using Converter = FEN2StartpositionCollectionConverter;

// Reads FEN text in two ways. The converter is lenient: it turns the placement into a list of
// start positions, takes the side to move from the second field, and builds piece models from the
// list on request, which a BoardModel then takes in. The Fen record is strict and gives nothing
// unless all six fields can be read. Between them stand the letter conversions and
// FenWithSideToMove, which rewrites the text itself.
TEST(FenPlacement, StartPositionReadsRankEightFirst) {
  auto c = Converter::GetStartpositionCollectionFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(c);
  const auto& list = c->StartPositionList();
  ASSERT_EQ(list.size(), 32u);
  // Squares are row and column from zero, with rank 1 as row 0, so a8 is {7, 0}. The list keeps
  // the order of the text: sixteen black pieces, then the white pawns at 16 to 23, then rank 1
  // from 24, which puts the king on e1 at 28.
  EXPECT_EQ(list[0], StartPos(PieceTypes::Rook, {7, 0}, PlayerColors::BlackPlayer));
  EXPECT_EQ(list[4], StartPos(PieceTypes::King, {7, 4}, PlayerColors::BlackPlayer));
  EXPECT_EQ(list[28], StartPos(PieceTypes::King, {0, 4}, PlayerColors::WhitePlayer));
  EXPECT_EQ(list[31], StartPos(PieceTypes::Rook, {0, 7}, PlayerColors::WhitePlayer));
  EXPECT_EQ(Converter::GetStartingPlayerFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            PlayerColors::WhitePlayer);
}

TEST(FenPlacement, OtherFieldsHaveNoEffect) {
  const char* fen = "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";
  auto c = Converter::GetStartpositionCollectionFromFEN(fen);
  ASSERT_EQ(c->StartPositionList().size(), 32u);
  auto has = [&](StartPos p) {
    return std::find(c->StartPositionList().begin(), c->StartPositionList().end(), p) != c->StartPositionList().end();
  };
  // The pawn on c5: rank 5 is row 4 and file c is column 2.
  EXPECT_TRUE(has({PieceTypes::Pawn, {4, 2}, PlayerColors::BlackPlayer}));
  EXPECT_TRUE(has({PieceTypes::Pawn, {3, 4}, PlayerColors::WhitePlayer}));
  EXPECT_TRUE(has({PieceTypes::Knight, {2, 5}, PlayerColors::WhitePlayer}));
  EXPECT_EQ(Converter::GetStartingPlayerFromFEN(fen), PlayerColors::BlackPlayer);
  // Same placement with other castling rights, en passant square and counters. The lists are
  // compared in order, so they must match entry by entry.
  auto same = Converter::GetStartpositionCollectionFromFEN("rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b - e3 9 9");
  EXPECT_EQ(same->StartPositionList(), c->StartPositionList());
}

TEST(FenSideToMove, OnlyALowerCaseBInTheSecondFieldMeansBlack) {
  struct Case {
    const char* fen;
    PlayerColors expected;
  };
  // The second field must be exactly "b": "black" and "B" do not count. Two spaces in a row make
  // the second field empty, so the b behind them is not seen. With no field at all, White moves.
  for (const Case& c : std::vector<Case>{{"8/8/8/8/8/8/8/8", PlayerColors::WhitePlayer},
                                         {"8/8/8/8/8/8/8/8 b", PlayerColors::BlackPlayer},
                                         {"8/8/8/8/8/8/8/8 B", PlayerColors::WhitePlayer},
                                         {"8/8/8/8/8/8/8/8 w", PlayerColors::WhitePlayer},
                                         {"8/8/8/8/8/8/8/8 black", PlayerColors::WhitePlayer},
                                         {"8/8/8/8/8/8/8/8  b", PlayerColors::WhitePlayer},
                                         {"8/8/8/8/8/8/8/8 b - - 0 1", PlayerColors::BlackPlayer},
                                         {"", PlayerColors::WhitePlayer}}) {
    EXPECT_EQ(Converter::GetStartingPlayerFromFEN(c.fen), c.expected) << '"' << c.fen << '"';
  }
}

TEST(FenWithSideToMove, NamesTheSideAndDropsTheOtherTurnsEnPassantSquare) {
  struct Case {
    const char* fen;
    PlayerColors side;
    const char* expected;
  };
  // When the side changes, the en passant square becomes "-" while castling rights and counters
  // stay. When the side is already right, the text comes back as it was. Without a side field
  // Black is appended, but White is not, since a missing field already reads as White. Empty text
  // stays empty.
  for (const Case& c : std::vector<Case>{
           {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", PlayerColors::WhitePlayer,
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
           {"4k3/8/8/8/8/8/8/4K3 b", PlayerColors::WhitePlayer, "4k3/8/8/8/8/8/8/4K3 w"},
           {"4k3/8/8/8/8/8/8/4K3 w - - 3 9", PlayerColors::WhitePlayer, "4k3/8/8/8/8/8/8/4K3 w - - 3 9"},
           {"4k3/8/8/8/8/8/8/4K3", PlayerColors::WhitePlayer, "4k3/8/8/8/8/8/8/4K3"},
           {"4k3/8/8/8/8/8/8/4K3", PlayerColors::BlackPlayer, "4k3/8/8/8/8/8/8/4K3 b"},
           {"", PlayerColors::BlackPlayer, ""}}) {
    EXPECT_EQ(FenWithSideToMove(c.fen, c.side), c.expected) << '"' << c.fen << '"';
  }
}

TEST(FenLetters, BothDirections) {
  struct Case {
    const char* letter;
    PieceTypes kind;
  };
  // Only lower-case letters are converted, in both directions; the letter carries no colour here.
  for (const Case& c : std::vector<Case>{{"p", PieceTypes::Pawn}, {"n", PieceTypes::Knight}, {"b", PieceTypes::Bishop},
                                         {"r", PieceTypes::Rook}, {"q", PieceTypes::Queen}, {"k", PieceTypes::King}}) {
    EXPECT_EQ(Converter::GetPieceTypesFromChar(c.letter), c.kind);
    EXPECT_EQ(Converter::GetStringFromPieceTypes(c.kind), c.letter);
  }
  // Capitals, digits, empty text and more than one letter all give None.
  for (const char* other : {"P", "x", "", "pp", "1"}) EXPECT_EQ(Converter::GetPieceTypesFromChar(other), PieceTypes::None);
  EXPECT_EQ(Converter::GetStringFromPieceTypes(PieceTypes::None), "");
  // A value outside the named kinds gives the same empty string as None.
  EXPECT_EQ(Converter::GetStringFromPieceTypes(static_cast<PieceTypes>(42)), "");
}

TEST(FenPieceModels, BuiltOnceWithColoursAndSquares) {
  auto c = Converter::GetStartpositionCollectionFromFEN("4k3/8/8/8/8/8/P7/4K3 w");
  const auto& first = c->GetStartPositionsAsPieceModels();
  const auto& second = c->GetStartPositionsAsPieceModels();
  // Compares addresses, not contents: the second call must return the same vector, so references
  // from the first call stay good.
  EXPECT_EQ(&first, &second);
  ASSERT_EQ(first.size(), 3u);
  // Models keep the order of the text: black king, then the pawn on a2, then the white king. Row
  // 1, column 0 is a2.
  EXPECT_EQ(first[1]->PieceType(), PieceTypes::Pawn);
  EXPECT_EQ(first[1]->PiecePosition(), BoardPosition(1, 0));
  // A piece's own square comes first in its list of moveable positions.
  EXPECT_EQ(first[1]->MoveablePositionNumbers()[0], BoardPosition(1, 0));
  EXPECT_EQ(first[0]->PieceColor(), PlayerColors::BlackPlayer);
}

// Bad FEN text: a clear result and never a crash.
TEST(FenBadInput, EmptyGivesNoCollection) {
  // A null pointer, whereas the malformed but non-empty texts below still give a collection.
  EXPECT_EQ(Converter::GetStartpositionCollectionFromFEN(""), nullptr);
}

TEST(FenBadInput, UnknownLetterStopsModelBuildingWithALogEntry) {
  auto c = Converter::GetStartpositionCollectionFromFEN("4k3/8/8/8/8/8/PxP5/4K3 w");
  // One king, three entries for PxP5 and one more king make five: the unknown letter keeps its
  // place in the list with the kind None.
  ASSERT_EQ(c->StartPositionList().size(), 5u);
  EXPECT_EQ(c->StartPositionList()[2].PieceType(), PieceTypes::None);
  // The capture begins after the text has been read, so the count covers the building of the
  // models alone.
  ScopedLogCapture log;
  const auto& models = c->GetStartPositionsAsPieceModels();
  EXPECT_EQ(models.size(), 2u);  // the king and the pawn before the x
  EXPECT_EQ(log.Count("GetStartPositionsAsPieceModels", LogLevel::Error), 1);
  // The shortened result is kept as well; asking again returns the same vector and does not start
  // over.
  EXPECT_EQ(&c->GetStartPositionsAsPieceModels(), &models);
}

TEST(FenBadInput, MalformedPlacementsBuildBoardsWithoutCrashing) {
  // Covers ranks that are too long, too many or missing, digits that run past the board, and text
  // made only of spaces. That last one is not empty, so it still has to give a collection.
  for (const char* fen : {"9/8/8/8/8/8/8/8 w", "kkkkkkkkkk/8 w", "//////////////K w", "K/8/8/8/8/8/8/8/8/8/k w",
                          "@#!$%^&*() w", "99999999999p w", "8/8/8/8/8/8/8/8/", "       ", "rnbqkbnr"}) {
    auto c = Converter::GetStartpositionCollectionFromFEN(fen);
    ASSERT_TRUE(c) << fen;
    BoardModel board(8, 8, c->GetStartPositionsAsPieceModels());
    // Whatever the text claimed, no piece on the finished board may stand outside the 8 by 8
    // squares.
    for (const auto& piece : board.Pieces()) EXPECT_TRUE(board.Contains(piece->PiecePosition())) << fen;
  }
  // Ten kings on one rank: the eight on the board are kept, the two beyond file h are not.
  auto c = Converter::GetStartpositionCollectionFromFEN("kkkkkkkkkk/8 w");
  BoardModel board(8, 8, c->GetStartPositionsAsPieceModels());
  EXPECT_EQ(board.Pieces().size(), 8u);
}

TEST(FenRecord, AllSixFieldsOrNothing) {
  using LichessDatabase::Fen;
  auto fen = Fen::CreateFenFromString("rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq e3 1 2");
  ASSERT_TRUE(fen);
  EXPECT_EQ(fen->Placement.size(), 8u);
  // Index 0 is rank 8, so index 3 is rank 5, with the black pawn on c5.
  EXPECT_EQ(fen->Placement[3], "2p5");
  EXPECT_EQ(fen->PlayerTurn, "b");
  EXPECT_EQ(fen->RochadeRights, "KQkq");
  EXPECT_EQ(fen->PossibleEnPassant, "e3");
  EXPECT_EQ(fen->TurnsSincePawnMoveOrBeating, 1);
  EXPECT_EQ(fen->TurnNumber, 2);
  // One fault each: a missing sixth field, a letter as the half-move counter, a fraction, and a
  // turn number too large for a 32-bit int. None is repaired or replaced by a default.
  for (const char* bad : {"", "8/8/8/8/8/8/8/8 w - - 0", "8/8/8/8/8/8/8/8 w - - x 1", "8/8/8/8/8/8/8/8 w - - 0 1.5",
                          "8/8/8/8/8/8/8/8 w - - 0 99999999999"}) {
    EXPECT_FALSE(Fen::CreateFenFromString(bad)) << bad;
  }
  // Splitting keeps empty parts, so a doubled slash shows up as an empty rank and does not shift
  // the ones after it.
  EXPECT_EQ(Fen::CreatePlacementFromString("a/b//c"), (std::vector<std::string>{"a", "b", "", "c"}));
}

}  // namespace
}  // namespace rb

// Square names, the result encoding and the cleaning of start positions.
#include <gtest/gtest.h>

#include "sfl/Position.h"

namespace rb::sfl {
namespace {

TEST(Squares, NamesFollowRankTimesEightPlusFile) {
  struct Case {
    int square;
    const char* name;
  } cases[] = {{0, "a1"}, {7, "h1"}, {12, "e2"}, {28, "e4"}, {56, "a8"}, {63, "h8"}, {-1, ""}, {64, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(SquareName(c.square), c.name) << c.square;
    if (*c.name) {
      EXPECT_EQ(ParseSquare(c.name), c.square) << c.name;
    }
  }
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(ParseSquare(SquareName(sq)), sq);
  for (const char* bad : {"", "a", "a0", "a9", "i1", "A1", "e44"}) EXPECT_FALSE(ParseSquare(bad)) << bad;
}

TEST(Squares, MovesEncodeFromAndToAndPromotionKind) {
  struct Case {
    const char* uci;
    std::optional<int> code;
  } cases[] = {
      {"e2e4", 12 << 6 | 28},
      {"e1g1", 4 << 6 | 6},           // castling: the king's two-file move
      {"e5d6", 36 << 6 | 43},         // en passant: the empty square
      {"e7e8q", 5 << 12 | 52 << 6 | 60},
      {"a2a1n", 2 << 12 | 8 << 6 | 0},
      {"h7h8r", 4 << 12 | 55 << 6 | 63},
      {"b7b8b", 3 << 12 | 49 << 6 | 57},
      {"e2e2", std::nullopt},
      {"e2", std::nullopt},
      {"e7e8k", std::nullopt},
      {"e2e4e5", std::nullopt},
      {"(none)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeMove(c.uci), c.code) << c.uci;
  EXPECT_EQ(MoveText(52, 60, 2), "e7e8n");
  EXPECT_EQ(MoveText(12, 28), "e2e4");
  EXPECT_EQ(MoveText(12, 28, 6), "e2e4");  // no such promotion kind
}

TEST(StartPositions, CleanedAsTheBoardReadsThem) {
  struct Case {
    const char* input;
    const char* cleaned;
  } cases[] = {
      // The engine test board's custom start: only the half-move clock changes.
      {"rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
       "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2"},
      // Castling comes from kings and rooks on their start squares, whatever the text says.
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
      {"r3k3/8/8/8/8/8/8/4K2R b KQkq - 0 1", "r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w - - 0 1"},
      // No en passant square: that only comes from a double step played on the board.
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
       "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"},
      // Placement and side to move are enough; extra spaces do not matter.
      {"8/8/8/8/8/8/k7/4K3 b", "8/8/8/8/8/8/k7/4K3 b - - 0 1"},
      {"  8/8/8/8/8/8/k7/4K3   w  ", "8/8/8/8/8/8/k7/4K3 w - - 0 1"},
      {"8/8/8/8/8/8/k7/4K3 w - - 7 x", "8/8/8/8/8/8/k7/4K3 w - - 0 1"},
      // The side to move may be in check (double check included); that is a position to answer.
      {"4k3/8/8/8/8/3n4/8/r3K3 w - - 0 1", "4k3/8/8/8/8/3n4/8/r3K3 w - - 0 1"},
  };
  for (const auto& c : cases) {
    const auto result = CleanFen(c.input);
    ASSERT_TRUE(result.position) << c.input << ": " << result.error;
    EXPECT_EQ(result.position->fen, c.cleaned) << c.input;
  }
  EXPECT_FALSE(CleanFen("8/8/8/8/8/8/k7/4K3 b").position->whiteToMove);
}

TEST(StartPositions, PositionsTheEngineCannotPlayAreRefused) {
  struct Case {
    const char* input;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black must have exactly one king"},
      {"k7/8/8/8/8/8/8/3KK3 w - - 0 1", "White must have exactly one king"},
      {"k6P/8/8/8/8/8/8/4K3 w - - 0 1", "back rank"},
      {"k7/8/8/8/8/8/8/p3K3 w - - 0 1", "back rank"},
      {"k7/8/8/8/8/8/8/4K2r b - - 0 1", "not to move is in check"},   // Black could take the king
      {"k7/1P6/8/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},  // pawn check on a8
      {"k7/8/1N6/8/8/8/8/4K3 w - - 0 1", "not to move is in check"},  // knight check
      {"k7/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
      {"k7/8/8/8/8/8/8/4K4 w", "more than eight squares"},
      {"k7/8/8/8/8/8/8/4K2 w", "eight full ranks"},
      {"k7/8/8/8/8/8/4K3 w", "eight full ranks"},
      {"k7/8/8/8/8/8/8/8/4K3 w", "more than eight ranks"},
      {"k7/8/8/8/8/8/8/4X3 w", "unknown piece letter 'X'"},
      {"k7/PPPPPPPP/P7/8/8/8/8/4K3 w", "too many pieces"},
      {"kQQQQQQQ/QQQQQQQQ/QQ6/8/8/8/8/4K3 b", "too many pieces"},
  };
  for (const auto& c : cases) {
    const auto result = CleanFen(c.input);
    EXPECT_FALSE(result.position) << c.input;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.input << " -> " << result.error;
  }
}

}  // namespace
}  // namespace rb::sfl

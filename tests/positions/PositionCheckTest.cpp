// The position check every position passes before a match is built from it.
#include <gtest/gtest.h>

#include "positions/PositionCheck.h"

namespace rb {
namespace {

TEST(PositionCheck, PlayablePositionsPass) {
  for (const char* fen : {
           "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
           "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
           "4k3/8/8/8/8/8/8/4K3",             // no side: White, as the reader takes it
           "4k3/8/8/8/8/8/8/4K2R w",          // White in no check, Black in none
           "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w",   // a mate in one still to play
           "4k3/4R3/8/8/8/8/8/4K3 b",         // Black to move in check, with a way out
       })
    EXPECT_EQ(CheckPosition(fen), std::nullopt) << fen;
}

TEST(PositionCheck, RefusedPositionsSayWhatAndWhere) {
  struct Case {
    const char* fen;
    const char* saying;
  } cases[] = {
      {"4K3/8/8/8/8/8/8/8k w", "rank 1 (\"8k\") has more than 8 squares"},
      {"4k3/8/8/8/8/8/8/4K3p w", "rank 1 (\"4K3p\") has more than 8 squares"},
      {"4k3/8/8/8/8/8/8/4K2 w", "rank 1 (\"4K2\") has 7 squares"},
      {"4k3/8/8/8/8/8/4K3 w", "has 7 ranks"},
      {"4k3/8/8/8/8/8/8/8/4K3 w", "has 9 ranks"},
      {"4k3/8/8/8/8/8/8/4X3 w", "\"X\", which is no piece letter"},
      {"4k3/8/8/8/8/8/8/44K w", "two digits in a row"},
      {"8/8/8/8/8/8/8/4K3 w", "Black has no king"},
      {"4k3/8/8/8/8/8/8/4KK2 w", "White has 2 kings"},
      {"4k2P/8/8/8/8/8/8/4K3 w", "a pawn stands on h8"},
      {"4k3/8/8/8/8/8/8/p3K3 w", "a pawn stands on a1"},
      {"4k3/8/8/8/8/8/8/4R2K w", "Black is not to move but its king on e8 is in check"},
      {"R5k1/5ppp/8/8/8/8/8/6K1 b", "Black is to move but is already checkmated"},
      {"7k/5Q2/6K1/8/8/8/8/8 b", "Black is to move but has no legal move (stalemate)"},
      {"4k3/8/8/8/8/8/8/4K3 x", "the side to move is \"x\""},
      {"", "the position is empty"},
      // A second position typed after the first one.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 14k3/8/8/8/8/8/8/R3K3 w - - 0 1", "has 11 fields; a FEN has at most 6"},
  };
  for (const Case& c : cases) {
    auto reason = CheckPosition(c.fen);
    ASSERT_TRUE(reason.has_value()) << c.fen;
    EXPECT_NE(reason->find(c.saying), std::string::npos) << c.fen << " gave: " << *reason;
  }
}

TEST(PositionCheck, LongOrBinaryTextIsRefusedInOneLine) {
  std::string longText(10000, '8');
  auto reason = CheckPosition(longText);
  ASSERT_TRUE(reason);
  EXPECT_LT(reason->size(), 200u);
  std::string binary("4k3/8/8/8/8/8/8/4K\x01\n3 w", 24);
  reason = CheckPosition(binary);
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->find('\n'), std::string::npos);
}

}  // namespace
}  // namespace rb

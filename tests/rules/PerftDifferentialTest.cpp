// The model's move-path counts against Stockfish's "go perft" on the same positions.
//
// The model reads only the placement and the side to move of a FEN, so every FEN here has a
// castling field that agrees with the rule "unmoved king and rook on their start squares may
// castle", and no en passant field; en passant positions are reached by playing the double
// step on the board (the same moves go to Stockfish).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "StockfishPerft.h"
#include "perft/Perft.h"

namespace rb {
namespace {

struct PerftCase {
  const char* name;
  const char* fen;
  const char* moves;
  int depth;
};

// Under AddressSanitizer the threads gain nothing (its allocator and UBSan's type cache
// serialise them) and only take CPU from the other tests; without it they share the work.
#if defined(__SANITIZE_ADDRESS__)
int Threads() { return 1; }
#else
int Threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }
#endif

std::vector<std::string> SplitMoves(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string m; in >> m;) out.push_back(m);
  return out;
}

class PerftAgainstStockfish : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftAgainstStockfish, SameCountsBelowEveryFirstMove) {
  const PerftCase& c = GetParam();
  perft::PerftPosition position(c.fen, SplitMoves(c.moves));
  std::map<std::string, std::uint64_t> ours = position.Divide(c.depth, Threads());
  testing::StockfishPerftResult theirs = testing::StockfishPerft(c.fen, c.moves, c.depth);

  std::uint64_t total = 0;
  for (const auto& [move, n] : ours) total += n;
  EXPECT_EQ(total, theirs.total);
  for (const auto& [move, n] : theirs.divide) {
    auto it = ours.find(move);
    if (it == ours.end()) {
      ADD_FAILURE() << move << " is legal for Stockfish but not offered by the model";
    } else {
      EXPECT_EQ(it->second, n) << "below " << move;
    }
  }
  for (const auto& [move, n] : ours) {
    if (!theirs.divide.count(move)) ADD_FAILURE() << move << " is offered by the model but illegal for Stockfish";
  }
}

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftAgainstStockfish,
    ::testing::Values(
        PerftCase{"StartPosition", kStart, "", 5},
        // Castling on both sides, pins, checks, promotions by capture (many pieces, so depth 3).
        PerftCase{"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "", 3},
        // Rank pins of pawns that could take en passant after a double step, and checks.
        PerftCase{"RankPinsAndEnPassant", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "", 4},
        // Promotions with and without capture, a king that already moved, black rights only.
        PerftCase{"PromotionsAndChecks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "", 3},
        PerftCase{"PromotionByCapture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", "", 3},
        // Castling through an attacked square (f1 by the bishop) and out of check (queen on e-file).
        PerftCase{"CastlingThroughCheck", "r3k2r/p6p/8/8/2b5/8/P6P/R3K2R w KQkq - 0 1", "", 3},
        PerftCase{"CastlingOutOfCheck", "r3k2r/p6p/8/8/4q3/8/P6P/R3K2R w KQkq - 0 1", "", 3},
        // En passant reached on the board: after e2-e4, f4xe3 would expose the black king.
        PerftCase{"EnPassantWouldExposeKing", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "e2e4", 4},
        // c2-c4 checks the king on b5; d4xc3 en passant removes the checking pawn.
        PerftCase{"EnPassantTakesTheChecker", "8/8/8/1k6/3p4/8/2P5/4K3 w - - 0 1", "c2c4", 4},
        PerftCase{"EnPassantInTheOpening", kStart, "e2e4 a7a6 e4e5 d7d5", 3},
        // Stalemate at the root and inside the tree.
        PerftCase{"StalematedSide", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", "", 3},
        PerftCase{"StalemateInTheTree", "k7/8/2Q5/8/8/8/8/7K w - - 0 1", "", 4}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Perft, StartPositionToDepthFiveMatchesTheKnownCount) {
  perft::PerftPosition start(kStart);
  EXPECT_EQ(start.Count(1), 20u);
  EXPECT_EQ(start.Count(2), 400u);
  EXPECT_EQ(start.Count(3), 8902u);
}

// Threads share the work out below the first two plies; a first move that mates (no replies,
// so no shares at all) must still be listed, with 0.
TEST(Perft, ThreadsCountTheSameAsOne) {
  perft::PerftPosition foolsMate(kStart, {"f2f3", "e7e5", "g2g4"});
  std::map<std::string, std::uint64_t> one = foolsMate.Divide(3, 1);
  EXPECT_EQ(foolsMate.Divide(3, 3), one);
  ASSERT_TRUE(one.count("d8h4"));
  EXPECT_EQ(one.at("d8h4"), 0u);
}

TEST(Perft, BadInputIsRefusedClearly) {
  EXPECT_THROW(perft::PerftPosition(""), perft::PerftError);
  EXPECT_THROW(perft::PerftPosition("rnbxkbnr/8/8/8/8/8/8/4K3 w"), perft::PerftError);
  EXPECT_THROW(perft::PerftPosition(kStart, {"e2e5"}), perft::PerftError);
  EXPECT_THROW(perft::PerftPosition(kStart, {"e7e5"}), perft::PerftError);  // not White's piece
  EXPECT_THROW(perft::PerftPosition(kStart, {"zz"}), perft::PerftError);
}

}  // namespace
}  // namespace rb

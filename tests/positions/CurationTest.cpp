// The curation checks on hand-made rows: what is kept, and each reason for a rejection.
#include <gtest/gtest.h>

#include <sstream>

#include "curate-puzzles/Curation.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

using curation::Reason;
using LichessDatabase::ChessPuzzle;

// Feeds hand-made puzzles to the curation code: single positions with their verdicts, castling
// rights derived from a placement, whole CSV streams, and the guard against replacing a file with
// too few rows. A puzzle is kept when its position is well formed and its moves replay legally to
// mate in the expected length; otherwise one reason is given. The stream tests add the row format
// on top and read a written row back with the game's own parser.
ChessPuzzle Row(const char* fen, const char* moves) {
  ChessPuzzle p;
  p.PuzzleId = "test";
  p.Fen = fen;
  // An empty move text gives no list at all, so it becomes an empty one here; the NoMoves row
  // depends on that to reach the check.
  p.Moves = ChessPuzzle::CreateListFromString(moves).value_or(std::vector<std::string>{});
  return p;
}

// With mateCount 1 a line of two moves is kept, and the same line with mateCount 2 has the wrong
// length. The rows with 0 hold a single move and expect some reason other than length.
struct CheckCase {
  const char* name;
  const char* fen;
  const char* moves;
  int mateCount;
  Reason expected;
};
class CurationCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CurationCheck, Verdict) {
  const auto& c = GetParam();
  curation::Verdict v = curation::CheckPuzzle(Row(c.fen, c.moves), c.mateCount);
  // Only the reason is compared; the detail text is printed to explain a failure.
  EXPECT_EQ(v.reason, c.expected) << curation::ReasonText(v.reason) << " " << v.detail;
}

// A real mate in 1 from the database: White takes the queen, Black mates on e1.
constexpr const char* kMateIn1 = "4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25";
// Black wastes a move, White mates on the back rank by promoting.
constexpr const char* kPromotionMate = "7k/p3P1pp/8/8/8/8/8/K7 b - - 0 1";

// In the first position h1 takes the queen on e1 and the rook on e7 retakes, covered by the rook
// on e8: mate. Variations break one thing each: e7e2 is legal but no mate, e7a7 is blocked by the
// pawn on b7, d1d2 steps into the bishop's diagonal from f4. A move from an empty square, h2h3,
// counts as WrongSideMoved. In the stalemate row the queen on b6 takes a7, b7 and b8 from the king
// on a8, and the pawn on h3 is blocked by h2.
INSTANTIATE_TEST_SUITE_P(
    Rows, CurationCheck,
    ::testing::Values(
        CheckCase{"RealMateInOne", kMateIn1, "h1e1 e7e1", 1, Reason::Kept},
        CheckCase{"LineTooShortForMateInTwo", kMateIn1, "h1e1 e7e1", 2, Reason::WrongLineLength},
        CheckCase{"NoMoves", kMateIn1, "", 1, Reason::WrongLineLength},
        CheckCase{"EndsWithoutMate", kMateIn1, "h1e1 e7e2", 1, Reason::NotMate},
        CheckCase{"BlockedRookMove", kMateIn1, "h1e1 e7a7", 1, Reason::IllegalMove},
        CheckCase{"KingIntoCheck", kMateIn1, "d1d2 e7e1", 1, Reason::IllegalMove},
        CheckCase{"WrongSideFirst", kMateIn1, "e7e1 h1e1", 1, Reason::WrongSideMoved},
        CheckCase{"EmptyFromSquare", kMateIn1, "h2h3 e7e1", 1, Reason::WrongSideMoved},
        CheckCase{"BadMoveText", kMateIn1, "h1e1 e7e", 1, Reason::BadMoveText},
        CheckCase{"BadPromotionLetter", kPromotionMate, "a7a6 e7e8k", 1, Reason::BadMoveText},
        CheckCase{"PromotionMate", kPromotionMate, "a7a6 e7e8q", 1, Reason::Kept},
        CheckCase{"RookPromotionMateToo", kPromotionMate, "a7a6 e7e8r", 1, Reason::Kept},
        CheckCase{"KnightPromotionIsNoMate", kPromotionMate, "a7a6 e7e8n", 1, Reason::NotMate},
        CheckCase{"PromotionWithoutLetter", kPromotionMate, "a7a6 e7e8", 1, Reason::MissingPromotion},
        CheckCase{"LetterOnAnOrdinaryMove", kPromotionMate, "a7a6q e7e8q", 1, Reason::UnexpectedPromotion},
        CheckCase{"Stalemate", "k7/8/2Q5/8/8/7p/7P/7K w - - 0 1", "c6b6", 0, Reason::Stalemate},
        CheckCase{"CastlingFieldMissingARight", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h2", 0,
                  Reason::CastlingFieldDisagrees},
        CheckCase{"CastlingFieldClaimsTooMuch", "4k3/8/8/8/8/8/8/3K3R w K - 0 1", "h1h2", 0,
                  Reason::CastlingFieldDisagrees},
        CheckCase{"EnPassantField", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "e8e7", 0, Reason::EnPassantSquare},
        CheckCase{"FenWithTooFewRanks", "4k3/8/8/8/8/8/4K3 w - - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithAShortRank", "4k3/8/8/8/8/8/7/4K3 w - - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithoutBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithUnknownLetter", "4k3/8/8/8/8/8/8/4K2X w - - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithBadSide", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithBadCastlingField", "4k3/8/8/8/8/8/8/4K2R w KK - 0 1", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"FenWithoutCounters", "4k3/8/8/8/8/8/8/4K3 w - -", "e1e2", 0, Reason::MalformedFen},
        CheckCase{"EmptyFen", "", "e1e2", 0, Reason::MalformedFen}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CurationCastling, RightsFollowKingsAndRooksOnTheirStartSquares) {
  struct Case {
    const char* fen;
    const char* rights;
  };
  // A right needs the king on its e-file start square and a rook of the same colour in the corner.
  // In the fourth row White's king is on d1, so both white rights go and "kq" remains; in the
  // fifth the corner rooks have the wrong colour. The letters come in the order KQkq, and "-"
  // stands for none.
  for (const Case& c : std::vector<Case>{{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "KQkq"},
                                         {"r3k3/8/8/8/8/8/8/4K2R w", "Kq"},
                                         {"4k2r/8/8/8/8/8/8/R3K3 w", "Qk"},
                                         {"r3k2r/8/8/8/8/8/8/R2K3R w", "kq"},
                                         {"R3k2R/8/8/8/8/8/8/r3K2r w", "-"},
                                         {"4k3/8/8/8/8/8/8/4K3 w", "-"}}) {
    EXPECT_EQ(curation::CastlingRightsOfPlacement(c.fen), c.rights) << c.fen;
  }
}

TEST(CurationStream, KeepsGoodRowsInTheGameFormatAndCountsTheRest) {
  // One row is good. bad01 ends without mate, bad02 has king and rook at home but "-" as its
  // castling field, "short" has too few columns, and the row with a quoted FEN counts as malformed
  // as well.
  std::istringstream in(
      "PuzzleId,FEN,Moves,Rating,RatingDeviation,Popularity,NbPlays,Themes,GameUrl\n"
      "00QOp,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e1,399,91,100,267,mate mateIn1,"
      "https://lichess.org/7puRAwZg#49\r\n"
      "bad01,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e2,399,91,100,267,mate,url\n"
      "bad02,4k3/8/8/8/8/8/8/4K2R w - - 0 1,h1h2 e8e7,1,2,3,4,mate,url\n"
      "short,only,three\n"
      "\n"
      "quote,\"4k3/8/8/8/8/8/8/4K3 w - - 0 1\",e1e2 e8e7,1,2,3,4,mate,url\n");
  std::ostringstream out;
  ScopedLogCapture quiet;
  curation::FileReport report = curation::CurateStream(in, out, 1);
  EXPECT_EQ(report.kept, 1);
  // Four rejected and one kept make five: neither the heading nor the blank line is counted.
  EXPECT_EQ(report.rejected, 4);
  EXPECT_EQ(report.reasons[Reason::NotMate], 1);
  EXPECT_EQ(report.reasons[Reason::CastlingFieldDisagrees], 1);
  EXPECT_EQ(report.reasons[Reason::MalformedRow], 2);
  // The written row gains an empty fourth field, the used mark, and loses the game link; the
  // carriage return is gone too.
  EXPECT_EQ(out.str(),
            "00QOp,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e1,,399,91,100,267,mate mateIn1\n");
  // The closing newline is cut off because the parser takes a single line. The empty fourth field
  // must read back as not used.
  auto back = ChessPuzzle::CreatePuzzleFromNewString(out.str().substr(0, out.str().size() - 1));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->AlreadyUsed);
  EXPECT_EQ(back->Moves.size(), 2u);
}

TEST(CurationStream, CarriageReturnsAndTabsNeverReachTheGamesFiles) {
  // There is no heading this time, and the first line is still treated as a puzzle.
  std::istringstream in(
      "00QOp,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1\te7e1,399,91,100\r,267,mate\tmateIn1\r,"
      "https://lichess.org/7puRAwZg#49\r\n"
      "bell1,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e1,399,91,100,267,mate\x07,url\n");
  std::ostringstream out;
  ScopedLogCapture quiet;
  curation::FileReport report = curation::CurateStream(in, out, 1);
  EXPECT_EQ(report.kept, 1);
  EXPECT_EQ(report.reasons[Reason::MalformedRow], 1) << "another control character makes a row malformed";
  // The tab between the moves and the one between the themes became spaces, and the carriage
  // returns inside fields were dropped, so the row equals the one from clean input.
  EXPECT_EQ(out.str(),
            "00QOp,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e1,,399,91,100,267,mate mateIn1\n");
}

TEST(CurationReplacement, AnEmptyOrMuchSmallerResultIsRefused) {
  // The limit is half the old row count: against 500 old rows, 249 are refused and 250 accepted.
  // With no old rows there is nothing to lose, so even an empty result passes; with a single old
  // row an empty result is already refused.
  struct Case {
    int newRows, oldRows;
    bool refused;
  } cases[] = {{0, 0, false}, {0, 1, true}, {0, 500, true}, {249, 500, true}, {250, 500, false}, {600, 500, false},
               {10, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(curation::RefuseReplacement(c.newRows, c.oldRows).has_value(), c.refused) << c.newRows << " " << c.oldRows;
}

}  // namespace
}  // namespace rb

// Game records: moves in standard algebraic notation, and whole games in PGN.
#include <gtest/gtest.h>

#include <sstream>

#include "positions/GameRecord.h"

namespace rb {
namespace {

// Replays coordinate moves such as "e2e4" and checks the notation that comes out, first move by
// move through SanReplay, then for whole games through WritePgn. Notation depends on the position,
// so a replay carries its board from move to move and earlier moves have to be played in order.
// The helper here turns a line of moves into a list for both groups.
std::vector<CoordinateMove> Moves(const std::string& text) {
  std::vector<CoordinateMove> out;
  std::istringstream in(text);
  // The parse result is dereferenced without a check, so the texts passed in must be well-formed
  // moves.
  for (std::string m; in >> m;) out.push_back(*ParseCoordinateMove(m));
  return out;
}

struct SanCase {
  const char* name;
  const char* fen;
  const char* before;  // moves played first
  const char* move;
  const char* san;
};

TEST(SanTest, EveryKindOfMoveIsWrittenAsPlayersWriteIt) {
  // The origin is added only as far as needed. Knights on b1 and f3 both reach d2, so the file
  // decides: Nbd2. Rooks on a1 and a5 share the file, so the rank does: R1a3. For the queen on a1,
  // the one on a3 shares its file and the one on c1 its rank, so both are written: Qa1b2. A knight
  // pinned on b1 cannot go to c3 and does not count as a rival.
  const SanCase cases[] = {
      {"PawnStep", kNormalStartFen, "", "e2e4", "e4"},
      {"KnightOut", kNormalStartFen, "", "g1f3", "Nf3"},
      {"PawnCapture", kNormalStartFen, "e2e4 d7d5", "e4d5", "exd5"},
      {"ByFile", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "", "b1d2", "Nbd2"},
      {"ByRank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "", "a1a3", "R1a3"},
      {"ByBoth", "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "", "a1b2", "Qa1b2"},
      {"NoNeedWhenTheOtherIsPinned", "4k3/8/8/8/N7/8/8/rN2K3 w - - 0 1", "", "a4c3", "Nc3"},
      {"CaptureByFile", "4k3/8/8/3p4/8/2N1N3/8/4K3 w - - 0 1", "", "c3d5", "Ncxd5"},
      {"CastleKingSide", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "e1g1", "O-O"},
      {"CastleQueenSide", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "e1c1", "O-O-O"},
      {"BlackCastles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "e8c8", "O-O-O"},
      {"EnPassant", "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", "e5d6", "exd6"},
      {"PromotionWithCheck", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", "b7b8q", "b8=Q+"},
      {"CapturingUnderpromotion", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", "b7a8n", "bxa8=N"},
      {"Check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", "a1a8", "Ra8+"},
      {"Mate", kNormalStartFen, "f2f3 e7e5 g2g4", "d8h4", "Qh4#"},
      {"StalemateIsNoCheck", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "", "f1f7", "Qf7"},
  };
  for (const SanCase& c : cases) {
    SanReplay replay(c.fen);
    // The earlier moves matter beyond the board: e5d6 is en passant only because d7d5 was played
    // just before.
    for (const CoordinateMove& m : Moves(c.before)) replay.Play(m);
    EXPECT_EQ(replay.Play(*ParseCoordinateMove(c.move)), c.san) << c.name;
  }
}

TEST(SanTest, AnIllegalMoveIsRefusedAndNothingIsPlayed) {
  SanReplay replay(kNormalStartFen);
  EXPECT_THROW(replay.Play(*ParseCoordinateMove("e2e5")), std::invalid_argument);
  EXPECT_THROW(replay.Play(*ParseCoordinateMove("e7e5")), std::invalid_argument) << "not White's pawn";
  // Had either refused move changed anything, it would no longer be White's turn with the pawn on
  // e2.
  EXPECT_EQ(replay.Play(*ParseCoordinateMove("e2e4")), "e4");
}

TEST(PgnTest, AWholeGameWithTheSevenTagsAndTheResult) {
  PgnGame game;
  game.event = "Two-player match";
  game.site = "Runeboard";
  game.date = "2026.12.24";
  game.round = "1";
  game.white = "Edelgart \"the Bold\"";
  game.black = "Giselbert";
  game.result = "0-1";
  game.termination = "checkmate";
  // Given as coordinates; WritePgn replays them to get the notation, including the mate sign in
  // "Qh4#".
  game.moves = Moves("f2f3 e7e5 g2g4 d8h4");
  // Quotes inside a name are escaped with a backslash. No SetUp or FEN tag appears, since the game
  // starts from the normal position.
  EXPECT_EQ(WritePgn(game),
            "[Event \"Two-player match\"]\n"
            "[Site \"Runeboard\"]\n"
            "[Date \"2026.12.24\"]\n"
            "[Round \"1\"]\n"
            "[White \"Edelgart \\\"the Bold\\\"\"]\n"
            "[Black \"Giselbert\"]\n"
            "[Result \"0-1\"]\n"
            "[Termination \"checkmate\"]\n"
            "\n"
            "1. f3 e5 2. g4 Qh4# 0-1\n"
            "\n");
}

TEST(PgnTest, AGameFromASetUpPositionWithBlackToMoveAndLongMovetext) {
  PgnGame game;
  game.white = "A";
  game.black = "B";
  game.result = "1/2-1/2";
  game.startFen = "7k/8/8/p7/P7/8/8/2K5 b - - 0 30";
  std::string line;
  // Both kings are back on their starting squares after these twelve moves, so the text can be
  // repeated. Three rounds give 36 moves, enough to need several lines.
  for (int i = 0; i < 3; ++i) line += "h8g8 c1d1 g8h8 d1d2 h8g8 d2c1 g8h8 c1d1 h8g8 d1d2 g8h8 d2c1 ";
  game.moves = Moves(line);
  std::string pgn = WritePgn(game);
  EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"7k/8/8/p7/P7/8/8/2K5 b - - 0 30\"]\n"), std::string::npos);
  EXPECT_NE(pgn.find("[Date \"????.??.??\"]"), std::string::npos);
  // Black moves first at turn 30, hence the three dots; the next number comes with White's move.
  EXPECT_NE(pgn.find("\n30... Kg8 31. Kd1 Kh8"), std::string::npos) << pgn;
  // Nine characters: seven for the result and two newlines, the second being the blank line that
  // ends a game.
  EXPECT_EQ(pgn.substr(pgn.size() - 9), "1/2-1/2\n\n");
  std::istringstream lines(pgn);
  // Long movetext has to be wrapped; a line of exactly 80 characters still passes.
  for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 80u) << l;
}

TEST(PgnTest, AnUnfinishedGameFromTheNormalStartHasNoSetUp) {
  PgnGame game;
  game.moves = Moves("e2e4");
  std::string pgn = WritePgn(game);
  EXPECT_EQ(pgn.find("SetUp"), std::string::npos);
  // With no result set, "*" appears both in the tag and at the end of the moves.
  EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos);
  EXPECT_NE(pgn.find("\n1. e4 *\n"), std::string::npos);
}

}  // namespace
}  // namespace rb

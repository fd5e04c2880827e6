// Puzzle records: the recorded line, square names, the round limit, the solved state and
// reading records from content files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Resources.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/Puzzle.h"
#include "settings/PlayerOptions.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Builds a record in memory, past the content loader, so lines that the loader refuses can still
// reach GetMoves. The identifier doubles as the preference key in the solved test.
Puzzle WithLine(std::string line, int roundsWithoutMoves = 0) {
  Puzzle p;
  p.Identifier = "01_01_01";
  p.PossibleMovesString = std::move(line);
  p.RoundsWithoutMoves = roundsWithoutMoves;
  return p;
}

TEST(Puzzle, TheRecordedLineGivesMovesAndTheRoundLimit) {
  struct Case {
    const char* line;
    std::vector<Move> moves;
    int maxRounds;
  };
  // Squares are {rank, file} counted from zero: e2 is rank 2 − 1 = 1 and file e = 4. The promotion
  // letter of e7e8q leaves no trace in the move, and blanks around the line are dropped.
  const Case cases[] = {
      {"e2e4 e7e5", {{{1, 4}, {3, 4}}, {{6, 4}, {4, 4}}}, 2},
      {"e7e8q", {{{6, 4}, {7, 4}}}, 1},
      {"  h1e1 e7e1\t", {{{0, 7}, {0, 4}}, {{6, 4}, {0, 4}}}, 2},
      {"a7a8n b2b1r", {{{6, 0}, {7, 0}}, {{1, 1}, {0, 1}}}, 2},
      {"", {}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Every case gets 7 as its limit without moves. A line with moves overrides it by its own
    // count; the empty line falls back to 7.
    Puzzle p = WithLine(c.line, 7);
    EXPECT_EQ(p.GetMoves(), c.moves);
    EXPECT_EQ(p._possibleMoves, c.moves);
    EXPECT_EQ(p.MaxRounds(), c.maxRounds);
  }
}

TEST(Puzzle, GetMovesBuildsAFreshListEveryCall) {
  Puzzle p = WithLine("e2e4 e7e5");
  p.GetMoves();
  p.PossibleMovesString = "d2d4";
  // The first call left two moves in _possibleMoves. A cached list would still give 2 here and an
  // appended one 3.
  EXPECT_EQ(p.GetMoves().size(), 1u);
  EXPECT_EQ(p._possibleMoves.size(), 1u);
}

TEST(Puzzle, ALineWithAPartThatIsNoMoveFailsAndIsLogged) {
  // In order: an empty part between two spaces, a square cut short, a square off the board, and a
  // good start square with rank 9 as its target. In the last two a valid first move does not save
  // the line.
  for (const char* line : {"e2e4  e7e5", "e2e", "e2e4 z9z9", "e2e4 e7e9"}) {
    SCOPED_TRACE(line);
    Puzzle p = WithLine(line);
    // A new capture for each line, so the count of 1 belongs to this line alone.
    ScopedLogCapture capture;
    EXPECT_THROW(p.GetMoves(), std::invalid_argument);
    EXPECT_EQ(capture.Count("Puzzle.GetMoves", LogLevel::Error), 1);
  }
  // MaxRounds counts the parts without parsing them, so it gives a number even for a line that
  // GetMoves throws on.
  EXPECT_EQ(WithLine("e2e4  e7e5").MaxRounds(), 3) << "the empty part between two spaces counts";
}

TEST(Puzzle, SquareNamesBecomeRankAndFile) {
  const std::pair<const char*, BoardPosition> good[] = {{"e2", {1, 4}}, {"h8", {7, 7}}, {"a1", {0, 0}}, {"c7", {6, 2}}};
  for (const auto& [name, square] : good) EXPECT_EQ(Puzzle::GetVector2FromClassicNotation(name), square) << name;
  // Names that are too short must throw too, as must a capital file letter and a rank written
  // before its file.
  for (const char* bad : {"", "e", "i1", "a9", "a0", "A1", "1a"})
    EXPECT_THROW(Puzzle::GetVector2FromClassicNotation(bad), std::invalid_argument) << bad;
}

TEST(Puzzle, SolvedMeansAStoredResultOfZeroOrMore) {
  ScopedPreferenceStore store;
  Puzzle p = WithLine("");
  // Nothing is stored yet, and that counts as unsolved just like a stored -1.
  EXPECT_FALSE(p.IsSolved());
  for (auto [stored, solved] : {std::pair{-1, false}, {0, true}, {1, true}, {-5, false}}) {
    Preferences::SetInt(p.Identifier, stored);
    EXPECT_EQ(p.IsSolved(), solved) << stored;
  }
}

class PuzzleContent : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeScratchDir("content");
    Resources::SetContentRoot(root_);
  }
  // The chosen puzzle and the content root are process-wide, so both are put back for the tests
  // that follow.
  void TearDown() override {
    PlayerOptions::ResetForNewProcess();
    Resources::SetContentRoot({});
  }
  // Writes the entry as the whole asset list of world 9 and loads it. Returns an empty string on
  // success and the message of a ContentError otherwise; other exceptions go through to the test.
  // Several records can be passed, joined by commas.
  std::string Load(const std::string& entry) {
    std::filesystem::create_directories(root_ / "puzzles");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before LoadAll opens the file.
    std::ofstream(root_ / "puzzles" / "world_09.json", std::ios::trunc)
        << R"({"kind":"Puzzle","assets":[)" << entry << "]}";
    // Without this, records cached by an earlier call could be returned in place of the new
    // file's.
    Resources::UnloadAll();
    try {
      Resources::LoadAll<Puzzle>("Puzzles/World_09");
      return "";
    } catch (const ContentError& e) {
      return e.what();
    }
  }
  std::filesystem::path root_;
};

TEST_F(PuzzleContent, RecordsAreReadWithTheirDefaults) {
  ASSERT_EQ(Load(R"({"Identifier":"09_01_01","FEN":"8/8/8/8/8/8/8/K6k w - - 0 1","PiecesP1":"HumanKingdom",
                     "PiecesP2":"UndeadLegion"})"),
            "");
  Puzzle* p = Resources::Load<Puzzle>("Puzzles/World_09/09_01_01");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->AssetName(), "09_01_01");
  EXPECT_EQ(p->PiecesP1Name, "HumanKingdom");
  // Loading keeps the name of the piece set and leaves the pointer null.
  EXPECT_EQ(p->PiecesP1, nullptr);
  EXPECT_TRUE(p->IsPuzzle);
  EXPECT_EQ(p->Difficulty, -1);
  EXPECT_FALSE(p->PlayerShouldWinAfterRounds);
  EXPECT_EQ(p->MaxRounds(), 0);

  PlayerOptions::SetChosenPuzzle(p);
  EXPECT_EQ(PlayerOptions::ChosenPuzzle(), p);
  Resources::UnloadAll();
  EXPECT_EQ(PlayerOptions::ChosenPuzzle(), nullptr) << "a chosen record never dangles";
}

TEST_F(PuzzleContent, BadRecordsAreRefusedNamingTheEntry) {
  // Has no braces and no Identifier, so a case can put fields before or after it; the first case
  // uses it bare to leave the identifier out.
  const std::string base = R"("FEN":"8/8/8/8/8/8/8/K6k w - - 0 1","PiecesP1":"a","PiecesP2":"b")";
  const std::pair<std::string, const char*> cases[] = {
      {"{" + base + "}", "\"Identifier\" is missing"},
      {R"({"Identifier":"x","PiecesP1":"a","PiecesP2":"b"})", "\"FEN\" is missing"},
      {R"({"Identifier":"x","FEN":" ","PiecesP1":"a","PiecesP2":"b"})", "\"FEN\" is empty"},
      {R"({"Identifier":"x y",)" + base + "}", "only letters"},
      {R"({"Identifier":"x",)" + base + R"(,"PossibleMovesString":"e2e4 e7e5x"})", "\"e7e5x\""},
      {R"({"Identifier":"x",)" + base + R"(,"PossibleMovesString":"e2e4  e7e5"})", "\"\" in"},
      {R"({"Identifier":"x",)" + base + R"(,"IsPuzzle":"yes"})", "\"IsPuzzle\" must be true or false"},
      {R"({"Identifier":"x",)" + base + R"(,"RoundsWithoutMoves":2.5})", "whole number"},
      {R"({"Identifier":"x",)" + base + R"(,"RoundsWithoutMoves":-1})", "negative"},
      {R"({"Identifier":"x",)" + base + R"(,"Fen":"typo"})", "unknown field \"Fen\""},
  };
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE(entry);
    // An entry that was wrongly accepted gives an empty string, which fails both searches below.
    std::string error = Load(entry);
    EXPECT_NE(error.find("world_09.json, entry 0"), std::string::npos) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

TEST_F(PuzzleContent, RecordsWhosePositionCannotBePlayedAreSkippedWithOneLineEach) {
  auto record = [](const char* id, const char* fen) {
    return fmt::format(R"({{"Identifier":"{}","FEN":"{}","PiecesP1":"a","PiecesP2":"b"}})", id, fen);
  };
  ScopedLogCapture capture;
  // In the first record rank 1 is "8k", nine squares. In the third the white rook on e1 checks the
  // king on e8 although White is to move. Load still returns no error: an unplayable position
  // drops its record, not the file.
  ASSERT_EQ(Load(record("09_01_01", "4K3/8/8/8/8/8/8/8k w") + "," + record("09_01_02", "8/8/8/8/8/8/8/K6k w") + "," +
                 record("09_01_03", "4k3/8/8/8/8/8/8/4R2K w")),
            "");
  std::vector<std::string> names;
  // This is the second LoadAll on the same file, yet the counts below stay at 1: the warnings are
  // not repeated.
  for (Puzzle* p : Resources::LoadAll<Puzzle>("Puzzles/World_09")) names.push_back(p->Identifier);
  EXPECT_EQ(names, std::vector<std::string>{"09_01_02"});
  EXPECT_EQ(capture.Count("puzzle 09_01_01 is skipped: rank 1", LogLevel::Warning), 1);
  EXPECT_EQ(capture.Count("puzzle 09_01_03 is skipped: Black is not to move", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace rb

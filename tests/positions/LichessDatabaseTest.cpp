// Puzzle rows, slot tables and the seeded dealing of puzzles into slots.
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "positions/LichessDatabase.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using LichessDatabase::ChessPuzzle;
using LichessDatabase::PuzzleDataError;
using LichessDatabase::PuzzleDTO;
using LichessDatabaseConnectorProgramm::PuzzleTemplateFactory;

// Follows puzzles from CSV text to dealt slots. Rows are parsed from two layouts, the game's own
// files and the database export; slot tables turn cells into slots with an id and a mate length;
// dealing then draws a line for each slot from the file of that length, steered by a seed. The
// helpers write small files whose lines name their origin, so a dealt slot shows where it came
// from. A missing slot table only logs an error, but a missing puzzle file throws.
TEST(PuzzleRow, GameFileLine) {
  auto p = ChessPuzzle::CreatePuzzleFromNewString("abc12,8/8/8/8/8/8/8/K6k w - - 0 1,e2e4 e7e5,,1200,80,95,1000");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->PuzzleId, "abc12");
  EXPECT_EQ(p->Fen, "8/8/8/8/8/8/8/K6k w - - 0 1");
  EXPECT_EQ(p->Moves, (std::vector<std::string>{"e2e4", "e7e5"}));
  EXPECT_FALSE(p->AlreadyUsed);
  EXPECT_EQ(p->Rating, 0);  // not read from a game file

  // Text in the fourth field, whatever it says, marks the puzzle as used; the carriage return at
  // the end does no harm.
  auto used = ChessPuzzle::CreatePuzzleFromNewString("abc12,fen,e2e4,x,1,2,3,4\r");
  ASSERT_TRUE(used);
  EXPECT_TRUE(used->AlreadyUsed);

  // Eight fields are needed: the third text has seven and is refused.
  for (const char* shortLine : {"a,b,c", "", "a,b,c,,1,2,3", "just text"})
    EXPECT_FALSE(ChessPuzzle::CreatePuzzleFromNewString(shortLine)) << shortLine;
}

TEST(PuzzleRow, DatabaseExportLine) {
  // The export has no used mark, so the rating follows the moves directly, and the themes and the
  // game link come after the four numbers.
  auto p = ChessPuzzle::CreatePuzzleFromLichesString(
      "00QOp,4r3/pp2rkp1/2p5/P2p2pP/R4bP1/2NQ4/1PP2P2/3Kq2R w - - 3 25,h1e1 e7e1,399,91,100,267,"
      "mate mateIn1 middlegame,https://lichess.org/7puRAwZg#49");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Moves.size(), 2u);
  EXPECT_EQ(p->Rating, 399);
  EXPECT_EQ(p->RatingDeviation, 91);
  EXPECT_EQ(p->Popularity, 100);
  EXPECT_EQ(p->NbPlays, 267);
  EXPECT_EQ(p->Themes, (std::vector<std::string>{"mate", "mateIn1", "middlegame"}));
  EXPECT_EQ(p->GameUrl, "https://lichess.org/7puRAwZg#49");

  ScopedLogCapture log;
  EXPECT_FALSE(ChessPuzzle::CreatePuzzleFromLichesString("a,b,c,1,2,3,4"));             // too short: quietly none
  EXPECT_FALSE(ChessPuzzle::CreatePuzzleFromLichesString("a,b,c,1,2,3,4,themes"));      // no game link
  EXPECT_FALSE(ChessPuzzle::CreatePuzzleFromLichesString("a,b,c,1,x,3,4,themes,url"));  // not a number
  // Only the last two lines log an error; the one that is too short adds none.
  EXPECT_EQ(log.Count("", LogLevel::Error), 2);
}

TEST(PuzzleRow, ListsAndJoinedMoves) {
  EXPECT_FALSE(ChessPuzzle::CreateListFromString(""));
  // Two spaces in a row leave an empty entry between the moves, while empty text gives no list at
  // all.
  EXPECT_EQ(*ChessPuzzle::CreateListFromString("a  b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(PuzzleTemplateFactory::CreateMoveStringFromList({"e2e4"}), "e2e4");
  EXPECT_EQ(PuzzleTemplateFactory::CreateMoveStringFromList({"e2e4", "e7e8q"}), "e2e4 e7e8q");
  EXPECT_EQ(PuzzleTemplateFactory::CreateMoveStringFromList({}), "");
}

// Reduces slots to id and mate count, so a whole table can be compared at once.
std::vector<std::pair<std::string, int>> Slots(const std::vector<PuzzleDTO>& slots) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& s : slots) out.emplace_back(s.PuzzleId, s.MateCount);
  return out;
}

// In the second table the label is not a column, so "abc" is column 1, the 3 column 2, and 2.5 and
// the oversized number columns 3 and 4. That puts -1 in column 5 and +2 in column 6. The -1 is
// kept: the mate length is not limited at this stage.
TEST(SlotTable, HeadingLabelsAndJunkCellsAreSkipped) {
  using V = std::vector<std::pair<std::string, int>>;
  // An id is world, row and column with two digits each. In r2 the empty cell gives no slot but
  // takes column 1, so the 4 becomes 01_02_02.
  EXPECT_EQ(Slots(PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData({"x,a,b", "r1,1,2", "r2,,4"}, 1)),
            (V{{"01_01_01", 1}, {"01_01_02", 2}, {"01_02_02", 4}}));
  // Junk cells are skipped but still counted as columns; spaces, signs and CR are tolerated.
  EXPECT_EQ(Slots(PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(
                {"heading", "r1,abc, 3 ,2.5,99999999999,-1,+2\r", "", "r3"}, 12)),
            (V{{"12_01_02", 3}, {"12_01_05", -1}, {"12_01_06", 2}}));
  EXPECT_TRUE(PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData({}, 1).empty());
  // The first line is skipped as a heading even when it holds numbers.
  EXPECT_TRUE(PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData({"only heading,1,2"}, 1).empty());
}

TEST(SlotTable, FromAFileKeepsTheWorld) {
  auto dir = testing::MakeScratchDir("slots");
  std::ofstream(dir / "table.csv") << "x,a,b\nr1,1,2\n";
  auto slots = PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromPath((dir / "table.csv").string(), 2);
  using V = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Slots(slots), (V{{"02_01_01", 1}, {"02_01_02", 2}}));

  ScopedLogCapture log;
  // A table that cannot be read gives an empty list and one error naming the file, with no
  // exception.
  EXPECT_TRUE(PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromPath((dir / "missing.csv").string(), 2).empty());
  EXPECT_EQ(log.Count("missing.csv", LogLevel::Error), 1);
}

// Four small puzzle files whose lines name their file and line.
std::filesystem::path PuzzleFolder(const std::string& label) {
  auto dir = testing::MakeScratchDir(label);
  for (int n = 1; n <= 4; ++n) {
    std::ofstream out(dir / fmt::format("mateIn{}.csv", n));
    for (int line = 1; line <= 5; ++line)
      out << fmt::format("m{}l{},fen {} {},a{} b{},,1,2,3,4\n", n, line, n, line, n, line);
  }
  return dir;
}

// Six slots: mate lengths 1, 2, 3 in the first row, 4 and 1 in the second, and 7 in the third, for
// which there is no file. The x gives no slot.
std::vector<PuzzleDTO> Table() {
  return PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(
      {"h,a,b,c", "r1,1,2,3", "r2,4,1,x", "r3,7,,"}, 1);
}

TEST(Dealing, SameSeedSameTableSamePuzzlesOnEveryRun) {
  auto dir = PuzzleFolder("deal");
  std::string folder = dir.string() + "/";
  auto first = PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), folder, 5);
  auto second = PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), folder, 5);
  // The second run starts from the same seed in the same process, so no state may carry over from
  // the first.
  EXPECT_EQ(first, second);
  // Pinned: a different generator or drawing order would deal other lines on players' devices.
  std::vector<std::string> dealt;
  for (const auto& s : first) dealt.push_back(s.PuzzleId + "=" + s.FenString + "|" + s.Moves);
  EXPECT_EQ(dealt, (std::vector<std::string>{"01_01_01=fen 1 1|a1 b1", "01_01_02=fen 2 3|a2 b3",
                                             "01_01_03=fen 3 4|a3 b4", "01_02_01=fen 4 4|a4 b4",
                                             "01_02_02=fen 1 2|a1 b2", "01_03_01=|"}));
}

TEST(Dealing, OnlyMateLengthsOneToFourAreFilled) {
  auto dir = PuzzleFolder("deal-lengths");
  auto slots = PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), dir.string() + "/", 3);
  for (const auto& s : slots) {
    if (s.MateCount >= 1 && s.MateCount <= 4) {
      // rfind with position 0 tests for a prefix. The space after the number is part of it, so the
      // whole number must match.
      EXPECT_EQ(s.FenString.rfind(fmt::format("fen {} ", s.MateCount), 0), 0u) << s.PuzzleId;
      EXPECT_FALSE(s.Moves.empty());
    } else {
      EXPECT_TRUE(s.FenString.empty());
      EXPECT_TRUE(s.Moves.empty());
    }
  }
}

TEST(Dealing, ShippedFilesFillEverySlot) {
  auto slots = PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), (testing::DataDir() / "puzzles").string() + "/", 1);
  // Slots above length 4 are left out, since dealing does not fill them.
  for (const auto& s : slots)
    if (s.MateCount <= 4) {
      EXPECT_FALSE(s.FenString.empty()) << s.PuzzleId;
    }
}

TEST(Dealing, MissingFileAndLinesThatAreNoPuzzleFailClearly) {
  auto dir = PuzzleFolder("deal-bad");
  std::string folder = dir.string() + "/";
  ScopedLogCapture log;

  // The table has a mate-in-3 slot, so this file is needed, and the error must name it.
  std::filesystem::remove(dir / "mateIn3.csv");
  try {
    PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), folder, 1);
    ADD_FAILURE() << "a missing file must fail";
  } catch (const PuzzleDataError& e) {
    EXPECT_NE(std::string(e.what()).find("mateIn3.csv"), std::string::npos);
  }

  // The file's only line has two fields, so whatever is drawn from it is no puzzle.
  std::ofstream(dir / "mateIn3.csv") << "short,line\n";
  EXPECT_THROW(PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), folder, 1), PuzzleDataError);
  // Truncating leaves an empty file, with no line to draw at all.
  std::ofstream(dir / "mateIn3.csv", std::ios::trunc).flush();
  EXPECT_THROW(PuzzleTemplateFactory::FillPuzzleTemplateCollection(Table(), folder, 1), PuzzleDataError);

  // A table without mate-in-3 slots never draws from that file.
  auto noThree = PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData({"h", "r,1,2,4"}, 1);
  // The empty mateIn3.csv is still in the folder, yet it does no harm when no slot asks for it.
  EXPECT_NO_THROW(PuzzleTemplateFactory::FillPuzzleTemplateCollection(noThree, folder, 1));
}

TEST(Dealing, CollectionKeepsLinesThatAreNoPuzzleInPlace) {
  auto dir = testing::MakeScratchDir("collection");
  std::ofstream(dir / "mateIn2.csv") << "a,f,m,,1,2,3,4\r\nbroken\n\nb,f,m,used,1,2,3,4\n";
  auto lines = PuzzleTemplateFactory::CreatePuzzleCollection(dir.string() + "/", 2);
  // Four lines give four entries: the broken and the blank one stay as empty entries, so an index
  // still matches its line in the file.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0]);
  EXPECT_FALSE(lines[1]);
  EXPECT_FALSE(lines[2]);
  ASSERT_TRUE(lines[3]);
  EXPECT_TRUE(lines[3]->AlreadyUsed);
  // Only mateIn2.csv was written, so asking for length 1 meets a missing file.
  EXPECT_THROW(PuzzleTemplateFactory::CreatePuzzleCollection(dir.string() + "/", 1), PuzzleDataError);
}

}  // namespace
}  // namespace rb

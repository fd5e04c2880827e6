// Every row of the shipped puzzle files passes the curation checks again, and Stockfish agrees
// independently that each line is legal and ends in mate.
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>
#include <set>

#include "StockfishPerft.h"
#include "curate-puzzles/Curation.h"
#include "positions/LichessDatabase.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using LichessDatabase::ChessPuzzle;

std::vector<std::string> ReadLines(int mateCount) {
  std::ifstream in(testing::DataDir() / "puzzles" / fmt::format("mateIn{}.csv", mateCount));
  EXPECT_TRUE(in) << "mateIn" << mateCount << ".csv is not shipped";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ShippedPuzzles : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPuzzles, EveryRowIsAGameRowThatReplaysToMate) {
  int n = GetParam();
  std::vector<std::string> lines = ReadLines(n);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    std::vector<std::string> fields = LichessDatabase::SplitKeepEmpty(line, ',');
    ASSERT_GE(fields.size(), 8u) << line;
    EXPECT_TRUE(fields[3].empty()) << line;
    EXPECT_EQ(line.find('"'), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    std::optional<ChessPuzzle> puzzle = ChessPuzzle::CreatePuzzleFromNewString(line);
    ASSERT_TRUE(puzzle) << line;
    EXPECT_FALSE(puzzle->AlreadyUsed);
    curation::Verdict v = curation::CheckPuzzle(*puzzle, n);
    EXPECT_TRUE(v.Kept()) << puzzle->PuzzleId << ": " << curation::ReasonText(v.reason) << " " << v.detail;
  }
}

TEST_P(ShippedPuzzles, StockfishSeesMateAtTheEndOfEveryLine) {
  int n = GetParam();
  testing::StockfishProcess engine;
  for (const std::string& line : ReadLines(n)) {
    std::optional<ChessPuzzle> puzzle = ChessPuzzle::CreatePuzzleFromNewString(line);
    ASSERT_TRUE(puzzle);
    engine.Send("position fen " + puzzle->Fen + " moves " +
                LichessDatabaseConnectorProgramm::PuzzleTemplateFactory::CreateMoveStringFromList(puzzle->Moves));
    engine.Send("go depth 1");
    std::vector<std::string> reply = engine.ReadUntil("bestmove", 10.0);
    // Stockfish drops an illegal move and the rest of the list silently, so only mate on the
    // board after the whole line proves that every move was legal.
    EXPECT_EQ(reply.back(), "bestmove (none)") << puzzle->PuzzleId;
    bool mate = false;
    for (const std::string& r : reply) mate = mate || r.find("score mate 0") != std::string::npos;
    EXPECT_TRUE(mate) << puzzle->PuzzleId;
  }
}

INSTANTIATE_TEST_SUITE_P(MateLengths, ShippedPuzzles, ::testing::Values(1, 2, 3, 4),
                         [](const auto& caseInfo) { return fmt::format("mateIn{}", caseInfo.param); });

TEST(ShippedPuzzleFiles, IdentifiersAreUniqueAcrossFiles) {
  std::set<std::string> ids;
  for (int n = 1; n <= 4; ++n) {
    for (const std::string& line : ReadLines(n)) {
      std::string id = line.substr(0, line.find(','));
      EXPECT_TRUE(ids.insert(id).second) << id;
    }
  }
}

}  // namespace
}  // namespace rb

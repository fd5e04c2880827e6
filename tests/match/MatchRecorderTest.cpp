// The record of played matches: one PGN per match, with its result and how it ended, appended
// whole or not at all; a path it cannot write to is refused before anything is written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "match/MatchRecorder.h"
#include "match/MatchWorld.h"
#include "menus/IngameMenu.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

// Plays matches in the MatchWorld scene and searches the PGN text that the recorder leaves on
// disk, then tests the path check and the append by themselves. The recorder listens to the match
// events, so it is created after the reset of the process-wide state and before Start. A record is
// written when a match ends, when it is cleared halfway or when the recorder is destroyed, so a
// test reads the file after one of these. The last two tests need no match: they call static
// functions on a scratch folder.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

struct Recording : MatchWorld {
  // Declared before file, which is built from it: members are initialised in the order of their
  // declaration.
  std::filesystem::path folder = MakeScratchDir("records");
  std::filesystem::path file = folder / "games.pgn";
  // Held by pointer so that a test can destroy it early with reset(), which stands for the game
  // closing.
  std::unique_ptr<MatchRecorder> recorder;
  void SetUp() override {
    MatchWorld::SetUp();  // a fresh process: no listeners yet
    recorder = std::make_unique<MatchRecorder>(file);
  }
};

TEST_F(Recording, AMateIsWrittenWithTheNamesTheResultAndHowItEnded) {
  PlayerOptions::SetNameP1("Ada");
  PlayerOptions::SetNameP2("Bo");
  Start(kStartFen);
  PlayTurn("f2", "f3");
  PlayTurn("e7", "e5");
  PlayTurn("g2", "g4");
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing before the end";
  PlayTurn("d8", "h4");
  std::string pgn = Read(file);
  EXPECT_NE(pgn.find("[Event \"Two-player match\"]\n[Site \"Runeboard\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("[Round \"1\"]\n[White \"Ada\"]\n[Black \"Bo\"]\n[Result \"0-1\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("[Termination \"checkmate\"]"), std::string::npos);
  // The tags SetUp and FEN are written for a match from another position; this one began from the
  // normal start.
  EXPECT_EQ(pgn.find("SetUp"), std::string::npos);
  // White's moves carry the number and Black's follow without one. The mate gets its "#", and a
  // blank line closes the record.
  EXPECT_NE(pgn.find("\n1. f3 e5 2. g4 Qh4# 0-1\n\n"), std::string::npos) << pgn;
  EXPECT_EQ(recorder->MatchesWritten(), 1);
}

TEST_F(Recording, EveryWayOfEndingHasItsResult) {
  // A draw from a set-up position, a surrender, a match restarted halfway, a match left when
  // the game closes: four records, one after the other in the same file.
  IngameMenu* menu = nullptr;
  extraSetUp = [&] { menu = GameObject::Create("IngameMenu")->AddComponent<IngameMenu>(); };
  Start("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  // The king takes the last pawn. Two bare kings remain, so the match ends at once as a draw by
  // dead position.
  PlayTurn("e1", "d2");

  // The options were given a pointer to this record, so changing it here is enough for the next
  // InitGameManager to set up the normal start.
  record.FEN = kStartFen;
  gm->ClearGame();
  driver.Step();
  gm->InitGameManager();
  driver.Step();
  PlayTurn("e2", "e4");
  // White has just played e4, so Black is to move and the result is 1-0. The menu was made in
  // extraSetUp and lives on through ClearGame.
  menu->Surrender();  // Black gives up

  gm->ClearGame();
  driver.Step();
  gm->InitGameManager();
  driver.Step();
  PlayTurn("d2", "d4");
  // A match with a move but no end: clearing it is what writes its record, with "*" as the result.
  gm->ClearGame();  // a restart halfway
  driver.Step();
  gm->InitGameManager();
  driver.Step();
  PlayTurn("c2", "c4");
  recorder.reset();  // the game closes

  std::string pgn = Read(file);
  // Four matches, four records. The first two had already ended when they were cleared, and
  // clearing them must not write them again.
  EXPECT_EQ(Count(pgn, "[Event "), 4) << pgn;
  EXPECT_NE(pgn.find("[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1\"]\n"
                     "[Termination \"dead position\"]\n\n1. Kxd2 1/2-1/2\n"),
            std::string::npos)
      << pgn;
  EXPECT_NE(pgn.find("[Result \"1-0\"]\n[Termination \"surrender\"]\n\n1. e4 1-0\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("[Result \"*\"]\n[Termination \"unterminated\"]\n\n1. d4 *\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("1. c4 *\n"), std::string::npos) << pgn;
  // The Round tag counts the recorder's matches, so the last one carries 4.
  EXPECT_NE(pgn.find("[Round \"4\"]"), std::string::npos);
}

TEST_F(Recording, CastlingEnPassantAndPromotionAreRecordedAsPlayed) {
  TradePieceMenu* trade = nullptr;
  extraSetUp = [&] { trade = GameObject::Create("Trade")->AddComponent<TradePieceMenu>(); };
  // One position for three special moves: a1 and e1 can castle, e5 stands ready to take a pawn
  // that goes d7-d5, and b7 is one step from promotion.
  Start("4k3/1P1p4/8/4P3/8/8/8/R3K3 w Q - 0 1");
  driver.Step();
  PlayTurn("e1", "c1");
  PlayTurn("d7", "d5");
  // The pawn lands on d6, which is empty: the captured pawn stands on d5.
  PlayTurn("e5", "d6");
  PlayTurn("e8", "f7");
  // Play, not PlayTurn: the turn stays open until a piece is chosen, so waiting for its end would
  // time out.
  Play("b7", "b8");
  ASSERT_TRUE(driver.RunUntil([&] { return !journal.promotionRequests.empty(); }, 5));
  trade->TradePiece("Knight");
  driver.Step();
  recorder.reset();
  EXPECT_NE(Read(file).find("1. O-O-O d5 2. exd6 Kf7 3. b8=N *"), std::string::npos) << Read(file);
}

TEST(RecordPathTest, APathItCannotWriteToIsRefusedAndNothingIsCreated) {
  std::filesystem::path folder = MakeScratchDir("record-paths");
  std::filesystem::create_directory(folder / "a-folder");
  // An empty string means the path can be used; otherwise the text says why not.
  EXPECT_EQ(MatchRecorder::CheckPath(folder / "games.pgn"), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "games.pgn")) << "checking creates nothing";
  EXPECT_NE(MatchRecorder::CheckPath(folder / "missing" / "games.pgn").find("does not exist"), std::string::npos);
  EXPECT_NE(MatchRecorder::CheckPath(folder / "a-folder").find("not a regular file"), std::string::npos);
  EXPECT_NE(MatchRecorder::CheckPath("").find("needs a file name"), std::string::npos);
  if (::geteuid() != 0) {  // root writes everywhere
    // Mode 0500 lets the owner read and enter the folder but not write to it. 0700 is put back
    // afterwards so that the folder can be cleaned up.
    std::filesystem::create_directory(folder / "locked");
    ::chmod((folder / "locked").c_str(), 0500);
    EXPECT_NE(MatchRecorder::CheckPath(folder / "locked" / "games.pgn").find("not writable"), std::string::npos);
    ::chmod((folder / "locked").c_str(), 0700);
  }
}

// A writer killed at any moment leaves the file with whole records only.
TEST(RecordPathTest, AnAppendKilledHalfwayLeavesWholeRecordsOnly) {
  std::filesystem::path folder = MakeScratchDir("record-kill");
  std::filesystem::path file = folder / "games.pgn";
  const std::string first = "[Event \"first\"]\n\n1. e4 *\n\n";
  ASSERT_TRUE(MatchRecorder::AppendWhole(file, first));
  // One mebibyte per record makes it likely that the kill lands in the middle of a write.
  std::string big(1 << 20, 'x');
  big = "[Event \"big\"]\n" + big + "\n\n";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child never leaves this loop, so the checks below run in the parent alone.
  if (child == 0) {
    for (;;) MatchRecorder::AppendWhole(file, big);
  }
  usleep(150 * 1000);
  // SIGKILL cannot be caught, so the child gets no chance to tidy up. waitpid then makes sure it
  // is gone before the file is read.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  std::string content = Read(file);
  // Checked first because substr throws when its start lies beyond the end of the text.
  ASSERT_GE(content.size(), first.size());
  EXPECT_EQ(content.substr(0, first.size()), first);
  std::string rest = content.substr(first.size());
  // What follows the first record must be a whole number of big ones. None at all also passes, if
  // the kill came before the first append was finished.
  ASSERT_EQ(rest.size() % big.size(), 0u) << "a record cut in the middle";
  for (std::size_t at = 0; at < rest.size(); at += big.size()) EXPECT_EQ(rest.compare(at, big.size(), big), 0);
}

}  // namespace
}  // namespace rb::testing

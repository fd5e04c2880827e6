// Re-dealing the world puzzles from the remote configuration: seeds, slot names per world,
// unmatched and unusable slots, failures part-way, and the whole road from a local HTTP server
// to the shipped puzzle files.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "online/TestHttpServer.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "positions/LichessDatabase.h"
#include "positions/catalogue/Puzzle.h"
#include "positions/catalogue/RemotePuzzleService.h"
#include "positions/catalogue/WorldPuzzleManager.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

namespace fs = std::filesystem;
using LichessDatabase::PuzzleDTO;
using LichessDatabaseConnectorProgramm::PuzzleTemplateFactory;
using testing::TestHttpServer;

// The defaulted comparison covers position, line and stored result together, so one EXPECT_EQ
// shows that a record was left wholly alone. A result of -1 stands for nothing stored.
struct Snapshot {
  std::string fen, line;
  int result;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Copies the strings out of the records of worlds 1 to worlds, so a snapshot stays usable after
// the records are changed or unloaded.
std::map<std::string, Snapshot> SnapshotOf(int worlds) {
  std::map<std::string, Snapshot> out;
  for (int w = 1; w <= worlds; ++w)
    for (Puzzle* p : Resources::LoadAll<Puzzle>(fmt::format("Puzzles/World_{:02}", w)))
      out[p->Identifier] = {p->FEN, p->PossibleMovesString, Preferences::GetInt(p->Identifier, -1)};
  return out;
}

// The first two characters of the id name the folder: "02_01_01" is looked up as
// "Puzzles/World_02/02_01_01". Null when there is no such record.
Puzzle* Record(const std::string& id) {
  return Resources::Load<Puzzle>(fmt::format("Puzzles/World_{}/{}", id.substr(0, 2), id));
}

// What the puzzle-data library deals for a table, a world number and a seed.
std::vector<PuzzleDTO> Dealt(const std::string& table, int world, int seed) {
  // The expectation comes from the library itself, called with the seed the service should have
  // used. This relies on the same table, world and seed giving the same deal each time.
  auto slots = PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(
      LichessDatabase::SplitKeepEmpty(table, ';'), world);
  return PuzzleTemplateFactory::FillPuzzleTemplateCollection(slots, RemotePuzzleService::PuzzleFolder().string() + "/",
                                                            seed);
}

// Frames with a little real time between them, until the condition holds; the frames run, or -1.
int PumpUntil(FrameDriver& driver, const std::function<bool()>& condition, double seconds = 10.0) {
  // The steady clock keeps the limit right if the system time is changed meanwhile.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int frames = 0;
  // The condition is tested before the clock, so one that already holds gives 0 frames, and one
  // that comes true in the last frame still counts.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return -1;
    driver.Step();
    ++frames;
    // The pause gives the network time to move on. It also ties frames to time: 20 frames take at
    // least 40 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames;
}

class RemotePuzzles : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::UnloadAll();
    // The handler reads configs_ and configReply_ when a request comes in, so a test may fill them
    // after SetUp, as long as it does so before the service connects.
    server_.SetHandler([this](const TestHttpServer::Request& r) -> TestHttpServer::Reply {
      if (r.path == "/v1/auth/anonymous") return {200, R"({"playerId":"p-9","sessionToken":"t-9"})"};
      if (r.path != "/v1/config") return {404, "{}"};
      // A fixed reply takes the place of the configs. Sign-in is answered above this line, so such
      // a case fails at the configuration and not at the sign-in.
      if (configReply_) return *configReply_;
      return {200, nlohmann::json{{"environment", "production"}, {"configs", configs_}}.dump()};
    });
    RemotePuzzleService::RemoteDataInitiated.Add(this, [this] { ++remoteData_; });
    RemoteConfigService::FetchCompleted.Add(this, [this](ConfigResponse) { ++fetches_; });
  }
  // The listeners capture this fixture and the events are static, so they have to be gone before
  // the fixture is. FetchCompleted loses just the listeners added under this fixture.
  void TearDown() override {
    RemotePuzzleService::UsedSeasonChanged.Clear();
    RemotePuzzleService::RemoteDataInitiated.Clear();
    RemoteConfigService::FetchCompleted.RemoveAll(this);
    // Done here because server_ is still alive; members are destroyed after TearDown.
    OnlineServices::Shutdown();
    Resources::UnloadAll();
    Application::SetDataPath({});
  }

  // Creates the service object (it connects at once) and runs frames until its fetch is done.
  // Returns the frames that ran meanwhile.
  int StartService(const std::string& endpoint, long timeoutMs = 3000) {
    // The first limit is capped at 3000 ms while the second takes the value whole: 5000 would give
    // 3000 and 5000.
    OnlineServices::Configure({endpoint, std::min(timeoutMs, 3000L), timeoutMs});
    service_ = GameObject::Create("Systems")->AddComponent<RemotePuzzleService>();
    // fetches_ is not reset here, so a second call in the same test would find it above 0 and
    // return without waiting.
    int frames = PumpUntil(driver_, [&] { return fetches_ > 0; });
    EXPECT_GE(frames, 0) << "the fetch must end";
    return frames;
  }

  // A playable position for every (group, index): the black king on h8, the white king on one
  // of the first 40 squares and a white knight on rank 7 at the group's file.
  static std::string PlayableFen(int group, int index) {
    // Squares 0 to 39 are ranks 1 to 5, so the white king never lands on the knight's rank 7 or
    // the black king's rank 8. Index 40 gives the same position as index 0. Callers use groups 0
    // to 4.
    int king = index % 40;
    std::string fen;
    // Runs from rank 8 down because FEN lists the ranks in that order. Group 1 with index 9 puts
    // the knight on b7 and the king on b2: "7k/1N6/8/8/8/8/1K6/8 w".
    for (int rank = 7; rank >= 0; --rank) {
      // One character per square at first, with 1 for an empty one, so pieces can be placed by
      // file. The loop below then packs runs of empty squares: "1N111111" becomes "1N6".
      std::string row(8, '1');
      if (rank == 7) row[7] = 'k';
      if (rank == 6) row[group % 8] = 'N';
      if (rank == king / 8) row[king % 8] = 'K';
      int empty = 0;
      std::string packed;
      for (char c : row) {
        if (c == '1') {
          ++empty;
          continue;
        }
        if (empty) packed += std::to_string(empty);
        empty = 0;
        packed += c;
      }
      // The run after the last piece has no piece to close it; an empty rank ends up here as a
      // plain 8.
      if (empty) packed += std::to_string(empty);
      fen += packed + (rank ? "/" : " w");
    }
    return fen;
  }
  // The shipped position of a record "ww_rr_cc".
  static std::string ShippedFen(const std::string& id) {
    // Sixteen indexes per world and eight per row: "01_02_01" gives 8 and "02_01_01" gives 16. Ids
    // stay distinct up to two worlds, two rows and eight columns. Group 4 puts the knight on e7,
    // while the puzzle files use groups 0 to 3, so a dealt position can never equal a shipped one.
    int w = std::stoi(id.substr(0, 2)), r = std::stoi(id.substr(3, 2)), c = std::stoi(id.substr(6, 2));
    return PlayableFen(4, (w - 1) * 16 + (r - 1) * 8 + (c - 1));
  }

  // A data folder of our own: two small worlds and puzzle files with 40 distinct lines each.
  void UseOwnData(const std::string& world1, const std::string& world2, bool badMateIn3 = false,
                  bool unplayableMateIn2 = false) {
    fs::path data = testing::MakeScratchDir("data");
    fs::create_directories(data / "content" / "puzzles");
    fs::create_directories(data / "puzzles");
    std::ofstream(data / "content" / "puzzles" / "world_01.json") << R"({"kind":"Puzzle","assets":[)" << world1 << "]}";
    std::ofstream(data / "content" / "puzzles" / "world_02.json") << R"({"kind":"Puzzle","assets":[)" << world2 << "]}";
    // Files exist for mates in 1 to 4, so a slot that asks for a longer mate finds none.
    for (int n = 1; n <= 4; ++n) {
      std::ofstream file(data / "puzzles" / fmt::format("mateIn{}.csv", n));
      for (int k = 0; k < 40; ++k) {
        // The moves depend on the file alone: mateIn1 has "a1a2 b1b2" in every row and mateIn2
        // "a2a3 b2b3", while the position changes with k. With a flag set, all 40 rows of the file
        // in question are spoilt, so the outcome does not depend on which row the seed picks.
        if (badMateIn3 && n == 3)
          file << "short,line\n";
        else
          file << fmt::format("id{}x{},{},a{}a{} b{}b{},,1,2,3,4\n", n, k,
                              unplayableMateIn2 && n == 2 ? "4k3/8/8/8/8/8/8/4R2K w" : PlayableFen(n - 1, k), n,
                              n + 1, n, n + 1);
      }
    }
    // The path is switched once the files are complete, and records loaded from the former folder
    // are dropped so that they cannot be served again.
    Application::SetDataPath(data);
    Resources::UnloadAll();
  }

  // The line "e2e4 e7e5" occurs in none of the generated puzzle files, so a re-dealt record
  // differs in its moves as well as its position.
  static std::string Rec(const std::string& id, bool isPuzzle = true) {
    return fmt::format(R"({{"Identifier":"{}","FEN":"{}","PiecesP1":"a","PiecesP2":"b",
                          "PossibleMovesString":"e2e4 e7e5","IsPuzzle":{}}})",
                       id, ShippedFen(id), isPuzzle ? "true" : "false");
  }

  FrameDriver driver_;
  TestHttpServer server_;
  ScopedPreferenceStore store_;
  // Starts as an empty object, so the server sends a well-formed answer without tables until a
  // test fills it.
  nlohmann::json configs_ = nlohmann::json::object();
  std::optional<TestHttpServer::Reply> configReply_;
  RemotePuzzleService* service_ = nullptr;
  // fetches_ also rises when a fetch fails, which makes it the sign that waiting is over.
  // remoteData_ rises just for a usable answer.
  int remoteData_ = 0;
  int fetches_ = 0;
};

TEST_F(RemotePuzzles, SeasonThreeOfTwoWorldsDealsWorldOneWithSeedFiveAndWorldTwoWithSeedFour) {
  UseOwnData(Rec("01_01_01") + "," + Rec("01_01_02") + "," + Rec("01_02_01"),
             Rec("02_01_01") + "," + Rec("02_01_02"));
  // The first row is the header; each further row is a map name followed by one mate length per
  // puzzle. Table 1 therefore asks for 01_01_01 in 1, 01_01_02 in 2 and 01_02_01 in 3 moves.
  const std::string table1 = "Map,A,B;M1,1,2;M2,3", table2 = "Map,A,B;M1,2,4";
  configs_ = {{"Difficulty01", table1}, {"Difficulty02", table2}};
  StartService(server_.BaseUrl());
  ASSERT_EQ(remoteData_, 1);
  // The seed is worlds × season − world: 2 × 3 − 1 = 5 and 2 × 3 − 2 = 4.
  EXPECT_EQ(RemotePuzzleService::SeedFor(2, 3, 1), 5);
  EXPECT_EQ(RemotePuzzleService::SeedFor(2, 3, 2), 4);

  service_->ChangePuzzles(3);
  // The expected deals are worked out from the puzzle files, which a re-deal does not write to, so
  // it makes no difference that the records have already changed.
  const std::pair<std::string, std::vector<PuzzleDTO>> worlds[] = {{table1, Dealt(table1, 1, 5)},
                                                                   {table2, Dealt(table2, 2, 4)}};
  ASSERT_NE(Dealt(table1, 1, 5), Dealt(table1, 1, 4)) << "the files must tell the seeds apart";
  for (const auto& [table, dealt] : worlds) {
    for (const PuzzleDTO& slot : dealt) {
      SCOPED_TRACE(slot.PuzzleId);
      Puzzle* p = Record(slot.PuzzleId);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->FEN, slot.FenString);
      EXPECT_EQ(p->PossibleMovesString, slot.Moves);
      EXPECT_FALSE(p->IsSolved());
    }
  }
}

TEST_F(RemotePuzzles, EachWorldDealsToItsOwnSlotNames) {
  UseOwnData(Rec("01_01_01"), Rec("02_01_01"));
  configs_ = {{"Difficulty02", "Map,A;M1,1"}};  // world 1 has no table
  StartService(server_.BaseUrl());
  service_->ChangePuzzles(1);
  EXPECT_EQ(Record("01_01_01")->FEN, ShippedFen("01_01_01")) << "world 2's deal must not land in world 1";
  // The table has a single slot, hence [0], and the seed is 2 × 1 − 2 = 0, which has to work like
  // any other.
  EXPECT_EQ(Record("02_01_01")->FEN, Dealt("Map,A;M1,1", 2, RemotePuzzleService::SeedFor(2, 1, 2))[0].FenString);
  EXPECT_NE(Record("02_01_01")->FEN, ShippedFen("02_01_01"));
}

TEST_F(RemotePuzzles, OnlyMatchingRealPuzzlesWithADealtPositionChange) {
  UseOwnData(Rec("01_01_01") + "," + Rec("01_01_02") + "," + Rec("01_01_03", false) + "," + Rec("01_02_01"), "");
  // Slots: 01_01_01 mate 1, 01_01_02 mate 7 (no such file), 01_01_03 mate 1 (not a real
  // puzzle), 01_01_04 mate 2 (no record). 01_02_01 is not in the table.
  configs_ = {{"Difficulty01", "Map,A,B,C,D;M1,1,7,1,2"}};
  StartService(server_.BaseUrl());
  // All four are marked solved first, so a cleared result shows which records were really
  // re-dealt.
  for (const char* id : {"01_01_01", "01_01_02", "01_01_03", "01_02_01"}) Preferences::SetInt(id, 1);
  // Taken after the marks are stored; otherwise the untouched records would differ in their
  // result.
  auto before = SnapshotOf(2);

  ScopedLogCapture capture;
  service_->ChangePuzzles(2);
  auto after = SnapshotOf(2);
  EXPECT_NE(after["01_01_01"].fen, before["01_01_01"].fen);
  EXPECT_EQ(after["01_01_01"].result, -1) << "counts as unsolved again";
  EXPECT_FALSE(Record("01_01_01")->IsSolved());
  EXPECT_EQ(after["01_01_02"], before["01_01_02"]) << "an undealt slot keeps the record playable";
  EXPECT_EQ(capture.Count("01_01_02 keeps its position", LogLevel::Warning), 1);
  EXPECT_EQ(after["01_01_03"], before["01_01_03"]) << "free matches are not re-dealt";
  EXPECT_EQ(after["01_02_01"], before["01_02_01"]);
  EXPECT_EQ(capture.Count("World 01: 1 of 3 puzzles re-dealt for season 2"), 1);
}

TEST_F(RemotePuzzles, AWorldThatCannotBeDealtStopsTheReDealAndKeepsTheWorldsBefore) {
  UseOwnData(Rec("01_01_01"), Rec("02_01_01"), /*badMateIn3=*/true);
  // World 1 asks for the intact mateIn1 file and world 2 for the spoilt mateIn3, so the failure
  // comes after one world is finished.
  configs_ = {{"Difficulty01", "Map,A;M1,1"}, {"Difficulty02", "Map,A;M1,3"}};
  StartService(server_.BaseUrl());
  ScopedLogCapture capture;
  // The error is logged and still reaches the caller. What was dealt before it is not rolled back.
  EXPECT_THROW(service_->ChangePuzzles(1), LichessDatabase::PuzzleDataError);
  EXPECT_EQ(capture.Count("RemotePuzzleService.ChangePuzzles", LogLevel::Error), 1);
  EXPECT_NE(Record("01_01_01")->FEN, ShippedFen("01_01_01"));
  EXPECT_EQ(Record("02_01_01")->FEN, ShippedFen("02_01_01"));
}

TEST_F(RemotePuzzles, ADealtPositionThatCannotBePlayedIsSkippedWithOneLine) {
  UseOwnData(Rec("01_01_01") + "," + Rec("01_01_02"), "", false, /*unplayableMateIn2=*/true);
  // Unlike a file that cannot be read, an unplayable position costs just its own slot: no
  // exception, and the other slot is dealt as usual.
  configs_ = {{"Difficulty01", "Map,A,B;M1,1,2"}};
  StartService(server_.BaseUrl());
  ScopedLogCapture capture;
  service_->ChangePuzzles(1);
  EXPECT_NE(Record("01_01_01")->FEN, ShippedFen("01_01_01"));
  EXPECT_EQ(Record("01_01_02")->FEN, ShippedFen("01_01_02")) << "a position the check refuses is never played";
  EXPECT_EQ(capture.Count("Puzzle 01_01_02 keeps its position: the dealt position", LogLevel::Warning), 1);
}

// Does a dealt slot's position and line occur as a row of the shipped file of its mate length?
bool IsShippedRow(const PuzzleDTO& slot) {
  // Goes through the file on every call. Rows that do not parse are passed over, and position and
  // line must match in the same row, so a mix of two puzzles is not accepted.
  auto path = Application::DataPath() / "puzzles" / fmt::format("mateIn{}.csv", slot.MateCount);
  for (const std::string& line : Application::ReadAllLines(path)) {
    auto puzzle = LichessDatabase::ChessPuzzle::CreatePuzzleFromNewString(line);
    // The parsed moves are turned back into text by the library's own function, so both sides of
    // the comparison have the same form.
    if (puzzle && puzzle->Fen == slot.FenString &&
        PuzzleTemplateFactory::CreateMoveStringFromList(puzzle->Moves) == slot.Moves)
      return true;
  }
  return false;
}

// Five maps of nine puzzles and one of Map 6 make the 46 slots the test below expects. Map 3 asks
// for mates in 2, the others for mates in 1.
const char* kWorld1Table =
    "Map,P1,P2,P3,P4,P5,P6,P7,P8,P9;Map 1,1,1,1,1,1,1,1,1,1;Map 2,1,1,1,1,1,1,1,1,1;"
    "Map 3,2,2,2,2,2,2,2,2,2;Map 4,1,1,1,1,1,1,1,1,1;Map 5,1,1,1,1,1,1,1,1,1;"
    "Map 6,1";  // the shipped world has five maps: Map 6 has no records

TEST_F(RemotePuzzles, ANewSeasonReDealsTheShippedWorldFromTheServersTable) {
  configs_ = {{"Difficulty01", kWorld1Table}};
  StartService(server_.BaseUrl());
  ASSERT_EQ(remoteData_, 1);
  EXPECT_EQ(RemoteConfigService::Environment(), "production");
  // A solved mark in each world: the one in world 1 must be cleared by the re-deal, while the one
  // in world 2, which has no table, must survive.
  Preferences::SetInt("01_01_01", 1);
  Preferences::SetInt("02_01_01", 1);
  auto before = SnapshotOf(2);
  // Stored before the manager exists, so it finds season 2 whenever it reads the value, and
  // ChangeSeason leads to season 3.
  Preferences::SetInt("CurrentSeason", 2);
  auto* manager = GameObject::Create("overworld")->AddComponent<WorldPuzzleManager>();
  driver_.Step();

  manager->ChangeSeason();  // season 3: world 1 is dealt with seed 2 × 3 − 1 = 5
  auto after = SnapshotOf(2);
  auto dealt = Dealt(kWorld1Table, 1, 5);
  ASSERT_EQ(dealt.size(), 46u);
  int changed = 0;
  for (const PuzzleDTO& slot : dealt) {
    SCOPED_TRACE(slot.PuzzleId);
    Puzzle* p = Record(slot.PuzzleId);
    // The slot of Map 6 is dealt but has no record; this must pass quietly and not stop the slots
    // of the other maps.
    if (slot.PuzzleId == "01_06_01") {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FEN, slot.FenString);
    EXPECT_EQ(p->PossibleMovesString, slot.Moves);
    // The limit follows the new line, which has two moves per mate length: 2 for a mate in 1 and 4
    // for a mate in 2.
    EXPECT_EQ(p->MaxRounds(), 2 * slot.MateCount);
    EXPECT_TRUE(IsShippedRow(slot)) << "the new line comes from the shipped puzzle files";
    EXPECT_FALSE(p->IsSolved());
    // Adds 1 for each position that differs. The test asks for 20 of the 45 and not for all, since
    // a new seed may deal a record the position it had.
    changed += after[slot.PuzzleId].fen != before[slot.PuzzleId].fen;
  }
  EXPECT_GE(changed, 20) << "nearly every position is new";
  for (const auto& [id, snap] : before)
    if (id.starts_with("02_") || id.ends_with("_match")) {
      EXPECT_EQ(after[id], snap) << id;
    }
  EXPECT_EQ(after["02_01_01"].result, 1);
}

TEST_F(RemotePuzzles, WithoutAGoodAnswerASeasonChangeChangesNothingAndFramesGoOn) {
  struct Case {
    const char* name;
    bool serverUp;
    std::optional<TestHttpServer::Reply> reply;
  };
  // The first case fails at the sign-in; the other three sign in and fail at the configuration. In
  // the malformed body configs is an array where an object of tables belongs.
  const Case cases[] = {
      {"server down", false, std::nullopt},
      {"slow server", true, TestHttpServer::Reply{200, "{}", /*hold=*/true}},
      {"malformed body", true, TestHttpServer::Reply{200, R"({"configs":["Difficulty01"]})"}},
      {"server error", true, TestHttpServer::Reply{503, "busy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh start: a sign-in left from the case before would mislead the wait
    // below, which asks IsSignedIn.
    OnlineServices::Shutdown();
    Resources::UnloadAll();
    fetches_ = remoteData_ = 0;
    configs_ = {{"Difficulty01", kWorld1Table}};
    configReply_ = c.reply;
    Preferences::SetInt("01_01_01", 1);
    Preferences::SetInt("CurrentSeason", 2);
    // Taken after the preferences are set, so the solved mark on 01_01_01 is part of what must not
    // change.
    auto before = SnapshotOf(2);

    std::string endpoint = c.serverUp ? server_.BaseUrl() : "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort());
    // The held request times out on its own; long enough that a loaded machine still runs
    // plenty of frames meanwhile.
    long timeoutMs = c.reply && c.reply->hold ? 3000 : 300;
    OnlineServices::Configure({endpoint, timeoutMs, timeoutMs});
    auto* service = GameObject::Create("Systems")->AddComponent<RemotePuzzleService>();
    auto* manager = GameObject::Create("overworld")->AddComponent<WorldPuzzleManager>();
    if (c.reply && c.reply->hold) {
      // Waits until the request has really arrived, so the season change below surely falls
      // between question and answer.
      ASSERT_GE(PumpUntil(driver_, [&] { return server_.Held() == 1; }), 0);
      manager->ChangeSeason();  // while the server sits on the request
      EXPECT_EQ(SnapshotOf(2), before);
    }
    // The connection ends with a failed sign-in (server down) or a finished fetch.
    int frames = PumpUntil(driver_, [&] {
      return service->RunningSequenceCount() == 0 && (fetches_ > 0 || !AuthenticationService::IsSignedIn());
    });
    ASSERT_GE(frames, 0) << "the connection must end";
    if (c.reply && c.reply->hold) {
      EXPECT_GE(frames, 20) << "frames went on while the request waited";
    }
    // In the slow case this is the second season change, now after the time-out; a late failure
    // must leave the records as they were, too.
    manager->ChangeSeason();
    EXPECT_EQ(remoteData_, 0);
    EXPECT_EQ(SnapshotOf(2), before);
    // Lets go of the request still held in the slow case, so the server is free for the next one.
    server_.Release();
    Destroy(service->gameObject());
    Destroy(manager->gameObject());
    // One more frame after the Destroy calls, so the next case does not begin beside the old
    // service and manager.
    driver_.Step();
  }
}

}  // namespace
}  // namespace rb

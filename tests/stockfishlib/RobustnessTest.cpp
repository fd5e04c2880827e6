// The library under stress: a search stopped from another thread, an engine that dies or
// freezes, and an engine that is not there at all.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <future>

#include "stockfishlib/LibraryFixture.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

// Starts a long search on a worker thread, as the engine player does.
std::future<int> SearchInBackground() {
  return std::async(std::launch::async, [] { return Lib::cpp_search_move(); });
}

TEST_F(Library, CallsDuringASearchStopItAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::optional<std::string> movesAfter;  // nullopt: no game
  } cases[] = {
      {"release", [] { Lib::cpp_release_resource(); }, std::nullopt},
      {"release and a new match", [] {
         Lib::cpp_release_resource();
         Lib::cpp_init_stockfish(0, 50);
       }, ""},
      {"init without release", [] { Lib::cpp_init_stockfish(0, 50); }, ""},
      {"new game", [] { Lib::cpp_new_game(); }, ""},
      {"a reported move", [] { Play({"e7e5"}); }, "e2e4 e7e5"},
      {"a take-back", [] { Lib::cpp_undo_move(); }, ""},
      {"release while the engine is frozen", [] {
         ::kill(Lib::EnginePid(), SIGSTOP);
         Lib::cpp_release_resource();
       }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lib::cpp_init_stockfish(20, 5000);
    Play({"e2e4"});
    auto search = SearchInBackground();
    ASSERT_TRUE(WaitUntilSearching());
    const auto stopped = Clock::now();
    c.call();
    ASSERT_EQ(search.wait_for(10s), std::future_status::ready) << "the search did not stop";
    EXPECT_LT(Clock::now() - stopped, 3s);
    EXPECT_EQ(search.get(), Lib::Stale);
    EXPECT_EQ(Lib::Moves(), c.movesAfter);
  }
  // The library plays on normally afterwards.
  Lib::cpp_init_stockfish(20, 50);
  EXPECT_TRUE(IsLegalNow(Lib::cpp_search_move()));
}

TEST_F(Library, ManyThreadsAtOnceNeitherCrashNorDeadlock) {
  // Long enough that only an overtaken search or one that started after the last report can
  // end while the test runs.
  Lib::cpp_init_stockfish(20, 1000);
  std::vector<std::future<int>> searches;
  for (int i = 0; i < 4; ++i) searches.push_back(SearchInBackground());
  for (int i = 0; i < 3; ++i) {
    Play({"e2e4"});
    Lib::cpp_undo_move();
  }
  std::vector<int> results;
  for (auto& s : searches) {
    ASSERT_EQ(s.wait_for(30s), std::future_status::ready);
    results.push_back(s.get());
  }
  // Each search was overtaken (stale) or answered for the start position, where they all end.
  for (int r : results) EXPECT_TRUE(r == Lib::Stale || IsLegalNow(r)) << ResultText(r);
  EXPECT_EQ(MovesNow(), "");
}

TEST_F(Library, AnEngineThatDiesOrFreezesIsReplaced) {
  struct Case {
    const char* name;
    int signal;
    bool duringSearch;
  } cases[] = {
      {"killed between moves", SIGKILL, false},
      {"killed during a search", SIGKILL, true},
      {"frozen during a search", SIGSTOP, true},
      {"frozen between moves", SIGSTOP, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lib::cpp_init_stockfish(20, 300);
    Play({"e2e4", "e7e5"});
    const int pid = Lib::EnginePid();
    ASSERT_GT(pid, 0);
    ScopedLogCapture logs;
    const auto hit = Clock::now();
    if (c.duringSearch) {
      auto search = SearchInBackground();
      ASSERT_TRUE(WaitUntilSearching());
      ::kill(pid, c.signal);
      ASSERT_EQ(search.wait_for(20s), std::future_status::ready) << "the search hangs";
      // The player still gets a legal move of this position.
      const int r = search.get();
      EXPECT_TRUE(IsLegalNow(r)) << ResultText(r);
    } else {
      ::kill(pid, c.signal);
      Play({"g1f3"});
    }
    EXPECT_LT(Clock::now() - hit, 15s);
    EXPECT_EQ(MovesNow(), c.duringSearch ? "e2e4 e7e5" : "e2e4 e7e5 g1f3");
    EXPECT_GE(logs.Count("chess engine", LogLevel::Warning), 1);

    // A new engine has taken over with the same position.
    const int r = Lib::cpp_search_move();
    EXPECT_TRUE(IsLegalNow(r)) << ResultText(r);
    EXPECT_NE(Lib::EnginePid(), pid);
    EXPECT_EQ(Lib::Fen(), c.duringSearch ? "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"
                                         : "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
  }
}

// The processes whose parent is `pid`.
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ppid ...": the command may hold spaces, so read after its ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    if (rest >> state >> parent && parent == pid) out.push_back(std::stoi(name));
  }
  return out;
}

// Whether the process is gone (or only a zombie waiting for its parent).
bool Gone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  char state = 0;
  rest >> state;
  return state == 'Z' || state == 'X';
}

TEST_F(Library, AnEngineStartedThroughAWrapperTakesItsChildWithIt) {
  const char* stockfish = "/usr/games/stockfish";
  if (!std::filesystem::exists(stockfish)) GTEST_SKIP() << "no " << stockfish;
  auto dir = MakeScratchDir("wrapper");
  const auto wrapper = dir / "engine-wrapper";
  std::ofstream(wrapper) << "#!/bin/sh\n# the engine runs as a child of this shell, not in its place\n" << stockfish
                         << "\nexit 0\n";
  ::chmod(wrapper.c_str(), 0755);
  Lib::SetEnginePath(wrapper.string());
  Lib::cpp_init_stockfish(20, 300);
  Play({"e2e4", "e7e5"});
  const int shell = Lib::EnginePid();
  ASSERT_GT(shell, 0);
  std::vector<int> engine;
  for (auto until = Clock::now() + 10s; engine.empty() && Clock::now() < until; std::this_thread::sleep_for(10ms))
    engine = ChildrenOf(shell);
  ASSERT_EQ(engine.size(), 1u) << "the wrapper started no engine";
  const int child = engine.front();

  // The real engine freezes: the library replaces the wrapper, and the child must go with it.
  ScopedLogCapture logs;
  ::kill(child, SIGSTOP);
  Play({"g1f3"});
  EXPECT_EQ(MovesNow(), "e2e4 e7e5 g1f3");
  Lib::cpp_release_resource();
  bool gone = false;
  for (auto until = Clock::now() + 10s; !(gone = Gone(child)) && Clock::now() < until;) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(gone) << "the wrapper's engine " << child << " was left behind";
  if (!gone) ::kill(child, SIGKILL);
}

TEST_F(Library, AMissingEngineGivesOneErrorAndNoMove) {
  const auto dir = MakeScratchDir("engine");
  const auto notExecutable = (dir / "stockfish").string();
  std::ofstream(notExecutable) << "not a program\n";
  ::chmod(notExecutable.c_str(), 0644);
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"no such file", "/nonexistent/stockfish"},
      {"not executable", notExecutable},
      {"a program that ends at once", "/bin/false"},
      {"a program that never answers", "/bin/cat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture logs;
    // The engine goes missing in the middle of a game, and stays missing for the next one.
    Lib::cpp_init_stockfish(0, 50);
    ASSERT_EQ(LegalNow().size(), 20u);
    Lib::SetEnginePath(c.path);
    EXPECT_EQ(Lib::cpp_search_move(), Lib::NoMove);
    Lib::cpp_init_stockfish(0, 50);
    for (int i = 0; i < 3; ++i) {
      const auto asked = Clock::now();
      EXPECT_EQ(Lib::cpp_search_move(), Lib::NoMove);
      EXPECT_LT(Clock::now() - asked, 15s);
    }
    // Moves are still recorded, to be checked once an engine runs.
    Play({"e2e4", "e7e5", "a1a5"});
    EXPECT_EQ(MovesNow(), "e2e4 e7e5 a1a5");
    EXPECT_EQ(logs.Count("cannot start the chess engine", LogLevel::Error), 1);
    EXPECT_EQ(logs.Count(c.path), 1);

    Lib::SetEnginePath("");
    EXPECT_TRUE(IsLegalNow(Lib::cpp_search_move()));
    EXPECT_EQ(MovesNow(), "e2e4 e7e5") << "the illegal move is dropped once it can be checked";
    EXPECT_EQ(logs.Count("dropped the move a1a5"), 1);
  }
}

TEST_F(Library, TheEngineSettingIsReadFromTheEnvironment) {
  // The setting is read when an engine starts: make sure none runs.
  Lib::SetEnginePath("/bin/false");
  Lib::SetEnginePath("");
  ScopedLogCapture logs;
  ::setenv("RUNEBOARD_STOCKFISH", "/nonexistent/from-env", 1);
  Lib::cpp_init_stockfish(0, 50);
  ::unsetenv("RUNEBOARD_STOCKFISH");
  EXPECT_EQ(logs.Count("/nonexistent/from-env", LogLevel::Error), 1);
  EXPECT_EQ(Lib::EnginePid(), -1);
  EXPECT_TRUE(IsLegalNow(Lib::cpp_search_move()));
}

}  // namespace
}  // namespace rb::testing

// The main menu's living background, many matches in one process, headless: the real
// "MainMenu" scene with its BackgroundGameLoader and the real engine. For every match it
// counts the moves the library refused, the turns a side lost (a search that came back with
// nothing, a move after its turn) and the stalls the loader had to break, and checks at the
// end of every match that the library's game is the board's. The resident memory is read at
// the end of match 2 and of the last match; it should stay flat.
//
//   build/release/bench/mainmenu/background_match_bench --matches 20 --difficulty 1 --speed 4
//
// Frames run on a fixed 1/60 s step as fast as they can, and keep running while an engine
// thinks, as in the game (--wait-for-engine stops the clock instead, as the tests do;
// --realtime runs the frames at the wall clock's pace). Exit status 1 when a move was refused,
// a turn was lost, a match stalled, the library drifted from the board, or a match took too long.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/StockFishAIController.h"
#include "engine/StockfishDemo.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/ArtLibrary.h"
#include "rules/BoardModel.h"
#include "rules/PieceModelBase.h"
#include "scenes/Scenes.h"
#include "scenes/mainmenu/BackgroundGameLoader.h"
#include "settings/PlayerOptions.h"

namespace {

struct Counts {
  std::atomic<int> refused{0};    // the library ignored a report or dropped a move
  std::atomic<int> lostTurns{0};  // a side played nothing on its turn
  std::atomic<int> stalls{0};     // the loader ended a match in which nobody moved
};

bool Contains(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the heap holds for the game (in use) and what it keeps from the system, and how many
// malloc arenas the threads made.
struct HeapFigures {
  double inUseMiB = 0, heldMiB = 0;
  int arenas = 0;
};

HeapFigures Heap() {
  const struct mallinfo2 info = mallinfo2();
  HeapFigures f;
  f.inUseMiB = static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
  f.heldMiB = static_cast<double>(info.arena + info.hblkhd) / (1024.0 * 1024.0);
  char* text = nullptr;
  std::size_t size = 0;
  if (FILE* out = open_memstream(&text, &size)) {
    malloc_info(0, out);
    std::fclose(out);
    for (std::string_view rest(text, size); (rest = rest.substr(std::min(rest.size(), rest.find("<heap nr=")))).size();
         rest.remove_prefix(1))
      ++f.arenas;
    std::free(text);
  }
  return f;
}

int WordCount(const std::string& s) {
  int n = 0;
  bool in = false;
  for (char c : s) {
    bool space = c == ' ';
    if (!space && !in) ++n;
    in = !space;
  }
  return n;
}

// The placement field of the board's position, as a FEN writes it.
std::string Placement(const rb::BoardModel& board) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      rb::PieceModelPtr p = board.Tile({rank, file}).Piece();
      const int kind = p ? static_cast<int>(p->PieceType()) : 0;
      if (kind < 1 || kind > 6) {  // an empty square or an en passant marker
        ++empty;
        continue;
      }
      char c = " pnbrqk"[kind];
      if (p->PieceColor() == rb::PlayerColors::WhitePlayer) c = static_cast<char>(c - 'a' + 'A');
      if (empty) out += static_cast<char>('0' + empty);
      empty = 0;
      out += c;
    }
    if (empty) out += static_cast<char>('0' + empty);
    if (rank) out += '/';
  }
  return out;
}

const char* ReasonName(rb::MatchEndReasons r) {
  switch (r) {
    case rb::MatchEndReasons::None: return "none";
    case rb::MatchEndReasons::Checkmate: return "checkmate";
    case rb::MatchEndReasons::Stalemate: return "stalemate";
    case rb::MatchEndReasons::RoundLimit: return "ply cap";
    case rb::MatchEndReasons::DeadPosition: return "dead position";
    case rb::MatchEndReasons::Repetition: return "repetition";
    case rb::MatchEndReasons::FiftyMoves: return "fifty moves";
    case rb::MatchEndReasons::Surrender: return "surrender";
  }
  return "other";
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 20, difficulty = 1, speed = 4, maxPlies = rb::BackgroundGameLoader::kMaxPlies;
  double matchTimeout = 900;
  bool waitForEngine = false, realtime = false, trim = false;
  rb::CommandLine cli{"Plays the main menu's background match many times in one process and reports refused moves, "
                      "lost turns, stalls and the memory after match 2 and the last match."};
  cli.Add("--matches", matches, "matches to play (at least 2)").Range(2, 10000).ShowDefault();
  cli.Add("--difficulty", difficulty, "the engines' level, 0..100 (thinking time 50 ms a level)").Range(0, 100).ShowDefault();
  cli.Add("--speed", speed, "scene speed").OneOf({"1", "2", "4"}).ShowDefault();
  cli.Add("--max-plies", maxPlies, "a match ends after this many plies").Range(1, 100000).ShowDefault();
  cli.Add("--match-timeout", matchTimeout, "wall-clock seconds a match may take").Positive().ShowDefault();
  cli.Flag("--wait-for-engine", waitForEngine, "the clock stands still while an engine thinks");
  cli.Flag("--realtime", realtime, "frames follow the wall clock (as in the game)");
  cli.Flag("--trim", trim, "hand freed heap back to the system before each reading (memory still in use only)");
  if (auto exit = cli.Parse(argc, argv)) return *exit;

  if (auto problem = rb::ArtLibrary::Get().CheckInstalled(); !problem.empty()) {
    fmt::print(stderr, "background_match_bench: {}\n", problem);
    return 2;
  }
  if (!rb::StockfishDemo::IsAvailable()) {
    fmt::print(stderr, "background_match_bench: the engine library is not there: {}\n", rb::StockfishDemo::LoadError());
    return 2;
  }
  rb::Log::SetMinimumLevel(rb::LogLevel::Info);
  rb::Log::SetConsoleLevel(rb::LogLevel::Warning);
  Counts counts;
  rb::Log::AddSink([&counts](rb::LogLevel level, std::string_view line) {
    if (level < rb::LogLevel::Warning) return;
    if (Contains(line, "ignored the report") || Contains(line, "dropped the move")) ++counts.refused;
    if (Contains(line, "plays nothing this turn") || Contains(line, "came after its turn")) ++counts.lostTurns;
    if (Contains(line, "nobody moved")) ++counts.stalls;
  });

  rb::ScopedPreferenceStore store;
  rb::PlayerOptions::ResetForNewProcess();
  rb::PlayerOptions::SetDifficulty(difficulty);
  rb::PlayerOptions::SetSceneSpeed(speed);
  rb::Localization::ReadTables();
  rb::Localization::SetLanguage("English");
  rb::FrameDriver driver;
  rb::RegisterAllScenes(driver.runtime());
  driver.runtime().LoadSceneNow("MainMenu");
  driver.Step();  // the loader starts its first match
  auto* loader = rb::FindObjectOfType<rb::BackgroundGameLoader>();
  if (!loader) {
    fmt::print(stderr, "background_match_bench: \"MainMenu\" has no background match\n");
    return 2;
  }
  loader->MaxPlies = maxPlies;

  using Clock = std::chrono::steady_clock;
  bool failed = false;
  double rssAfter2 = 0, rssAfterLast = 0;
  int ended = 0;
  int plyTotal = 0;
  auto matchStart = Clock::now();
  auto lastFrame = Clock::now();
  fmt::print("match  plies  end            seconds  refused  lost turns  stalls  RSS MiB  heap used  held  arenas  map\n");
  // One frame as the game would run it; false when the match took too long.
  auto frame = [&] {
    if (Clock::now() - matchStart > std::chrono::duration<double>(matchTimeout)) {
      fmt::print(stderr, "match {} did not end within {} s (ply {})\n", loader->MatchesStarted(), matchTimeout,
                 loader->PliesThisMatch());
      return false;
    }
    const bool thinking = rb::StockFishAIController::RunningSearches() > 0;
    if (thinking && waitForEngine) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    }
    if (realtime) {
      const auto now = Clock::now();
      const double dt = std::min(0.1, std::chrono::duration<double>(now - lastFrame).count());
      lastFrame = now;
      driver.Step(dt);
      std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    } else {
      driver.Step();
      if (thinking) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // leave the engine its core
    }
    return true;
  };
  while (ended < matches) {
    const int match = loader->MatchesStarted();
    while (!loader->BetweenMatches())
      if (!frame()) return 1;
    ++ended;
    rb::StockFishAIController::WaitForSearches();
    const int plies = loader->PliesThisMatch();
    plyTotal += plies;
    std::string inStep;
    if (rb::GameManager* gm = loader->_actualGameManager.get(); gm && gm->GetBoard()) {
      const std::string moves = rb::StockfishDemo::Moves().value_or("");
      const std::string fen = rb::StockfishDemo::Fen().value_or("");
      if (WordCount(moves) != plies || fen.substr(0, fen.find(' ')) != Placement(*gm->GetBoard()->MyBoardModel())) {
        inStep = fmt::format("  the library's game ({} moves, {}) is not the board's", WordCount(moves), fen);
        failed = true;
      }
    }
    if (trim) malloc_trim(0);
    const double rss = ResidentMiB();
    if (ended == 2) rssAfter2 = rss;
    rssAfterLast = rss;
    const HeapFigures heap = Heap();
    const double seconds = std::chrono::duration<double>(Clock::now() - matchStart).count();
    rb::GameObject* map = loader->_actualChosenMap.get();
    fmt::print("{:5}  {:5}  {:<13}  {:7.1f}  {:7}  {:10}  {:6}  {:7.1f}  {:9.1f}  {:4.1f}  {:6}  {}{}\n", ended, plies,
               ReasonName(rb::GameManagerData::EndReason), seconds, counts.refused.load(), counts.lostTurns.load(),
               counts.stalls.load(), rss, heap.inUseMiB, heap.heldMiB, heap.arenas, map ? map->name() : std::string("-"),
               inStep);
    std::fflush(stdout);
    matchStart = Clock::now();
    if (ended == matches) break;
    while (loader->MatchesStarted() == match)
      if (!frame()) return 1;
  }
  rb::StockFishAIController::StopSearches();

  const double growth = rssAfter2 > 0 ? (rssAfterLast - rssAfter2) / rssAfter2 * 100.0 : 0.0;
  fmt::print("{} matches, {} plies; RSS after match 2: {:.1f} MiB, after match {}: {:.1f} MiB ({:+.1f} %)\n", ended,
             plyTotal, rssAfter2, ended, rssAfterLast, growth);
  fmt::print("refused moves: {}, lost turns: {}, stalls: {}\n", counts.refused.load(), counts.lostTurns.load(),
             counts.stalls.load());
  if (counts.refused > 0 || counts.lostTurns > 0 || counts.stalls > 0) failed = true;
  return failed ? 1 : 0;
}

// The chess-engine library as the game sees it (through StockfishDemo and the real engine):
//   Reply/<time ms>        a full-strength search: the reply time beyond the thinking time,
//                          median and worst over many searches
//   ReplyAtDifficulty/<D>  the whole reply time at the game's difficulty D (skill 0.4 D - 20,
//                          time 50 D): lower levels stop at their depth long before their time
//   ReportMove/<plies>     one reported move (checked against the engine's legal moves) in a
//                          game that already has that many plies
//   NewMatch               release and init, as the game does on the main thread for every
//                          match after the first (the engine process is started anew)
//
//   build/<dir>/bench/engine/engine_bench [--benchmark_filter=Reply/50]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "engine/StockfishDemo.h"
#include "sfl/Position.h"

namespace {

using rb::StockfishDemo;
using Clock = std::chrono::steady_clock;

// A quiet middlegame after 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7.
const char* kMiddlegame = "r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 6";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Summarise(benchmark::State& state, std::vector<double> beyond) {
  if (beyond.empty()) return;
  std::sort(beyond.begin(), beyond.end());
  state.counters["median_beyond_ms"] = beyond[beyond.size() / 2];
  state.counters["worst_beyond_ms"] = beyond.back();
}

void Reply(benchmark::State& state) {
  const double time = static_cast<double>(state.range(0));
  StockfishDemo::cpp_init_custom_stockfish(20, time, kMiddlegame);
  StockfishDemo::cpp_search_move();  // warm the engine up (network load, first search)
  std::vector<double> beyond;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int move = StockfishDemo::cpp_search_move();
    const auto took = Clock::now() - start;
    if (!StockfishDemo::IsMove(move)) state.SkipWithError("no move");
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    beyond.push_back(Ms(took) - time);
  }
  Summarise(state, std::move(beyond));
  StockfishDemo::cpp_release_resource();
}
BENCHMARK(Reply)->Arg(0)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reply)->Arg(50)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reply)->Arg(1000)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

void ReplyAtDifficulty(benchmark::State& state) {
  const float d = static_cast<float>(state.range(0));
  StockfishDemo::cpp_init_custom_stockfish(d * 0.4f - 20.0f, d * 50.0f, kMiddlegame);
  StockfishDemo::cpp_search_move();
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(StockfishDemo::cpp_search_move());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  StockfishDemo::cpp_release_resource();
}
BENCHMARK(ReplyAtDifficulty)->Arg(0)->Arg(25)->Arg(50)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void ReportMove(benchmark::State& state) {
  StockfishDemo::SetSeed(7);
  StockfishDemo::cpp_init_stockfish(-20, 0);
  // A game of the wanted length from random legal moves.
  for (int ply = 0; ply < state.range(0); ++ply) {
    std::istringstream legal(StockfishDemo::LegalMoves().value_or(""));
    std::vector<std::string> moves;
    for (std::string m; legal >> m;) moves.push_back(m);
    if (moves.empty()) break;
    const auto& m = moves[static_cast<size_t>(ply * 7919) % moves.size()];
    StockfishDemo::cpp_call_move(*rb::sfl::ParseSquare(m.substr(0, 2)), *rb::sfl::ParseSquare(m.substr(2, 2)));
  }
  std::istringstream legal(StockfishDemo::LegalMoves().value_or(""));
  std::string move;
  legal >> move;
  const int from = *rb::sfl::ParseSquare(move.substr(0, 2)), to = *rb::sfl::ParseSquare(move.substr(2, 2));
  for (auto _ : state) {
    StockfishDemo::cpp_call_move(from, to);
    StockfishDemo::cpp_undo_move();  // no engine work; the next report checks its position afresh
  }
  StockfishDemo::cpp_release_resource();
}
BENCHMARK(ReportMove)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void NewMatch(benchmark::State& state) {
  StockfishDemo::cpp_init_stockfish(0, 50);
  for (auto _ : state) {
    StockfishDemo::cpp_release_resource();
    StockfishDemo::cpp_init_custom_stockfish(0, 50, kMiddlegame);
  }
  StockfishDemo::cpp_release_resource();
}
BENCHMARK(NewMatch)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The rules model's costs: a whole side's legal-target refresh (what the board does once per
// turn) and a perft of the start position.
#include <benchmark/benchmark.h>

#include "perft/Perft.h"
#include "positions/FEN2StartpositionCollectionConverter.h"
#include "rules/BoardModel.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A busy middlegame: both sides castled or able to, pins, many captures available.
constexpr const char* kMiddlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The board is built once, before the timed loop, so the figures cover only the target queries and
// not the FEN parsing. The same board serves each pass.
void LegalTargetsOfSideToMove(benchmark::State& state, const char* fen) {
  auto collection = rb::FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  rb::PlayerColors side = rb::FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen);
  rb::BoardModel board(8, 8, collection->GetStartPositionsAsPieceModels());
  std::size_t targets = 0;
  for (auto _ : state) {
    // Starts again at zero in each pass, so the counter reports the targets of one refresh.
    // Without this, 1,000 passes would report 1,000 times the real count.
    targets = 0;
    for (const rb::PieceModelPtr& piece : board.Pieces()) {
      if (piece->PieceColor() != side) continue;
      auto list = board.GetMoveableFields(piece->PiecePosition());
      targets += list.size();
      // Marks the list as used, so that the optimizer cannot drop the work that filled it.
      benchmark::DoNotOptimize(list.data());
    }
  }
  state.counters["legal_targets"] = static_cast<double>(targets);
}

void BM_LegalTargetsStartPosition(benchmark::State& state) { LegalTargetsOfSideToMove(state, kStart); }
void BM_LegalTargetsMiddlegame(benchmark::State& state) { LegalTargetsOfSideToMove(state, kMiddlegame); }

void BM_PerftStartDepth4(benchmark::State& state) {
  // Set up outside the timing. Each pass counts from this same object, and the counter keeps the
  // result of the last pass.
  rb::perft::PerftPosition start(kStart);
  std::uint64_t nodes = 0;
  for (auto _ : state) nodes = start.Count(4);
  state.counters["nodes"] = static_cast<double>(nodes);
  // The library multiplies this value by the iterations and divides by the elapsed time, so it
  // must be the nodes of one pass: 3 passes of 1,000 nodes in 2 s give 1,500 per second.
  state.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LegalTargetsStartPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegalTargetsMiddlegame)->Unit(benchmark::kMicrosecond);
// A fixed three passes, instead of letting the library choose the count from the running time.
BENCHMARK(BM_PerftStartDepth4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Text pictures by length: the time per character should stay flat from 1,000 to 100,000.
#include <benchmark/benchmark.h>

#include "platform/render/Font.h"

namespace {

void BM_WrappedText(benchmark::State& state) {
  auto font = rb::Font::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "Ada of the Northern Marches ";
  text.resize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(font->Render(text, 300, rb::TextAlign::Center));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrappedText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A world's slot table (rows split at ";", cells at ",") and the dealing of the shipped puzzles
// into its slots: every dealt position passes the position check.
#include <set>

#include "FuzzSupport.h"
#include "platform/core/Random.h"
#include "positions/LichessDatabase.h"
#include "positions/PositionCheck.h"

using rb::LichessDatabaseConnectorProgramm::PuzzleTemplateFactory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  static const auto shipped = [] {
    std::vector<std::vector<std::optional<LichessDatabase::ChessPuzzle>>> files;
    for (int n = 1; n <= 4; ++n)
      files.push_back(PuzzleTemplateFactory::CreatePuzzleCollection(RUNEBOARD_SOURCE_DATA_DIR "/puzzles/", n));
    return files;
  }();
  const std::string_view text = fuzz::Text(data, size);
  const int world = size ? data[0] % 4 : 1;
  auto slots = PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(LichessDatabase::SplitKeepEmpty(text, ';'), world);
  Random random(size);
  for (int n = 1; n <= 4; ++n) {
    try {
      slots = PuzzleTemplateFactory::FillPuzzleValues(std::move(slots), random, n, shipped[n - 1]);
    } catch (const LichessDatabase::PuzzleDataError&) {
      return 0;  // a slot that draws no puzzle is refused by name
    }
  }
  // Dealt positions come from the shipped files: each distinct one is checked once.
  static std::set<std::string> checked;
  for (const auto& slot : slots) {
    if (slot.FenString.empty() || !checked.insert(slot.FenString).second) continue;
    if (CheckPosition(slot.FenString)) __builtin_trap();
  }
  return 0;
}

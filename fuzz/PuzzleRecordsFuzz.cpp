// A content file of puzzle records: refused with a ContentError naming the entry, or records that
// give their line and round limit; a record whose position cannot be played is never loaded.
#include "FuzzSupport.h"
#include "platform/app/Resources.h"
#include "platform/prefs/Preferences.h"
#include "positions/PositionCheck.h"
#include "positions/catalogue/Puzzle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  static const bool prefs = [] {
    Preferences::Replace(PreferenceStore::InMemory());
    return true;
  }();
  (void)prefs;
  fuzz::WriteInput("puzzles/content/puzzles/world_99.json", data, size);
  Resources::SetContentRoot(fuzz::Scratch() / "puzzles" / "content");
  try {
    for (Puzzle* p : Resources::LoadAll<Puzzle>("Puzzles/World_99")) {
      if (CheckPosition(p->FEN)) __builtin_trap();
      p->MaxRounds();
      p->IsSolved();
      try {
        p->GetMoves();
      } catch (const std::invalid_argument&) {
      }
    }
  } catch (const ContentError&) {
  }
  return 0;
}

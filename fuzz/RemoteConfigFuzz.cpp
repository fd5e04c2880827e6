// An answer of the remote configuration: values or a reason, never both; the slot tables it
// carries are read as the puzzle service reads them.
#include "FuzzSupport.h"
#include "platform/online/OnlineServices.h"
#include "positions/LichessDatabase.h"

using rb::LichessDatabaseConnectorProgramm::PuzzleTemplateFactory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  ConfigBody body = ReadConfigBody(fuzz::Text(data, size), "production");
  if (!body.error.empty() && (!body.values.empty() || !body.skipped.empty())) __builtin_trap();
  for (const auto& [key, value] : body.values)
    if (key.rfind("Difficulty", 0) == 0)
      PuzzleTemplateFactory::CreatePuzzleTemplateCollectionFromData(LichessDatabase::SplitKeepEmpty(value, ';'), 1);
  return 0;
}

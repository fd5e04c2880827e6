// A team file: refused with a ContentError (or a missing-art error naming the package), never
// an unchecked read of the JSON.
#include "FuzzSupport.h"
#include "match/PieceCollection.h"
#include "characters/TeamContent.h"
#include "platform/app/BraceExpansion.h"
#include "platform/app/Resources.h"
#include "platform/render/ArtLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  fuzz::WriteInput("teams/content/teams/Fuzz.json", data, size);
  Resources::SetContentRoot(fuzz::Scratch() / "teams" / "content");
  try {
    Resources::LoadAll<PieceCollection>("Teams");
  } catch (const ContentError&) {
  } catch (const ArtMissingError&) {
  }
  return 0;
}

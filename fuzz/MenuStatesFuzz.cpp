// The menu states file: refused with a ContentError naming the entry, or states whose
// transitions all lead to states of the file.
#include "FuzzSupport.h"
#include "menus/MenueState.h"
#include "platform/app/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  fuzz::WriteInput("menus/content/menus/states.json", data, size);
  Resources::SetContentRoot(fuzz::Scratch() / "menus" / "content");
  try {
    MenueState::LoadStates("Menus/States");
  } catch (const ContentError&) {
  }
  return 0;
}

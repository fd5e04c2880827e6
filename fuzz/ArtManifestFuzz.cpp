// The art manifest: read or refused with a ContentError naming the file and entry, and no brace
// pattern in it can grow without bound.
#include "FuzzSupport.h"
#include "platform/app/Resources.h"
#include "platform/render/ArtLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  const auto file = fuzz::WriteInput("art/manifest.json", data, size);
  ArtLibrary& art = ArtLibrary::Get();
  art.ForgetManifest();
  try {
    art.LoadManifest(file);
    for (const std::string& path : art.ManifestPaths())
      if (path.size() > (1u << 20)) __builtin_trap();
  } catch (const ContentError&) {
  }
  return 0;
}

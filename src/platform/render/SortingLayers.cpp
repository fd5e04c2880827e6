/*
 * Keeps one shared back-to-front list of layer names and turns a name into its position there.
 * Replacing the list changes the positions that later lookups return.
 */
#include "platform/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"

namespace rb {

namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> names = {"Background", "Default", "Board", "Tiles",
                                           "Characters", "Effects", "Foreground"};
  return names;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() { return Layers(); }

void SortingLayers::SetNames(std::vector<std::string> backToFront) {
  // IndexOf falls back on "Default", so the list must contain it: {"A", "B"} becomes {"Default",
  // "A", "B"}.
  if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
    backToFront.insert(backToFront.begin(), "Default");
  Layers() = std::move(backToFront);
}

int SortingLayers::IndexOf(const std::string& name) {
  auto& names = Layers();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  static std::set<std::string> reported;
  // The set remembers names already reported, so a lookup repeated every frame logs once.
  if (reported.insert(name).second) Log::Warning("unknown sorting layer \"{}\"; drawing it as \"Default\"", name);
  auto def = std::find(names.begin(), names.end(), "Default");
  return static_cast<int>(def - names.begin());
}

}  // namespace rb

/*
 * Finds the game data folder from the environment, turns data paths into files below it and picks
 * a package name for a path by matching parts of its text, without looking at the disk.
 */
#include "platform/app/WesnothData.h"

#include <cstdlib>

namespace rb::wesnoth {

std::filesystem::path RootFromEnvironment(std::initializer_list<const char*> variables) {
  for (const char* var : variables)
    if (const char* dir = std::getenv(var); dir && *dir) return dir;
  return kDefaultRoot;
}

std::filesystem::path Resolve(const std::filesystem::path& root, std::string_view path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p;
  // Normalising is purely textual: "../images/a.png" becomes root/data/../images/a.png and then
  // root/images/a.png.
  return (root / "data" / p).lexically_normal();
}

std::string PackageFor(std::string_view path) {
  std::string p(path);
  if (p.find("core/music/") != std::string::npos) return kMusicPackage;
  auto slash = p.find_last_of('/');
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  if (p.find("fonts") != std::string::npos) {
    // `rfind(prefix, 0) == 0` tests for a prefix; other fonts fall through to the data package.
    if (file.rfind("Lato", 0) == 0) return "fonts-lato";
    if (file.rfind("DejaVu", 0) == 0) return "fonts-dejavu-core";
    if (file.rfind("Oldania", 0) == 0) return "fonts-adf-oldania";
    if (file.rfind("DroidSansFallback", 0) == 0) return "fonts-droid-fallback";
  }
  return kDataPackage;
}

}  // namespace rb::wesnoth

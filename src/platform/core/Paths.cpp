/*
 * Works out the user data folder afresh on each call, so a changed override or environment
 * variable counts from the next call.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace rb::paths {
namespace {
std::mutex gMutex;
std::filesystem::path gOverride;

std::filesystem::path DefaultDir() {
  // A variable that is set but empty counts as unset and falls through to the next rule.
  if (const char* env = std::getenv("RUNEBOARD_USER_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "runeboard";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "runeboard";
  return std::filesystem::temp_directory_path() / "runeboard";
}
}  // namespace

std::filesystem::path UserDataDir() {
  std::filesystem::path dir;
  {
    // The lock covers only the choice; the disk is touched after its release.
    std::lock_guard lock(gMutex);
    dir = gOverride.empty() ? DefaultDir() : gOverride;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);  // a failure shows up when the file is opened
  return dir;
}

void SetUserDataDir(const std::filesystem::path& dir) {
  std::lock_guard lock(gMutex);
  gOverride = dir;
}

}  // namespace rb::paths

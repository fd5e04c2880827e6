/*
 * Holds the one store the process shares, opens it on first use and lets callers choose its file,
 * swap it or close it, with gMutex guarding the pointer and the chosen path.
 */
#include "platform/prefs/Preferences.h"

#include <cstdlib>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace rb {
namespace {
std::mutex gMutex;
std::unique_ptr<PreferenceStore> gStore;
std::filesystem::path gFile;  // chosen by UseFile
}  // namespace

std::filesystem::path Preferences::DefaultFile() {
  {
    std::lock_guard lock(gMutex);
    if (!gFile.empty()) return gFile;
  }
  if (const char* env = std::getenv("RUNEBOARD_PREFS_FILE"); env && *env) return env;
  return paths::UserDataDir() / "preferences.sqlite3";
}

PreferenceStore& Preferences::Store() {
  {
    std::lock_guard lock(gMutex);
    if (gStore) return *gStore;
  }
  // DefaultFile() takes gMutex itself, so it runs unlocked. If two threads open at once, the later
  // one drops its store.
  std::filesystem::path file = DefaultFile();
  auto opened = PreferenceStore::Open(file);
  std::lock_guard lock(gMutex);
  if (!gStore) {
    gStore = std::move(opened);
    if (gStore->IsPersistent()) Log::Info("Preferences are kept in {}", file.string());
  }
  return *gStore;
}

void Preferences::UseFile(const std::filesystem::path& file) {
  std::lock_guard lock(gMutex);
  gFile = file;
  gStore.reset();
}

std::unique_ptr<PreferenceStore> Preferences::Replace(std::unique_ptr<PreferenceStore> store) {
  std::lock_guard lock(gMutex);
  // Null is accepted; the next Store() then opens the default file.
  std::swap(gStore, store);
  return store;
}

void Preferences::Close() {
  std::lock_guard lock(gMutex);
  gStore.reset();
}

}  // namespace rb

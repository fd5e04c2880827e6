// Preferences: the process-wide preference store (the game's key-value store).
//
//   Preferences::SetInt("CurrentSeason", 3);
//   int season = Preferences::GetInt("CurrentSeason", 0);
//   int season = Preferences::Get(keys::CurrentSeason);     // typed key with its default
//
// The store opens on first use, in DefaultFile():
//   UseFile() (the --prefs-file option) > $RUNEBOARD_PREFS_FILE > <user data folder>/preferences.sqlite3
// where the user data folder follows --user-dir / $RUNEBOARD_USER_DIR / $XDG_DATA_HOME/runeboard /
// ~/.local/share/runeboard (see platform/core/Paths.h). Tests run with RUNEBOARD_USER_DIR set to a
// scratch folder; a test that wants a store of its own uses ScopedPreferenceStore.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace rb {

// A stored key with its type and the value a read gives while it is missing.
struct IntPreference {
  std::string_view key;
  int defaultValue;
};
struct FloatPreference {
  std::string_view key;
  float defaultValue;
};
struct StringPreference {
  std::string_view key;
  std::string_view defaultValue;
};

class Preferences {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }

  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }

  static int Get(const IntPreference& p) { return GetInt(p.key, p.defaultValue); }
  static float Get(const FloatPreference& p) { return GetFloat(p.key, p.defaultValue); }
  static std::string Get(const StringPreference& p) { return GetString(p.key, p.defaultValue); }
  static void Set(const IntPreference& p, int value) { SetInt(p.key, value); }
  static void Set(const FloatPreference& p, float value) { SetFloat(p.key, value); }
  static void Set(const StringPreference& p, std::string_view value) { SetString(p.key, value); }

  // The store in use; opens the default file on first use.
  static PreferenceStore& Store();
  // Where the store opens when nothing else was chosen (see the top of this file).
  static std::filesystem::path DefaultFile();
  // Uses this file from now on (closes the current store; the next access opens the file).
  static void UseFile(const std::filesystem::path& file);
  // Uses this store from now on and returns the previous one (nullptr if none was open).
  static std::unique_ptr<PreferenceStore> Replace(std::unique_ptr<PreferenceStore> store);
  // Closes the store; the next access opens DefaultFile() again.
  static void Close();
};

// Swaps in a store for the life of the scope (an in-memory one unless given), then puts the
// previous one back. For tests and tools.
class ScopedPreferenceStore {
 public:
  ScopedPreferenceStore() : ScopedPreferenceStore(PreferenceStore::InMemory()) {}
  explicit ScopedPreferenceStore(std::unique_ptr<PreferenceStore> store)
      : previous_(Preferences::Replace(std::move(store))) {}
  ~ScopedPreferenceStore() { Preferences::Replace(std::move(previous_)); }
  ScopedPreferenceStore(const ScopedPreferenceStore&) = delete;
  ScopedPreferenceStore& operator=(const ScopedPreferenceStore&) = delete;

 private:
  std::unique_ptr<PreferenceStore> previous_;
};

}  // namespace rb

/*
 * Finds texts by key in tables kept in one process-wide State behind one mutex. A lookup first
 * loads the tables if nothing has been read yet, then tries the current language, then English,
 * and finally gives back the key. The helpers that take a State& expect the caller to hold the
 * mutex. Warnings about missing texts and the LanguageChanged event go out after it is released,
 * so a subscriber can ask for texts without a deadlock.
 */
#include "platform/i18n/Localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// One table per language, each mapping keys to texts; std::less<> lets a string_view be looked up
// without building a string.
struct State {
  std::mutex mutex;
  bool read = false;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables;
  std::string language{Localization::kDefaultLanguage};
  std::set<std::string, std::less<>> reported;  // misses already logged
  std::vector<std::string> problems;            // tables that could not be read, in words
};

// Made on first use and not deleted, so texts can still be asked for while other statics are
// destroyed at exit.
State& S() {
  static State* s = new State();
  return *s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Logs a miss the first time it happens. Call with the lock held; logs after unlocking.
bool FirstTime(State& s, std::string tag) { return s.reported.insert(std::move(tag)).second; }

// Replaces what was read before; call with the lock held. Failures are gathered in problems rather
// than thrown, so one broken file does not cost the others their texts.
void ReadLocked(State& s, const fs::path& folder) {
  s.tables.clear();
  s.reported.clear();
  s.problems.clear();
  s.read = true;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    s.problems.push_back(fmt::format("the localization folder {} cannot be read: {}", folder.string(), ec.message()));
    Log::Error("Cannot read the localization folder {}: {}", folder.string(), ec.message());
  }
  // Directory order is unspecified; sorting makes the outcome repeatable. When two files name the
  // same language their texts merge, and the later file name wins on a shared key.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    try {
      auto doc = nlohmann::json::parse(Application::ReadAllText(file));
      if (!doc.is_object() || !doc.contains("language") || !doc["language"].is_string() || !doc.contains("texts") ||
          !doc["texts"].is_object())
        throw std::runtime_error("a table is an object with a text \"language\" and an object \"texts\"");
      std::string language = doc["language"].get<std::string>();
      auto& table = s.tables[language];
      for (const auto& [key, value] : doc["texts"].items()) {
        if (value.is_string()) {
          table[key] = value.get<std::string>();
        } else {
          Log::Error("{}: the text of \"{}\" is not a string; the key is left out", file.string(), key);
        }
      }
    } catch (const std::exception& e) {
      s.problems.push_back(fmt::format("the localization table {} was not read: {}", file.string(), e.what()));
      Log::Error("The localization table {} was not read: {}", file.string(), e.what());
    }
  }
  if (s.tables.find(s.language) == s.tables.end()) s.language = std::string(Localization::kDefaultLanguage);
  if (s.tables.empty()) {
    if (s.problems.empty()) s.problems.push_back(fmt::format("there are no localization tables in {}", folder.string()));
    Log::Error("No localization tables in {}; texts show their keys", folder.string());
  }
}

void EnsureRead(State& s) {
  if (s.read) return;
  auto data = Application::FindDataPath();
  if (!data) {
    // Marked as read even on failure, so the error is logged once and not on each lookup;
    // ReadTables or Reset start over.
    s.read = true;
    s.problems.push_back("there is no data folder, so no localization tables");
    Log::Error("No data folder, so no localization tables; texts show their keys");
    return;
  }
  ReadLocked(s, *data / "localization");
}

// The text of a key: the current language, then English. nullopt when neither has it.
std::optional<std::string> Lookup(State& s, std::string_view key, bool& fellBack) {
  fellBack = false;
  if (auto t = s.tables.find(s.language); t != s.tables.end()) {
    if (auto it = t->second.find(key); it != t->second.end()) return it->second;
  }
  // Skipped when the current language is English already, since that table has just been searched.
  if (auto t = s.tables.find(Localization::kDefaultLanguage); t != s.tables.end() && s.language != t->first) {
    if (auto it = t->second.find(key); it != t->second.end()) {
      fellBack = true;
      return it->second;
    }
  }
  return std::nullopt;
}

// Finds the text and logs a miss once.
std::string Text(std::string_view key, bool& found) {
  State& s = S();
  std::string language;
  bool fellBack = false, logMissing = false, logFallback = false;
  std::optional<std::string> text;
  {
    std::lock_guard lock(s.mutex);
    EnsureRead(s);
    language = s.language;
    text = Lookup(s, key, fellBack);
    // A missing key is tagged without the language, as English lacks it too. A fallback carries
    // it, as in "fallback|German|Season", so each language reports its own gap once.
    if (!text) logMissing = FirstTime(s, "missing|" + std::string(key));
    if (fellBack) logFallback = FirstTime(s, "fallback|" + language + "|" + std::string(key));
  }
  if (logMissing) Log::Warning("No text for the localization key \"{}\"; the key is shown instead", key);
  if (logFallback) Log::Warning("No {} text for the localization key \"{}\"; the English one is shown", language, key);
  found = text.has_value();
  return text ? *text : std::string(key);
}

}  // namespace

void Localization::ReadTables() {
  fs::path folder = Application::DataPath() / "localization";
  ReadTables(folder);
}

void Localization::ReadTables(const fs::path& folder) {
  std::lock_guard lock(S().mutex);
  ReadLocked(S(), folder);
}

std::vector<std::string> Localization::Languages() {
  std::lock_guard lock(S().mutex);
  EnsureRead(S());
  std::vector<std::string> out;
  for (const auto& [language, table] : S().tables) out.push_back(language);
  return out;
}

std::vector<std::string> Localization::ReadProblems() {
  std::lock_guard lock(S().mutex);
  EnsureRead(S());
  return S().problems;
}

std::string Localization::CurrentLanguage() {
  std::lock_guard lock(S().mutex);
  return S().language;
}

bool Localization::SetLanguage(std::string_view language) {
  std::string chosen;
  {
    std::lock_guard lock(S().mutex);
    State& s = S();
    EnsureRead(s);
    // An exact name is preferred; letter case is ignored only when there is none.
    for (const auto& [name, table] : s.tables)
      if (name == language) chosen = name;
    if (chosen.empty())
      for (const auto& [name, table] : s.tables)
        if (SameNoCase(name, language)) chosen = name;
    // Choosing the language already in use succeeds without raising the event.
    if (!chosen.empty() && chosen == s.language) return true;
    if (!chosen.empty()) s.language = chosen;
  }
  if (chosen.empty()) {
    // CurrentLanguage takes the lock itself, so this has to stay outside the block above; a
    // std::mutex cannot be locked twice by one thread.
    Log::Warning("Unknown language \"{}\"; the language stays {}", language, CurrentLanguage());
    return false;
  }
  LanguageChanged.Raise(chosen);
  return true;
}

std::string Localization::Translate(std::string_view key) {
  bool found = false;
  return Text(key, found);
}

bool Localization::HasKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  EnsureRead(S());
  bool fellBack = false;
  return Lookup(S(), key, fellBack).has_value();
}

std::string Localization::TranslateWith(std::string_view key,
                                        const fmt::dynamic_format_arg_store<fmt::format_context>& args) {
  bool found = false;
  std::string text = Text(key, found);
  // The text is the key itself here, and braces in it must not be read as replacement fields.
  if (!found) return text;
  // A text such as "Saison {1}" given one argument throws; the player then sees it unformatted.
  try {
    return fmt::vformat(text, args);
  } catch (const fmt::format_error& e) {
    bool log;
    {
      std::lock_guard lock(S().mutex);
      log = FirstTime(S(), "format|" + S().language + "|" + std::string(key));
    }
    if (log) Log::Error("The text of the localization key \"{}\" cannot take its arguments ({}): \"{}\"", key, e.what(), text);
    return text;
  }
}

void Localization::Reset() {
  std::lock_guard lock(S().mutex);
  State& s = S();
  s.tables.clear();
  s.reported.clear();
  s.problems.clear();
  // With read false, the next lookup loads the tables from the data folder again.
  s.read = false;
  s.language = std::string(kDefaultLanguage);
}

}  // namespace rb

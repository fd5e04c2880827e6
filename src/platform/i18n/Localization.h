// Localization: the texts shown to the player, by key, in the chosen language.
//
//   Localization::ReadTables();                               // <data>/localization/*.json
//   Localization::SetLanguage("German");                       // raises LanguageChanged
//   label = Localization::Translate("Season", 3);              // "Saison 3"
//   label = Localization::Translate("WinText");
//
// A table is one JSON file per language:
//   { "language": "German", "name": "Deutsch", "texts": { "Season": "Saison {0}", ... } }
// Texts take fmt replacement fields: {0} is the first argument, {1} the second; a literal brace
// is written {{ or }}. Without arguments a text is returned exactly as it stands.
//
// A key missing from the current language falls back to English; a key found nowhere shows the
// key itself. Each such miss, and each text that cannot take its arguments, is logged once.
// The tables are read on first use if ReadTables was not called. Main thread only (it locks,
// but LanguageChanged is raised on the calling thread).
#pragma once

#include <fmt/args.h>
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace rb {

class Localization {
 public:
  static constexpr std::string_view kDefaultLanguage = "English";

  // Reads every table of the data folder's "localization" folder, or of `folder`. The language
  // stays if the new tables have it, otherwise it becomes English.
  static void ReadTables();
  static void ReadTables(const std::filesystem::path& folder);

  // The languages of the tables read, in name order.
  static std::vector<std::string> Languages();
  // What kept tables of the folder from being read (a broken file, an unreadable folder, no
  // table at all), one line each; empty when every table was read.
  static std::vector<std::string> ReadProblems();
  static std::string CurrentLanguage();
  // Changes the language (exact name, or the same name in other letter case). Raises
  // LanguageChanged with the new language when it changes. An unknown language is logged and
  // refused (returns false); the language stays.
  static bool SetLanguage(std::string_view language);

  static std::string Translate(std::string_view key);
  template <class... Args>
    requires(sizeof...(Args) > 0)
  static std::string Translate(std::string_view key, const Args&... args) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    (store.push_back(args), ...);
    return TranslateWith(key, store);
  }
  // Whether the current language or English has a text for the key.
  static bool HasKey(std::string_view key);

  // Raised with the new language after every change.
  static inline Event<std::string> LanguageChanged;

  // Forgets the tables and the language (back to English, tables unread). For tests.
  static void Reset();

 private:
  static std::string TranslateWith(std::string_view key, const fmt::dynamic_format_arg_store<fmt::format_context>& args);
};

}  // namespace rb

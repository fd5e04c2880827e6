// A localization table: read or refused with a log line, and every text it gives can be shown,
// with or without arguments, in every language it names.
#include "FuzzSupport.h"
#include "platform/i18n/Localization.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rb;
  fuzz::Quiet();
  const auto file = fuzz::WriteInput("localization/table.json", data, size);
  Localization::ReadTables(file.parent_path());
  std::vector<std::string> keys = {"Game.Start", ""};
  try {
    auto doc = nlohmann::json::parse(fuzz::Text(data, size));
    if (doc.is_object() && doc.contains("texts") && doc["texts"].is_object())
      for (const auto& [key, value] : doc["texts"].items()) keys.push_back(key);
  } catch (const nlohmann::json::exception&) {
  }
  for (const std::string& language : Localization::Languages()) {
    Localization::SetLanguage(language);
    for (const std::string& key : keys) {
      Localization::Translate(key);
      Localization::Translate(key, 7, "Ada");
    }
  }
  Localization::Reset();
  return 0;
}

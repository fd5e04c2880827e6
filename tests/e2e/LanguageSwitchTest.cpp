// A change of language in the options reaches every text a screen has already built: the
// buttons, the questions still hidden, the titles. A text built once from a translation would
// stay in the old language until the screen is opened again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

#include "e2e/PlayWorldWithEngine.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Graphic.h"

namespace rb::testing {
namespace {

std::map<std::string, std::string> Table(const std::string& language) {
  std::ifstream in(DataDir() / "localization" / (language + ".json"));
  nlohmann::json j = nlohmann::json::parse(in);
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : j["texts"].items())
    if (value.is_string()) texts[key] = value.get<std::string>();
  return texts;
}

class LanguageSwitch : public PlayWorldWithEngine {
 public:
  // Every text of the scene (shown or not) that reads as an English translation, with the German
  // texts it may become; texts English and German share are left out.
  std::map<Text*, std::set<std::string>> EnglishTexts() {
    const auto english = Table("English"), german = Table("German");
    std::map<std::string, std::set<std::string>> germanFor;
    for (const auto& [key, text] : english)
      if (auto g = german.find(key); g != german.end() && g->second != text) germanFor[text].insert(g->second);
    std::map<Text*, std::set<std::string>> found;
    for (Text* t : FindObjectsOfType<Text>(true))
      if (auto it = germanFor.find(t->text); it != germanFor.end()) found[t] = it->second;
    return found;
  }

  void ExpectEveryTextFollows(const std::string& scene) {
    auto texts = EnglishTexts();
    ASSERT_GT(texts.size(), 3u) << scene << " shows no English texts to follow";
    Localization::SetLanguage("German");
    driver.Step();
    for (auto& [text, germanTexts] : texts)
      EXPECT_TRUE(germanTexts.count(text->text)) << scene << " / " << text->gameObject()->name() << " still reads \""
                                                 << text->text << "\"";
  }
};

TEST_F(LanguageSwitch, EveryTextOfAnOpenScreenFollowsTheLanguage) {
  driver.runtime().LoadSceneNow("MainMenu");
  driver.RunFor(0.5);
  ExpectEveryTextFollows("MainMenu");

  Localization::SetLanguage("English");
  Open(PlaySetup{});
  ExpectEveryTextFollows("PlayScene");

  // The people's dialogues, the travel question and the tutorial's video screen wait hidden.
  Localization::SetLanguage("English");
  driver.runtime().LoadSceneNow("Overworld");
  driver.RunFor(0.5);
  ExpectEveryTextFollows("Overworld");
}

}  // namespace
}  // namespace rb::testing

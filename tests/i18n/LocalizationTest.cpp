// Localization: the shipped tables, language changes, arguments, misses and bad tables.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Checks how texts are looked up and how broken tables are handled, with the shipped tables and
// with small ones written to a scratch folder. Localization is static, so the fixture resets it
// around each test, and a test then reads tables, picks a language and translates. Log captures
// prove that a problem is reported once and not at each lookup. A capture must be open before the
// call that is expected to log.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { Localization::Reset(); }
  void TearDown() override {
    // Listeners may hold references to a test's local variables, so they must be gone before
    // another test changes the language.
    Localization::LanguageChanged.Clear();
    Localization::Reset();
  }

  // Writes each name and text pair as one file and returns the folder. Each stream is a temporary
  // that closes at the end of its statement, so the files are complete before they are read. Tests
  // that call this twice rely on the second folder not containing the files of the first.
  fs::path Tables(std::initializer_list<std::pair<const char*, const char*>> files) {
    fs::path dir = testing::MakeScratchDir("tables");
    for (auto [name, json] : files) std::ofstream(dir / name) << json;
    return dir;
  }
};

TEST_F(LocalizationTest, ShippedTablesTranslateTheGamesKeysInBothLanguages) {
  Localization::ReadTables(testing::DataDir() / "localization");
  EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "German"}));
  EXPECT_TRUE(Localization::ReadProblems().empty());
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  struct Row {
    const char* key;
    const char* english;
    const char* german;
  };
  const Row rows[] = {
      {"Difficulty", "Difficulty: 40", "Schwierigkeit: 40"},
      {"Season", "Season 40", "Saison 40"},
      {"Version", "Version 40", "Version 40"},
  };
  // Opened before the loop so that a missing key in either language leaves a line here and fails
  // the final check.
  ScopedLogCapture capture(LogLevel::Warning);
  for (const Row& r : rows) {
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Translate(r.key, 40), r.english);
    Localization::SetLanguage("German");
    EXPECT_EQ(Localization::Translate(r.key, 40), r.german);
  }
  Localization::SetLanguage("German");
  EXPECT_EQ(Localization::Translate("WinText"), "Sieg!");
  EXPECT_EQ(Localization::Translate("Version", "0.1.0"), "Version 0.1.0");
  Localization::SetLanguage("English");
  // A miss returns the key itself, so being different from the key is enough to prove that a text
  // exists.
  EXPECT_NE(Localization::Translate("LooseText"), "LooseText");
  EXPECT_TRUE(capture.Lines().empty()) << "every game key has a text in both languages";
}

TEST_F(LocalizationTest, LanguageChangesAreAnnouncedOnceAndUnknownLanguagesRefused) {
  Localization::ReadTables(testing::DataDir() / "localization");
  std::vector<std::string> heard;
  Localization::LanguageChanged.Add(this, [&heard](std::string language) { heard.push_back(language); });

  EXPECT_TRUE(Localization::SetLanguage("German"));
  EXPECT_TRUE(Localization::SetLanguage("German"));  // no change, no announcement
  ScopedLogCapture capture;
  EXPECT_FALSE(Localization::SetLanguage("Klingon"));
  EXPECT_EQ(capture.Count("Klingon", LogLevel::Warning), 1);
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_TRUE(Localization::SetLanguage("english")) << "letter case does not matter";
  // Five calls leave two entries: the repeated German and the refused Klingon add nothing.
  // "english" is announced with the table's own spelling.
  EXPECT_EQ(heard, (std::vector<std::string>{"German", "English"}));
}

TEST_F(LocalizationTest, MissesShowTheKeyOrEnglishAndAreLoggedOnce) {
  Localization::ReadTables(Tables({
      {"en.json", R"({"language":"English","texts":{"Greeting":"Hello {0}","OnlyEnglish":"Only here"}})"},
      {"de.json", R"({"language":"German","texts":{"Greeting":"Hallo {0}"}})"},
  }));
  Localization::SetLanguage("German");
  ScopedLogCapture capture;
  // Three rounds make six lookups of NoSuchKey and three of OnlyEnglish, yet each key may be
  // logged only once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Localization::Translate("NoSuchKey"), "NoSuchKey");
    EXPECT_EQ(Localization::Translate("NoSuchKey", 5), "NoSuchKey") << "arguments do not break a miss";
    EXPECT_EQ(Localization::Translate("OnlyEnglish"), "Only here");
    EXPECT_EQ(Localization::Translate("Greeting", "Edelgart"), "Hallo Edelgart");
  }
  EXPECT_EQ(capture.Count("\"NoSuchKey\"", LogLevel::Warning), 1);
  EXPECT_EQ(capture.Count("\"OnlyEnglish\"", LogLevel::Warning), 1);
  EXPECT_FALSE(Localization::HasKey("NoSuchKey"));
  // The current language is German, so a key found only in the English table still counts as
  // present.
  EXPECT_TRUE(Localization::HasKey("OnlyEnglish"));
}

TEST_F(LocalizationTest, ArgumentsFollowTheirNumbersAndBadTextsStayReadable) {
  // Placeholders go by number, not by position: with "a" and 2, "{1} before {0}" gives "2 before
  // a". Doubled braces become single ones when arguments are filled in.
  Localization::ReadTables(Tables({{"en.json", R"({"language":"English","texts":{
      "Two":"{1} before {0}", "Braces":"{{literal}} {0}", "Broken":"Needs {1}", "Raw":"{0} stays"}})"}}));
  ScopedLogCapture capture;
  EXPECT_EQ(Localization::Translate("Two", "a", 2), "2 before a");
  EXPECT_EQ(Localization::Translate("Braces", 1.5), "{literal} 1.5");
  EXPECT_EQ(Localization::Translate("Raw"), "{0} stays") << "without arguments the text is as it stands";
  // One argument fills only {0}, so {1} has no value. The text comes back unformatted, and the
  // second call adds no second error.
  EXPECT_EQ(Localization::Translate("Broken", 1), "Needs {1}");
  EXPECT_EQ(Localization::Translate("Broken", 1), "Needs {1}");
  EXPECT_EQ(capture.Count("\"Broken\"", LogLevel::Error), 1);
}

TEST_F(LocalizationTest, BadTablesAreSkippedAndTheRestRead) {
  ScopedLogCapture capture;
  // The first table is good except for one entry that is not a string, the second is cut off in
  // the middle of its JSON, and the third names no language. The text file is not a table and
  // causes no error.
  Localization::ReadTables(Tables({
      {"a.json", R"({"language":"English","texts":{"Ok":"fine","Number":5}})"},
      {"b.json", R"({"language":"German","texts":)"},
      {"c.json", R"({"texts":{}})"},
      {"notes.txt", "ignored"},
  }));
  EXPECT_EQ(Localization::Languages(), std::vector<std::string>{"English"});
  EXPECT_EQ(Localization::Translate("Ok"), "fine");
  // Only the bad entry is dropped, so its key behaves like any miss while "Ok" from the same table
  // still works. It is logged but does not count among the two read problems.
  EXPECT_EQ(Localization::Translate("Number"), "Number");
  EXPECT_EQ(capture.Count("b.json", LogLevel::Error), 1);
  EXPECT_EQ(capture.Count("c.json", LogLevel::Error), 1);
  EXPECT_EQ(capture.Count("\"Number\" is not a string", LogLevel::Error), 1);
  // The game refuses to start on them: every broken table is named, once.
  std::vector<std::string> problems = Localization::ReadProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("b.json"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("c.json"), std::string::npos) << problems[1];
  Localization::ReadTables(Tables({{"a.json", R"({"language":"English","texts":{}})"}}));
  EXPECT_TRUE(Localization::ReadProblems().empty()) << "a good reading forgets the old problems";
  Localization::ReadTables(Tables({{"notes.txt", "ignored"}}));
  EXPECT_EQ(Localization::ReadProblems().size(), 1u) << "no table at all";
}

TEST_F(LocalizationTest, ReReadingKeepsTheLanguageOnlyIfItIsStillThere) {
  Localization::ReadTables(testing::DataDir() / "localization");
  Localization::SetLanguage("German");
  Localization::ReadTables(testing::DataDir() / "localization");
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  // German is gone from this folder, so the language falls back to English instead of naming a
  // table that no longer exists.
  Localization::ReadTables(Tables({{"en.json", R"({"language":"English","texts":{}})"}}));
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, TablesAreReadFromTheDataFolderOnFirstUse) {
  // SetUp has just reset everything and no table is read here, so this lookup itself has to
  // trigger the reading.
  EXPECT_EQ(Localization::Translate("Season", 2), "Season 2");  // RUNEBOARD_DATA_DIR points at data/
  EXPECT_TRUE(Localization::SetLanguage("German"));
}

}  // namespace
}  // namespace rb

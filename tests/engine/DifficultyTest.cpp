// The computer's names and pictures per level, the difficulty panel, the tutorial guard and
// the rating table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/DifficultyScript.h"
#include "engine/EngineRatings.h"
#include "engine/OpponentNames.h"
#include "match/MatchWorld.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "settings/PreferenceKeys.h"
#include "support/TestSupport.h"

namespace rb::testing {
namespace {

// Levels run from 0 to 100, so there are 101 entries, and three repeated names leave 98 distinct
// ones. The checks pin both ends, the neighbours just outside, which give an empty name instead of
// failing, and names whose trailing space must survive any tidying of the list.
TEST(OpponentNames, OneNamePerLevelWithTheDoublesAndTrailingSpacesKept) {
  EXPECT_EQ(OpponentNames::NameAt(0), "Aimon");
  EXPECT_EQ(OpponentNames::NameAt(100), "Gunter");
  EXPECT_EQ(OpponentNames::NameAt(26), "Bethsaida ");
  EXPECT_EQ(OpponentNames::NameAt(43), "Cairistiona ");
  EXPECT_EQ(OpponentNames::NameAt(20), OpponentNames::NameAt(21));
  EXPECT_EQ(OpponentNames::NameAt(80), "Kai");
  EXPECT_EQ(OpponentNames::NameAt(81), "Kai");
  EXPECT_EQ(OpponentNames::NameAt(-1), "");
  EXPECT_EQ(OpponentNames::NameAt(101), "");
  // The range is built from two calls to All(), so both must refer to the same sequence, and its
  // characters must outlive the set, which stores only views.
  std::set<std::string_view> distinct(OpponentNames::All().begin(), OpponentNames::All().end());
  EXPECT_EQ(distinct.size(), 98u) << "three names come twice";
}

// A band's upper level still belongs to the lower picture. The cases agree with the level times
// the picture count over 100, rounded up, minus one, and never below 0 while there is a picture:
// level 11 of ten pictures gives 1.1, rounded up to 2, so index 1. With no pictures the answer is
// -1, which must not be used as an index.
TEST(OpponentNames, PicturesSpreadEvenlyOverTheLevels) {
  struct Case {
    int pictures, level, index;
  };
  const Case cases[] = {{10, 0, 0}, {10, 10, 0}, {10, 11, 1}, {10, 20, 1}, {10, 21, 2}, {10, 99, 9}, {10, 100, 9},
                        {5, 20, 0},  {5, 21, 1},  {5, 100, 4}, {1, 100, 0}, {0, 50, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(OpponentNames::PictureIndex(c.pictures, c.level), c.index) << c.pictures << " pictures, level " << c.level;
}

// Creates missing parent folders and replaces an earlier file of the same name. The stream is a
// temporary that closes at the end of its statement, so the text is flushed before the caller
// reads the path.
std::filesystem::path WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
  return file;
}

// Both ends of a band are inclusive: level 9 still reads 850 and level 10 already 2400. Together
// the bands cover 0 to 100 without a gap.
constexpr const char* kTable = R"({"method": "matches against UCI_Elo levels",
  "bands": [{"from": 0, "to": 9, "elo": 850, "error": 150, "games": 40},
            {"from": 10, "to": 100, "elo": 2400, "error": 90, "games": 60}]})";

TEST(EngineRatings, ReadsBandsAndSaysNothingWithoutAUsableTable) {
  auto dir = MakeScratchDir("ratings");
  auto table = EngineRatings::FromFile(WriteFile(dir / "ratings.json", kTable));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->method, "matches against UCI_Elo levels");
  ASSERT_EQ(table->bands.size(), 2u);
  EXPECT_EQ(table->bands[0].error, 150);
  EXPECT_EQ(table->bands[1].games, 60);
  EXPECT_EQ(table->RatingText(0), "≈ 850");
  EXPECT_EQ(table->RatingText(9), "≈ 850");
  EXPECT_EQ(table->RatingText(10), "≈ 2400");

  // This table has no method, error or games and still loads, so only the range and the rating are
  // needed for a band.
  auto gap = EngineRatings::FromFile(WriteFile(dir / "gap.json", R"({"bands": [{"from": 0, "to": 9, "elo": 850}]})"));
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->RatingText(50), "") << "a level outside every band has no estimate";

  EXPECT_FALSE(EngineRatings::FromFile(dir / "missing.json"));
  // Three ways to be unusable: text that is not JSON, a band without its end and rating, and a
  // band whose start lies above its end. Each rejects the whole table.
  for (const char* bad : {"{not json", R"({"bands": [{"from": 0}]})", R"({"bands": [{"from": 9, "to": 0, "elo": 1}]})"}) {
    // A new capture per table ties the single expected error to that table.
    ScopedLogCapture log;
    EXPECT_FALSE(EngineRatings::FromFile(WriteFile(dir / "bad.json", bad))) << bad;
    EXPECT_EQ(log.Count("cannot be read", LogLevel::Error), 1) << bad;
  }
}

class DifficultyPanel : public MatchWorld {
 public:
  void SetUp() override {
    MatchWorld::SetUp();
    Localization::ReadTables(DataDir() / "localization");
    Localization::SetLanguage("English");
    // Ten separate sprites, so comparing pointers shows exactly which picture was chosen.
    for (int i = 0; i < 10; ++i) pictures.push_back(std::make_shared<Sprite>());
  }
  // The rating file is set on the class, not on a panel, so a test's choice would otherwise reach
  // the next test.
  void TearDown() override { EngineRatings::UseFile({}); }

  // Builds the panel with blank labels, so any text seen later was written by the script. The
  // slider is not handed over, because the script has to find it itself. Tests set the stored
  // level and rating file before calling this.
  DifficultyScript* Build() {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    RectTransform* panel = ui::MakeElement(canvas->transform(), "Difficulty", {400, 200}, {0, 0});
    slider = ui::MakeSlider(panel->transform(), "Slider", 0, 100, true, {300, 30}, {0, 0});
    name = ui::MakeText(panel->transform(), "Name", "", 20, {200, 30}, {0, 40});
    number = ui::MakeText(panel->transform(), "Number", "", 20, {200, 30}, {0, 70});
    rating = ui::MakeText(panel->transform(), "Rating", "", 20, {200, 30}, {0, 100});
    image = ui::MakeImage(panel->transform(), "Picture", nullptr, {64, 64}, {0, -60});
    auto* script = panel->gameObject()->AddComponent<DifficultyScript>([&](DifficultyScript& d) {
      d.NameAI = name;
      d.DifficultyNumber = number;
      d.DifficultyImage = image;
      d.DifficultySprites = pictures;
      d.DifficultyRating = rating;
    });
    driver.Step();
    return script;
  }

  std::vector<std::shared_ptr<Sprite>> pictures;
  // Plain pointers to elements of the built canvas; they are null until Build() has run.
  Slider* slider = nullptr;
  Text *name = nullptr, *number = nullptr, *rating = nullptr;
  Image* image = nullptr;
};

TEST_F(DifficultyPanel, ShowsTheStoredLevelAndFollowsSliderAndStore) {
  PlayerOptions::SetDifficulty(57);
  // The scratch folder is made but no file is written into it, so the path names a missing table.
  EngineRatings::UseFile(MakeScratchDir("no-ratings") / "ratings.json");
  DifficultyScript* panel = Build();
  EXPECT_EQ(panel->FoundSlider(), slider) << "found among the panel's children";
  EXPECT_EQ(slider->Value(), 57);
  EXPECT_EQ(number->text, "Difficulty: 57");
  EXPECT_EQ(name->text, OpponentNames::NameAt(57));
  // Level 57 with ten pictures: 5.7 rounds up to 6, minus one gives index 5.
  EXPECT_EQ(image->GetSprite(), pictures[5]);
  EXPECT_EQ(rating->text, "") << "without a rating table nothing is shown";

  slider->SetValue(100);  // as the player drags it
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);
  EXPECT_EQ(name->text, "Gunter");
  EXPECT_EQ(number->text, "Difficulty: 100");
  EXPECT_EQ(image->GetSprite(), pictures[9]);

  // The opposite direction: the store changes and the panel must move its own slider, label and
  // picture.
  PlayerOptions::SetDifficulty(0);  // another screen changes it
  EXPECT_EQ(slider->Value(), 0);
  EXPECT_EQ(name->text, "Aimon");
  EXPECT_EQ(image->GetSprite(), pictures[0]);

  panel->gameObject()->SetActive(false);
  slider->SetValue(30);
  EXPECT_EQ(PlayerOptions::Difficulty(), 0) << "a disabled panel does not listen to its slider";
}

TEST_F(DifficultyPanel, ShowsTheRatingEstimateWhenTheTableExists) {
  EngineRatings::UseFile(WriteFile(MakeScratchDir("ratings-data") / "ratings.json", kTable));
  PlayerOptions::SetDifficulty(5);
  Build();
  EXPECT_EQ(rating->text, "≈ 850");
  slider->SetValue(60);
  EXPECT_EQ(rating->text, "≈ 2400");
}

TEST_F(DifficultyPanel, TheTutorialIsPlayedAtLevelZeroAndTheLevelComesBack) {
  PlayerOptions::SetDifficulty(57);
  GameObject* tutorial = GameObject::Create("Tutorial");
  // Inactive while the component is added, so that the guard takes effect at the later activation,
  // after the level of 57 is in place.
  tutorial->SetActive(false);
  tutorial->AddComponent<TutorialDifficultyController>();
  tutorial->SetActive(true);
  EXPECT_EQ(PlayerOptions::Difficulty(), 0);
  EXPECT_EQ(Preferences::Get(keys::KeptDifficultyTutorial), 57) << "kept in the store, for a game that dies now";
  tutorial->SetActive(false);
  EXPECT_EQ(PlayerOptions::Difficulty(), 57);
  EXPECT_EQ(Preferences::Get(keys::Difficulty), 57) << "stored, not only in memory";
  // The kept copy must go once it is restored, since it would become stale as soon as the player
  // picks another level.
  EXPECT_FALSE(Preferences::HasKey(keys::KeptDifficultyTutorial.key));
}

}  // namespace
}  // namespace rb::testing

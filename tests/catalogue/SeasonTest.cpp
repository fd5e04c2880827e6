// The season button: when it is usable, and what pressing it stores and announces.
#include <gtest/gtest.h>

#include "platform/core/FrameDriver.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Preferences.h"
#include "positions/catalogue/RemotePuzzleService.h"
#include "positions/catalogue/WorldPuzzleManager.h"

namespace rb {
namespace {

class SeasonTest : public ::testing::Test {
 protected:
  // UsedSeasonChanged is static and outlives the fixture. Without this, the lambda that captures
  // the local `heard` would stay subscribed after its test has ended.
  void TearDown() override { RemotePuzzleService::UsedSeasonChanged.Clear(); }

  // The button goes in through the initializer, so the manager already has it when its own
  // lifecycle calls begin. Each call makes a new button and repoints `button_`.
  WorldPuzzleManager* MakeManager() {
    button_ = GameObject::Create("season button")->AddComponent<Button>();
    return GameObject::Create("overworld")->AddComponent<WorldPuzzleManager>(
        [this](WorldPuzzleManager& m) { m._button = button_; });
  }

  ScopedPreferenceStore store_;
  FrameDriver driver_;
  Button* button_ = nullptr;
};

TEST_F(SeasonTest, TheButtonIsUsableOnlyWhileTheUsedSeasonIsBehind) {
  struct Case {
    int used, current;
    bool usable;
  };
  // {3, 1} shows that a mere difference is not enough, and {1, 4} that the gap may be more than
  // one.
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {2, 2, false}, {3, 1, false}, {1, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "used " << c.used << ", current " << c.current);
    Preferences::SetInt("UsedSeason", c.used);
    Preferences::SetInt("CurrentSeason", c.current);
    MakeManager();
    // Starts from the opposite of the expected state, so the check passes only if Start really
    // sets it.
    button_->SetInteractable(!c.usable);
    driver_.Step();  // Start checks the seasons
    EXPECT_EQ(button_->Interactable(), c.usable);
  }
}

TEST_F(SeasonTest, ChangingTheSeasonStoresTheNextOneAndAnnouncesIt) {
  std::vector<int> heard;
  RemotePuzzleService::UsedSeasonChanged.Add(this, [&](int season) {
    heard.push_back(season);
    EXPECT_EQ(Preferences::GetInt("CurrentSeason", -1), season) << "stored before the announcement";
  });
  Preferences::SetInt("CurrentSeason", 2);
  WorldPuzzleManager* manager = MakeManager();
  driver_.Step();
  manager->ChangeSeason();
  button_->SetInteractable(true);
  button_->Click();  // the button is bound to ChangeSeason
  // From a stored 2, the direct call gives 3 and the click gives 4.
  EXPECT_EQ(heard, (std::vector<int>{3, 4}));
  EXPECT_EQ(Preferences::GetInt("CurrentSeason", -1), 4);
  EXPECT_EQ(Preferences::GetInt("UsedSeason", -1), -1) << "nothing writes UsedSeason";

  // Destruction waits for the end of the frame, so the Step must come before the click.
  Destroy(manager->gameObject());
  driver_.Step();
  button_->Click();
  EXPECT_EQ(heard.size(), 2u) << "a destroyed manager leaves the button alone";
}

}  // namespace
}  // namespace rb

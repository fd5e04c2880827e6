// The player's own level, kept aside while the engine plays a puzzle at 100 or the tutorial at 0,
// must survive a game that dies before giving it back: it waits in the store, and the next start
// gives it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/Preferences.h"
#include "settings/KeptDifficulty.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

class KeptDifficultyTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerOptions::ResetForNewProcess(); }
  void TearDown() override { PlayerOptions::ResetForNewProcess(); }
  ScopedPreferenceStore store_;
};

TEST_F(KeptDifficultyTest, KeepsThePlayersLevelOnceAndGivesItBackOnce) {
  PlayerOptions::SetDifficulty(37);
  KeptDifficulty::PlayAt(keys::KeptDifficultyPuzzle, 100);
  EXPECT_EQ(PlayerOptions::Difficulty(), 100);
  KeptDifficulty::PlayAt(keys::KeptDifficultyPuzzle, 100);  // the next puzzle while one is on
  EXPECT_EQ(Preferences::Get(keys::KeptDifficultyPuzzle), 37) << "the player's level, not the puzzle's";
  KeptDifficulty::GiveBack(keys::KeptDifficultyPuzzle);
  EXPECT_EQ(PlayerOptions::Difficulty(), 37);
  EXPECT_FALSE(KeptDifficulty::IsKeeping(keys::KeptDifficultyPuzzle));
  PlayerOptions::SetDifficulty(55);
  KeptDifficulty::GiveBack(keys::KeptDifficultyPuzzle);
  EXPECT_EQ(PlayerOptions::Difficulty(), 55) << "nothing kept: a level chosen since stays";
}

// Each case plays the borrowed levels in order in one run, which then dies (the store is closed
// without giving anything back); the next run starts on the same file.
TEST(KeptDifficultyAfterACrash, TheNextStartGivesThePlayersOwnLevelBack) {
  struct Case {
    std::string name;
    std::vector<std::pair<IntPreference, int>> borrowed;
  };
  const std::vector<Case> cases = {
      {"during a puzzle", {{keys::KeptDifficultyPuzzle, 100}}},
      {"in the tutorial", {{keys::KeptDifficultyTutorial, 0}}},
      {"a puzzle inside the tutorial", {{keys::KeptDifficultyTutorial, 0}, {keys::KeptDifficultyPuzzle, 100}}},
      {"nothing borrowed", {}},
  };
  const auto folder = testing::MakeScratchDir("kept-difficulty");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / (std::to_string(&c - cases.data()) + ".sqlite3");
    {
      ScopedPreferenceStore firstRun(PreferenceStore::Open(file));
      PlayerOptions::ResetForNewProcess();
      PlayerOptions::SetDifficulty(37);
      for (const auto& [slot, level] : c.borrowed) KeptDifficulty::PlayAt(slot, level);
    }
    ScopedPreferenceStore nextRun(PreferenceStore::Open(file));
    PlayerOptions::ResetForNewProcess();
    PlayerOptions::InitOptions();
    KeptDifficulty::GiveBackAfterUnfinishedRun();
    EXPECT_EQ(PlayerOptions::Difficulty(), 37);
    EXPECT_FALSE(KeptDifficulty::IsKeeping(keys::KeptDifficultyPuzzle));
    EXPECT_FALSE(KeptDifficulty::IsKeeping(keys::KeptDifficultyTutorial));
  }
  PlayerOptions::ResetForNewProcess();
}

}  // namespace
}  // namespace rb

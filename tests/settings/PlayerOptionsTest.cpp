// PlayerOptions: first and later starts, names, store-backed values and their events, the key table.
#include <gtest/gtest.h>

#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Counts the raises of every change event.
struct EventCounts {
  int gameMode = 0, map = 0, music = 0, musicMuted = 0, fx = 0, fxMuted = 0, difficulty = 0;
  std::vector<float> musicHeard, fxHeard;  // the memory value each raise saw
  // The handlers capture this, so an instance has to stay alive and in place while PlayerOptions
  // can still raise these events. Tests create it just before the step they measure, which keeps
  // earlier raises out of the counts.
  EventCounts() {
    PlayerOptions::GameModesOverworldChanged.Add(this, [this] { ++gameMode; });
    PlayerOptions::ChosenMapChanged.Add(this, [this] { ++map; });
    // Reads the volume back inside the raise, so musicHeard shows both how often the event fired
    // and whether memory already held the new value at that moment. The sound effects handler does
    // the same.
    PlayerOptions::MusicVolumeChanged.Add(this, [this] {
      ++music;
      musicHeard.push_back(PlayerOptions::MusicVolume());
    });
    PlayerOptions::MusicMutedChanged.Add(this, [this] { ++musicMuted; });
    PlayerOptions::SoundFXVolumeChanged.Add(this, [this] {
      ++fx;
      fxHeard.push_back(PlayerOptions::SoundFXVolume());
    });
    PlayerOptions::SoundFXMutedChanged.Add(this, [this] { ++fxMuted; });
    PlayerOptions::DifficultyChanged.Add(this, [this] { ++difficulty; });
  }
};

// PlayerOptions keeps its state in static members shared by the whole test binary, so it is reset
// on both sides of each test. The store_ member is built before SetUp and destroyed after
// TearDown, so both resets run while it exists.
class PlayerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerOptions::ResetForNewProcess(); }
  void TearDown() override { PlayerOptions::ResetForNewProcess(); }
  ScopedPreferenceStore store_;
};

// An empty store has no FirstStart, which makes InitOptions take the first-start path: it
// announces the stored volume, then sets and announces the initial one.
TEST_F(PlayerOptionsTest, TheFirstStartSetsAndStoresTheInitialVolumesAnnouncingEachTwice) {
  // 0.3 in memory differs from the 0.2 expected after InitOptions, so the later check cannot pass
  // on a value that was simply left alone.
  EXPECT_EQ(PlayerOptions::MusicVolume(), 0.3f) << "the memory value before InitOptions";
  EXPECT_EQ(PlayerOptions::SoundFXVolume(), 0.0f);
  EventCounts counts;
  PlayerOptions::InitOptions();
  EXPECT_EQ(PlayerOptions::MusicVolume(), 0.2f);
  EXPECT_EQ(PlayerOptions::SoundFXVolume(), 0.3f);
  // The fallback -1 is no volume the test expects, so a key that was never written fails here
  // instead of matching by chance.
  EXPECT_EQ(Preferences::GetFloat("MusicVolume", -1), 0.2f);
  EXPECT_EQ(Preferences::GetFloat("SoundFXVolume", -1), 0.3f);
  EXPECT_EQ(Preferences::GetInt("FirstStart", 0), 1);
  // Comparing the whole vector checks the number of raises, their order and the value seen by each
  // in one step.
  EXPECT_EQ(counts.musicHeard, (std::vector<float>{0.0f, 0.2f})) << "once for the stored 0.0, once for the new value";
  EXPECT_EQ(counts.fxHeard, (std::vector<float>{0.0f, 0.3f}));
}

// Seeds the store as an earlier run would have left it. With FirstStart at 1 the initial volumes
// 0.2 and 0.3 must not come back: a missing volume reads as the key's default 0.0.
TEST_F(PlayerOptionsTest, LaterStartsRestoreTheStoredVolumes) {
  struct Case {
    const char* name;
    bool musicStored, fxStored;
    float expectedMusic, expectedFx;
  };
  const Case cases[] = {
      {"both stored", true, true, 0.7f, 0.45f},
      {"music missing", false, true, 0.0f, 0.45f},
      {"nothing but FirstStart", false, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A store per case: the 0.7 written for "both stored" must not be found by "music missing",
    // which expects 0.0.
    ScopedPreferenceStore run;
    PlayerOptions::ResetForNewProcess();
    // Has to be in the store before InitOptions runs, since it decides between the first-start
    // path and this one.
    Preferences::SetInt("FirstStart", 1);
    if (c.musicStored) Preferences::SetFloat("MusicVolume", 0.7f);
    if (c.fxStored) Preferences::SetFloat("SoundFXVolume", 0.45f);
    EventCounts counts;
    PlayerOptions::InitOptions();
    EXPECT_EQ(PlayerOptions::MusicVolume(), c.expectedMusic);
    EXPECT_EQ(PlayerOptions::SoundFXVolume(), c.expectedFx);
    // In the cases with no stored music volume this expects 0.0 and not the fallback -1, which
    // proves that InitOptions wrote the default into the store.
    EXPECT_EQ(Preferences::GetFloat("MusicVolume", -1), c.expectedMusic) << "written back through the setter";
    // One raise per volume here, against two on a first start, because no initial value follows
    // the stored one.
    EXPECT_EQ(counts.music, 1);
    EXPECT_EQ(counts.fx, 1);
    EXPECT_EQ(Preferences::GetInt("FirstStart", 0), 1);
  }
}

TEST_F(PlayerOptionsTest, NamesComeFromMemoryThenTheStoreThenTheFallback) {
  struct Case {
    const char* stored1;
    const char* stored2;
    const char* expected1;
    const char* expected2;
  };
  // nullptr leaves the key out of the store altogether. The mixed rows show that each player falls
  // back alone: a stored "Ada" stays while player two becomes "Giselbert".
  const Case cases[] = {
      {nullptr, nullptr, "Edelgart", "Giselbert"},
      {"Ada", "Bert", "Ada", "Bert"},
      {"", "Bert", "Edelgart", "Bert"},
      {"Ada", nullptr, "Ada", "Giselbert"},
  };
  for (const Case& c : cases) {
    ScopedPreferenceStore run;
    PlayerOptions::ResetForNewProcess();
    if (c.stored1) Preferences::SetString("LastName_P1", c.stored1);
    if (c.stored2) Preferences::SetString("LastName_P2", c.stored2);
    EXPECT_EQ(PlayerOptions::NameP1(), c.expected1);
    EXPECT_EQ(PlayerOptions::NameP2(), c.expected2);
  }
  // Memory comes first in the lookup, so the name set here wins at once, although it is never
  // written to the store.
  PlayerOptions::SetNameP1("Kunigunde");
  EXPECT_EQ(PlayerOptions::NameP1(), "Kunigunde");
  EXPECT_FALSE(Preferences::HasKey("LastName_P1")) << "setting a name does not store it";
}

TEST_F(PlayerOptionsTest, DifficultyIsReadFromTheStoreAndEveryWriteIsAnnounced) {
  EventCounts counts;
  EXPECT_EQ(PlayerOptions::Difficulty(), 0);
  PlayerOptions::SetDifficulty(40);
  // The setter does not compare with the old value, so a listener must cope with being told about
  // a difficulty that has not changed.
  PlayerOptions::SetDifficulty(40);
  EXPECT_EQ(counts.difficulty, 2) << "the same value again still raises";
  EXPECT_EQ(Preferences::GetInt("Difficulty", -1), 40);
  // Goes past the setter straight to the store. The getter must still see 100, so the level may
  // not be held in memory.
  Preferences::SetInt("Difficulty", 100);  // written elsewhere, e.g. when a puzzle starts
  EXPECT_EQ(PlayerOptions::Difficulty(), 100) << "never cached";
}

// Reads each default from an empty store, then writes a different value through the setter and
// looks it up by its literal key name, so a wrong key or a lost write shows.
TEST_F(PlayerOptionsTest, StoreBackedValuesHaveTheirDefaultsKeysAndEvents) {
  EventCounts counts;
  EXPECT_EQ(PlayerOptions::ChosenGameModeOverworld(), GameModesOverworld::Tutorial);
  EXPECT_EQ(PlayerOptions::CollectedUnlockPoints(), 0);
  EXPECT_EQ(PlayerOptions::PlayerLevel(), 50);
  EXPECT_EQ(PlayerOptions::BoardOrientation(), "JRPG");
  EXPECT_EQ(PlayerOptions::BoardAlpha(), 0.5f);

  PlayerOptions::SetChosenGameModeOverworld(GameModesOverworld::LocalMultiplayer);
  PlayerOptions::SetCollectedUnlockPoints(12);
  PlayerOptions::SetPlayerLevel(61);
  PlayerOptions::SetBoardOrientation("Classic");
  PlayerOptions::SetBoardAlpha(0.8f);
  // The enum is stored as its integer value, LocalMultiplayer as 3 and the default Tutorial as 0.
  // Renumbering the enum would change what existing stores mean.
  EXPECT_EQ(Preferences::GetInt("ChosenGameModeOverworld", -1), 3);
  EXPECT_EQ(Preferences::GetInt("CollectedUnlockPoints", -1), 12);
  EXPECT_EQ(Preferences::GetInt("PlayerLevel", -1), 61);
  EXPECT_EQ(Preferences::GetString("BoardOrientation", ""), "Classic");
  EXPECT_EQ(Preferences::GetFloat("BoardAlpha", -1), 0.8f);
  EXPECT_EQ(PlayerOptions::ChosenGameModeOverworld(), GameModesOverworld::LocalMultiplayer);
  EXPECT_EQ(counts.gameMode, 1);
  // Counts never go below zero, so a zero sum means that none of these four events fired.
  EXPECT_EQ(counts.music + counts.fx + counts.difficulty + counts.map, 0) << "the others raise nothing";
}

TEST_F(PlayerOptionsTest, MemoryValuesStartAtTheirInitialValuesAndSettersAnnounce) {
  EXPECT_EQ(PlayerOptions::ChosenGameMode(), GameModes::SinglePlayer);
  EXPECT_EQ(PlayerOptions::ChosenPuzzle(), nullptr);
  EXPECT_EQ(PlayerOptions::ChosenTeamP1(), nullptr);
  EXPECT_EQ(PlayerOptions::ChosenMap(), nullptr);
  EXPECT_EQ(PlayerOptions::ChosenMusicTrack(), nullptr);
  EXPECT_EQ(PlayerOptions::MaxRounds(), 0);
  EXPECT_FALSE(PlayerOptions::PlayerWinsAfterRoundsEnd());
  EXPECT_FALSE(PlayerOptions::MusicMuted());
  EXPECT_TRUE(PlayerOptions::PlayerID().empty());

  EventCounts counts;
  PlayerOptions::SetMusicMuted(true);
  PlayerOptions::SetSoundFXMuted(true);
  // The map is already null, yet the setter is expected to raise once: like the difficulty, it
  // announces every write.
  PlayerOptions::SetChosenMap(nullptr);
  PlayerOptions::SetMusicVolume(0.6f);
  EXPECT_TRUE(PlayerOptions::MusicMuted());
  EXPECT_TRUE(PlayerOptions::SoundFXMuted());
  EXPECT_EQ(counts.musicMuted, 1);
  EXPECT_EQ(counts.fxMuted, 1);
  EXPECT_EQ(counts.map, 1);
  EXPECT_EQ(counts.musicHeard, std::vector<float>{0.6f}) << "the memory value is set before the event";
  EXPECT_EQ(Preferences::GetInt("MusicMuted"), 1) << "a mute is kept for the next start";
  EXPECT_EQ(Preferences::GetInt("SoundFXMuted"), 1);
}

// A player who muted the game finds it muted after a restart; a fresh store starts unmuted.
TEST_F(PlayerOptionsTest, InitOptionsRestoresTheStoredMutes) {
  // On the empty store both mutes read as off. This call also completes the first start, so the
  // InitOptions below runs as a later one.
  PlayerOptions::InitOptions();
  EXPECT_FALSE(PlayerOptions::MusicMuted());
  EXPECT_FALSE(PlayerOptions::SoundFXMuted());
  // Only the music is muted, so the last check can tell that the two mutes are restored
  // separately.
  PlayerOptions::SetMusicMuted(true);
  // Clears the value held in memory. What InitOptions finds afterwards can only have come from the
  // store.
  PlayerOptions::ResetForNewProcess();
  PlayerOptions::InitOptions();
  EXPECT_TRUE(PlayerOptions::MusicMuted());
  EXPECT_FALSE(PlayerOptions::SoundFXMuted());
}

// Stored values are found again by these exact names, so renaming a key would lose what players
// have saved, and a changed default would alter what they see when nothing is stored.
TEST(PreferenceKeys, NamesAndDefaultsOfTheKeyTable) {
  struct IntRow {
    IntPreference key;
    const char* name;
    int defaultValue;
  };
  // PuzzleResult and VideoShown build their key from the id alone, without a prefix. Such ids
  // share one namespace with the fixed keys and must not equal any of them.
  const IntRow ints[] = {
      {keys::FirstStart, "FirstStart", 0},
      {keys::Difficulty, "Difficulty", 0},
      {keys::ChosenGameModeOverworld, "ChosenGameModeOverworld", 0},
      {keys::CollectedUnlockPoints, "CollectedUnlockPoints", 0},
      {keys::PlayerLevel, "PlayerLevel", 50},
      {keys::ChangeFactor, "ChangeFactor", 0},
      {keys::SelectedOverworld, "SelectedOverworld", 0},
      {keys::NumberOfLastMap, "NumberOfLastMap", 0},
      {keys::CurrentSeason, "CurrentSeason", 0},
      {keys::UsedSeason, "UsedSeason", 0},
      {keys::PuzzleResult("01_02_03"), "01_02_03", -1},
      {keys::VideoShown("IntroVideo"), "IntroVideo", 0},
      {keys::MusicMuted, "MusicMuted", 0},
      {keys::SoundFXMuted, "SoundFXMuted", 0},
      {keys::TeamColorP1, "TeamColorP1", -1},
      {keys::TeamColorP2, "TeamColorP2", -1},
      {keys::FullScreen, "FullScreen", 0},
  };
  for (const IntRow& r : ints) {
    EXPECT_EQ(r.key.key, r.name);
    EXPECT_EQ(r.key.defaultValue, r.defaultValue) << r.name;
  }
  // Each row pairs a key with its expected name and default, in that order.
  const std::pair<StringPreference, std::pair<const char*, const char*>> strings[] = {
      {keys::LastNameP1, {"LastName_P1", ""}},
      {keys::LastNameP2, {"LastName_P2", ""}},
      {keys::BoardOrientation, {"BoardOrientation", "JRPG"}},
      {keys::ChosenLanguage, {"ChosenLanguage", "English"}},
      {keys::LastPlayedWorld, {"LastPlayedWorld", "ChooseDirectionScene"}},
      {keys::BackgroundMusic, {"BackgroundMusic", ""}},
  };
  for (const auto& [key, expected] : strings) {
    EXPECT_EQ(key.key, expected.first);
    EXPECT_EQ(key.defaultValue, expected.second) << expected.first;
  }
  EXPECT_EQ(keys::MusicVolume.key, "MusicVolume");
  // This 0.0 is the value a first start announces before it sets 0.2.
  EXPECT_EQ(keys::MusicVolume.defaultValue, 0.0f);
  EXPECT_EQ(keys::SoundFXVolume.key, "SoundFXVolume");
  EXPECT_EQ(keys::BoardAlpha.key, "BoardAlpha");
  EXPECT_EQ(keys::BoardAlpha.defaultValue, 0.5f);
}

// The default -1 keeps a puzzle without a result apart from a solved one, stored as 1. The key is
// rebuilt from the id on each call and must come out the same.
TEST(PreferenceKeys, APuzzleNeverSolvedReadsMinusOneAndOnceSolvedOne) {
  ScopedPreferenceStore store;
  std::string id = "02_01_03";
  EXPECT_EQ(Preferences::Get(keys::PuzzleResult(id)), -1);
  Preferences::Set(keys::PuzzleResult(id), keys::kSolvedPuzzle);
  EXPECT_EQ(Preferences::Get(keys::PuzzleResult(id)), 1);
}

}  // namespace
}  // namespace rb

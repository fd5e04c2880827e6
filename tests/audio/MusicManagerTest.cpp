// The music player: track changes fade out at twice the fade speed and in up to the volume
// setting, a new request abandons the running change, and the collection's name look-up.
#include <gtest/gtest.h>

#include "audio/MusicCollection.h"
#include "audio/MusicManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

std::shared_ptr<AudioClip> Clip(const char* name) {
  return AudioClip::Create(name, 1, 8000, std::vector<std::int16_t>(8000 * 30, 1000));  // 30 s
}

class MusicManagerTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr float kInStep = 0.1f / 60.0f;  // one fade-in step at the default speed

  void SetUp() override {
    PlayerOptions::ResetForNewProcess();
    collection.Songs = {knolls, shadows};
    collection.DefaultBackgroundMusic = menu;
    GameObject* go = GameObject::Create("Music");
    source = go->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
    music = go->AddComponent<MusicManager>([&](MusicManager& m) { m.MusicCollection = &collection; });
    driver.Step();  // Start: subscribes and applies the volume setting
  }
  void TearDown() override { PlayerOptions::ResetForNewProcess(); }

  // Plays `clip` at `volume` as if a change had ended there.
  void Playing(const std::shared_ptr<AudioClip>& clip, float volume) {
    source->SetClip(clip);
    source->Play();
    source->SetVolume(volume);
  }

  ScopedPreferenceStore store;
  FrameDriver driver{kFrame};
  std::shared_ptr<AudioClip> knolls = Clip("knolls"), shadows = Clip("into_the_shadows"), menu = Clip("main_menu");
  MusicCollection collection{"Test"};
  AudioSource* source = nullptr;
  MusicManager* music = nullptr;
};

TEST_F(MusicManagerTest, ATrackChangeFadesOutAtTwiceTheSpeedThenInToTheSettingOvershootingByAtMostOneStep) {
  PlayerOptions::SetMusicVolume(0.5f);
  Playing(knolls, 0.8f);
  music->ChangeMusic(shadows);
  driver.RunFor(1.0);
  EXPECT_NEAR(source->Volume(), 0.6f, 0.01f) << "out at 0.2 a second";
  EXPECT_EQ(source->Clip(), knolls);
  driver.RunFor(3.1);  // 0.8 / 0.2 = 4 s out
  EXPECT_EQ(source->Clip(), shadows);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_LT(source->Volume(), 0.05f);
  driver.RunFor(2.5);
  EXPECT_NEAR(source->Volume(), 0.25f, 0.02f) << "in at 0.1 a second";
  driver.RunFor(3.0);  // 5 s in from 0 to 0.5
  EXPECT_GE(source->Volume(), 0.5f);
  EXPECT_LE(source->Volume(), 0.5f + kInStep + 1e-6f);
  EXPECT_EQ(music->RunningSequenceCount(), 0);
}

// Each case starts with `shadows` fading in (volume 0.2 of a 1.0 setting), then asks again.
struct RequestWhileFading {
  const char* name;
  bool sameTrack;
  float volumeHalfASecondLater;
  bool stillShadows;
};

class MusicRequestWhileFading : public MusicManagerTest, public ::testing::WithParamInterface<RequestWhileFading> {};

TEST_P(MusicRequestWhileFading, AbandonsTheRunningChangeWhereItStands) {
  const auto& c = GetParam();
  PlayerOptions::SetMusicVolume(1.0f);
  Playing(knolls, 0.0f);
  music->ChangeMusic(shadows);
  driver.RunFor(2.0);  // out is instant from 0; then 2 s in
  float reached = source->Volume();
  ASSERT_NEAR(reached, 0.2f, 0.02f);
  music->ChangeMusic(c.sameTrack ? shadows : knolls);
  driver.RunFor(0.5);
  EXPECT_NEAR(source->Volume(), c.volumeHalfASecondLater, 0.02f);
  EXPECT_EQ(source->Clip() == shadows, c.stillShadows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicRequestWhileFading,
    ::testing::Values(RequestWhileFading{"SameTrackKeepsTheVolumeReached", true, 0.2f, true},
                      RequestWhileFading{"AnotherTrackFadesOutFromTheVolumeReached", false, 0.1f, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(MusicManagerTest, TheTrackAlreadyPlayingIsNotRestartedEvenWhenFadedDown) {
  PlayerOptions::SetMusicVolume(1.0f);
  Playing(knolls, 0.1f);
  music->ChangeMusic(knolls);
  driver.RunFor(1.0);
  EXPECT_FLOAT_EQ(source->Volume(), 0.1f);
  EXPECT_EQ(music->RunningSequenceCount(), 0);
}

TEST_F(MusicManagerTest, WithTheVolumeAtZeroTheNewTrackPlaysSilently) {
  PlayerOptions::SetMusicVolume(0.0f);
  music->ChangeMusic(knolls);
  driver.StepFrames(3);
  EXPECT_EQ(source->Clip(), knolls);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Volume(), 0.0f);
  EXPECT_EQ(music->RunningSequenceCount(), 0);
}

TEST_F(MusicManagerTest, AVolumeChangeAppliesAtOnceAndTheFadeGoesOnFromThere) {
  PlayerOptions::SetMusicVolume(1.0f);
  Playing(knolls, 0.0f);
  music->ChangeMusic(shadows);
  driver.RunFor(1.0);
  PlayerOptions::SetMusicVolume(0.7f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
  driver.RunFor(1.0);
  EXPECT_EQ(music->RunningSequenceCount(), 0) << "already at the setting: the fade-in has ended";
  EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
}

// A player made while the music is muted (the next scene, or after a restart) used to play audibly.
TEST_F(MusicManagerTest, APlayerMadeWhileMutedStartsMutedAndFollowsTheMute) {
  PlayerOptions::SetMusicMuted(true);
  GameObject* go = GameObject::Create("Second music");
  auto* second = go->AddComponent<AudioSource>();
  go->AddComponent<MusicManager>();
  driver.Step();
  EXPECT_TRUE(second->Mute()) << "created while muted, it stays silent";
  PlayerOptions::SetMusicMuted(false);
  EXPECT_FALSE(second->Mute());
  PlayerOptions::SetMusicMuted(true);
  EXPECT_TRUE(second->Mute());
}

TEST_F(MusicManagerTest, NamesAreLookedUpExactlyWithTheDefaultForAnythingElse) {
  EXPECT_EQ(collection.FindSongByName("knolls"), knolls);
  EXPECT_EQ(collection.FindSongByName("Knolls"), menu);
  EXPECT_EQ(collection.FindSongByName(""), menu);
  PlayerOptions::SetMusicVolume(1.0f);
  music->ChangeMusic(std::string("no such track"));
  EXPECT_EQ(source->Clip(), menu);
}

}  // namespace
}  // namespace rb

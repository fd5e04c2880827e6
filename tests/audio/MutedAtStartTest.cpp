// A mute kept from an earlier session (or set before a scene was built) silences every sound
// made afterwards, rendered and measured: the music, a character, a transition, a button click,
// an effect's own clip (a spell, the fanfare, a greeting).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "AudioTestSupport.h"
#include "audio/FollowSoundFXSettings.h"
#include "audio/MusicCollection.h"
#include "audio/MusicManager.h"
#include "audio/PieceSoundManager.h"
#include "audio/SoundeffectController.h"
#include "menus/widgets/ButtonJuice.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"
#include "settings/PreferenceKeys.h"

namespace rb {
namespace {

using testing::kRate;
using testing::MakeClip;
using testing::Peak;
using testing::Tone;

std::shared_ptr<AudioClip> Beep(const char* name) { return MakeClip(name, Tone(440, 4.0, 0.5), 1, false); }

struct Sounding {
  const char* name;
  bool music;  // which of the two mutes it follows
  // Builds the sounding object (before its first frame); returns what makes it sound.
  std::function<std::function<void()>()> build;
};

void PrintTo(const Sounding& s, std::ostream* os) { *os << s.name; }

class MutedAtStartTest : public ::testing::TestWithParam<Sounding> {
 protected:
  void SetUp() override {
    // What a restart finds in the store: both mutes on, both volumes up.
    Preferences::Set(keys::FirstStart, 1);
    Preferences::Set(keys::MusicVolume, 1.0f);
    Preferences::Set(keys::SoundFXVolume, 1.0f);
    Preferences::Set(keys::MusicMuted, 1);
    Preferences::Set(keys::SoundFXMuted, 1);
    PlayerOptions::ResetForNewProcess();
    PlayerOptions::InitOptions();
  }
  void TearDown() override { PlayerOptions::ResetForNewProcess(); }

  // The loudest sample heard over `seconds` of frames, skipping the mixer's short glide.
  float Heard(double seconds) {
    driver.RunFor(seconds);
    auto mix = AudioEngine::TakeCapture();
    return Peak(mix, kRate / 20, testing::FrameCount(mix));
  }

  ScopedPreferenceStore store;
  FrameDriver driver{1.0 / 60.0};  // its Runtime owns the objects
  ScopedOfflineAudio audio{kRate};
};

// The case's rows build their objects here, as the scenes do.
Sounding Rows[] = {
    {"music", true,
     [] {
       static MusicCollection collection{"Test"};
       collection.DefaultBackgroundMusic = Beep("theme");
       GameObject* go = GameObject::Create("Music");
       go->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
       auto* music = go->AddComponent<MusicManager>([](MusicManager& m) { m.MusicCollection = &collection; });
       return std::function<void()>([music] { music->ChangeMusic(std::string()); });
     }},
    {"character", false,
     [] {
       GameObject* go = GameObject::Create("Knight");
       go->AddComponent<AudioSource>();
       auto* sounds = go->AddComponent<PieceSoundManager>(
           [](PieceSoundManager& p) { p._sounds = {{PieceSounds::Attack, Beep("sword")}}; });
       return std::function<void()>([sounds] { sounds->PlaySound_Once(PieceSounds::Attack); });
     }},
    {"transition", false,
     [] {
       auto data = std::make_shared<UIData>();
       data->SoundEffect = Beep("whoosh");
       GameObject* go = GameObject::Create("Panel");
       go->AddComponent<AudioSource>();
       auto* sound = go->AddComponent<SoundeffectController>([&](SoundeffectController& s) { s.uiData = data; });
       return std::function<void()>([sound] { sound->PlaySound(); });
     }},
    {"button", false,
     [] {
       auto data = std::make_shared<UIData>();
       data->SoundEffect = Beep("click");
       GameObject* go = GameObject::Create("Button");
       go->AddComponent<RectTransform>();
       go->AddComponent<Image>();
       auto* button = go->AddComponent<Button>();
       go->AddComponent<AudioSource>();
       go->AddComponent<ButtonJuice>([&](ButtonJuice& j) { j.uiData = data; });
       return std::function<void()>([button] { button->Click(); });
     }},
    {"effect", false,
     [] {
       GameObject* go = GameObject::Create("Spell");
       auto* audio = go->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
       go->AddComponent<FollowSoundFXSettings>();
       auto burst = Beep("burst");
       // Sounds in the frame it is made, as a spell does.
       audio->PlayOneShot(burst);
       return std::function<void()>([] {});
     }},
};

TEST_P(MutedAtStartTest, StaysSilentUntilUnmutedThenSounds) {
  const Sounding& row = GetParam();
  std::function<void()> play = row.build();
  driver.Step();  // its first frame
  play();
  EXPECT_LT(Heard(1.0), 1e-4f) << row.name << " made while muted is heard";
  if (row.music) PlayerOptions::SetMusicMuted(false);
  else PlayerOptions::SetSoundFXMuted(false);
  EXPECT_GT(Heard(0.3), 0.01f) << row.name << " stays silent after unmuting";
}

INSTANTIATE_TEST_SUITE_P(EverySound, MutedAtStartTest, ::testing::ValuesIn(Rows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace rb

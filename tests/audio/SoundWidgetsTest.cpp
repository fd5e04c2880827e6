// The sound and music widgets of the options panel, and the volume a transition sound starts at.
#include <gtest/gtest.h>

#include "audio/SoundeffectController.h"
#include "audio/VolumeWidgets.h"
#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Widgets.h"
#include "settings/PlayerOptions.h"

namespace rb {
namespace {

// Plain pointers to the pieces a test still has to reach once the widget is wired. muteImage is
// kept apart from the switcher because the sprite on it is how a test sees the mute state.
struct WidgetParts {
  Slider* slider;
  ButtonSpriteSwitcher* mute;
  Image* muteImage;
};

struct SoundWidgetsTest : ::testing::Test {
  ScopedPreferenceStore store;
  FrameDriver driver;
  // Two separate sprite objects, because the tests tell the looks apart by comparing sprites and
  // not by their pixels.
  std::shared_ptr<Sprite> muted = Sprite::FromTexture(Texture::Solid(2, 2, Color::White(), "muted"));
  std::shared_ptr<Sprite> sounding = Sprite::FromTexture(Texture::Solid(2, 2, Color::Black(), "sounding"));
  int volumeEvents = 0, muteEvents = 0;

  // PlayerOptions is static and outlives a test, so a volume or mute flag left by one test would
  // otherwise be the start value of the next.
  void SetUp() override { PlayerOptions::ResetForNewProcess(); }

  // Builds new objects on every call, so a table row never meets a slider value or sprite left by
  // the row before.
  WidgetParts Parts() {
    GameObject* s = GameObject::Create("Slider");
    s->AddComponent<RectTransform>();
    s->AddComponent<Image>();
    auto* slider = s->AddComponent<Slider>();
    GameObject* m = GameObject::Create("Mute");
    m->AddComponent<RectTransform>();
    Image* image = m->AddComponent<Image>();
    auto* sw = m->AddComponent<ButtonSpriteSwitcher>([&](ButtonSpriteSwitcher& b) {
      b.Clicked = muted;
      b.UnClicked = sounding;
    });
    return {slider, sw, image};
  }
};

// Both widgets behave alike on their own settings: one table row each.
TEST_F(SoundWidgetsTest, SliderStartsSilentlyAtTheSettingThenWritesItAndMuteFlipsWithItsLook) {
  // Holds whatever differs between the two widgets, so the loop below needs no branch. The events
  // are pointers because the listeners must go on the real static events of PlayerOptions.
  struct Row {
    const char* name;
    std::function<Behaviour*(WidgetParts)> make;
    std::function<float()> volume;
    std::function<void(float)> setVolume;
    std::function<bool()> isMuted;
    std::function<void(Behaviour*)> mute;
    Event<>* volumeChanged;
    Event<>* mutedChanged;
    const char* key;
  };
  Row rows[] = {
      {"sound effects",
       [](WidgetParts p) {
         // The initialiser captures p by reference, which works because it runs inside
         // AddComponent; kept for later, it would refer to a parameter that is gone.
         return GameObject::Create("Sound")->AddComponent<SoundFXManager>([&](SoundFXManager& m) {
           m._soundFXVolumeSlider = p.slider;
           m._spriteSwitcher = p.mute;
         });
       },
       PlayerOptions::SoundFXVolume, PlayerOptions::SetSoundFXVolume, PlayerOptions::SoundFXMuted,
       [](Behaviour* b) { static_cast<SoundFXManager*>(b)->MuteSoundFX(); }, &PlayerOptions::SoundFXVolumeChanged,
       &PlayerOptions::SoundFXMutedChanged, "SoundFXVolume"},
      {"music",
       [](WidgetParts p) {
         return GameObject::Create("Music")->AddComponent<MusicVolumeManager>([&](MusicVolumeManager& m) {
           m._musicVolumeSlider = p.slider;
           m._spriteSwitcher = p.mute;
         });
       },
       PlayerOptions::MusicVolume, PlayerOptions::SetMusicVolume, PlayerOptions::MusicMuted,
       [](Behaviour* b) { static_cast<MusicVolumeManager*>(b)->MuteMusic(); }, &PlayerOptions::MusicVolumeChanged,
       &PlayerOptions::MusicMutedChanged, "MusicVolume"},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Written before the listeners are added and before the widget exists, so this change is not
    // counted and 0.35 can only reach the slider from the setting.
    r.setVolume(0.35f);
    int volumes = 0, mutes = 0;
    r.volumeChanged->Add([&] { ++volumes; });
    r.mutedChanged->Add([&] { ++mutes; });
    WidgetParts p = Parts();
    Behaviour* widget = r.make(p);
    driver.Step();
    EXPECT_FLOAT_EQ(p.slider->Value(), 0.35f);
    EXPECT_EQ(volumes, 0) << "the start value is set before the listener";
    EXPECT_EQ(p.muteImage->GetSprite(), sounding) << "unmuted: the unclicked look";

    // One move of the slider is followed through to the option, the stored preference and a single
    // event.
    p.slider->SetValue(0.8f);
    EXPECT_FLOAT_EQ(r.volume(), 0.8f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat(r.key), 0.8f) << "stored";
    EXPECT_EQ(volumes, 1);

    r.mute(widget);
    EXPECT_TRUE(r.isMuted());
    EXPECT_EQ(mutes, 1);
    EXPECT_EQ(p.muteImage->GetSprite(), muted) << "muted: the clicked look";
    r.mute(widget);
    EXPECT_FALSE(r.isMuted());
    EXPECT_EQ(p.muteImage->GetSprite(), sounding);
    // The listeners hold references to this iteration's counters, so they must be off the static
    // events before the counters go out of scope.
    r.volumeChanged->Clear();
    r.mutedChanged->Clear();
  }
}

TEST_F(SoundWidgetsTest, AMutedGameShowsTheMutedLookWhenThePanelOpens) {
  // Set before the widget is created, so the look must come from reading the setting at the start
  // and not from a click.
  PlayerOptions::SetMusicMuted(true);
  WidgetParts p = Parts();
  GameObject::Create("Music")->AddComponent<MusicVolumeManager>([&](MusicVolumeManager& m) {
    m._musicVolumeSlider = p.slider;
    m._spriteSwitcher = p.mute;
  });
  driver.Step();
  EXPECT_EQ(p.muteImage->GetSprite(), muted);
}

// A transition sound used to start at full volume whatever the player had set.
TEST_F(SoundWidgetsTest, ATransitionSoundStartsAtTheEffectVolumeAndStillFadesOut) {
  PlayerOptions::SetSoundFXVolume(0.25f);
  auto data = std::make_shared<UIData>();
  // 44100 × 3 samples on one channel at 44100 Hz last 3 s. The test ends at 0.9 + 0.5 = 1.4 s, so
  // a source that has stopped by then was stopped by the fade and not by the end of the clip.
  data->SoundEffect = AudioClip::Create("whoosh", 1, 44100, std::vector<std::int16_t>(44100 * 3, 2000));
  GameObject* go = GameObject::Create("Panel");
  go->AddComponent<AudioSource>();
  auto* sound = go->AddComponent<SoundeffectController>([&](SoundeffectController& s) { s.uiData = data; });
  driver.Step();
  sound->PlaySound();
  EXPECT_FLOAT_EQ(sound->Source()->Volume(), 0.25f);
  driver.RunFor(0.9);
  EXPECT_FLOAT_EQ(sound->Source()->Volume(), 0.25f) << "held until Soundlength − 1 s";
  // From 0.25 at 1.0 per second the fade itself needs about a quarter of a second.
  driver.RunFor(0.5);
  EXPECT_FALSE(sound->Source()->IsPlaying()) << "faded (1.0 per second) and stopped";
}

}  // namespace
}  // namespace rb

// The sound-and-video part of the showcase: the characters' blows, hits and deaths with a
// random pitch on top of each other, a crackling brazier, music that fades from track to
// track, and a looping video with its own chimes in a small panel.
#include "scenes/showcase/ShowcaseMedia.h"

#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VideoPlayer.h"

namespace rb {
namespace {

using Pool = std::vector<std::shared_ptr<AudioClip>>;

std::string AspectName(VideoAspectMode mode) {
  switch (mode) {
    case VideoAspectMode::FitInside: return Localization::Translate("Showcase.Aspect.FitInside");
    case VideoAspectMode::Fill: return Localization::Translate("Showcase.Aspect.Fill");
    case VideoAspectMode::Stretch: return Localization::Translate("Showcase.Aspect.Stretch");
  }
  // Reached only by a mode the switch does not list.
  return ToString(mode);
}

// What the panel shows about the sounds.
struct SoundNews {
  // One record is shared by the characters' sound players, which write it, and the media panel,
  // which reads it. The dash stands until the first sound.
  std::string last = "-";
};

// A character's sound player: a one-shot for each blow, hit and death its animator shows,
// at a random pitch between 1.0 and 1.5, as the game's pieces sound.
class CharacterSounds : public Behaviour {
 public:
  // An empty pool leaves its state silent.
  Pool attack, hit, die;
  std::shared_ptr<SoundNews> news;

 protected:
  // Both parts are looked up here because OnEnable, which runs next, already subscribes through
  // the animator.
  void Awake() override {
    audio_ = GetComponent<AudioSource>();
    animator_ = GetComponent<Animator>();
  }
  // Subscribing here and removing in OnDisable keeps a disabled character silent and stops a
  // second enabling from doubling its sounds.
  void OnEnable() override {
    if (Animator* a = animator_.get()) a->StateEntered.Add(this, &CharacterSounds::Entered);
  }
  void OnDisable() override {
    if (Animator* a = animator_.get()) a->StateEntered.Remove(this, &CharacterSounds::Entered);
  }

 private:
  void Entered(std::string state) {
    // Only these three state names have a sound; another one, such as "Idle", gives a null pool
    // and ends the call below.
    const Pool* pool = state == "Attack" ? &attack : state == "GetHit" ? &hit : state == "Die" ? &die : nullptr;
    AudioSource* audio = audio_.get();
    if (!pool || pool->empty() || !audio) return;
    // This relies on the integer Range leaving out its upper bound: with five clips the index runs
    // from 0 to 4.
    const auto& clip = (*pool)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool->size())))];
    audio->SetPitch(Random::Range(1.0f, 1.5f));
    audio->PlayOneShot(clip);
    if (news)
      news->last = Localization::Translate("Showcase.SoundLine", clip->Name(), fmt::format("{:.2f}", audio->Pitch()));
  }

  Ref<AudioSource> audio_;
  Ref<Animator> animator_;
};

// Music that changes track the way the game's music player does: fading out at twice the
// fade speed, then the next track fading in at the fade speed.
class MusicFader : public Behaviour {
 public:
  std::vector<std::shared_ptr<AudioClip>> tracks;
  // With these defaults a fade-in to 0.5 takes 5 seconds and a fade-out at double speed 2.5, so
  // with the hold of 20 a track changes about every 27.5 seconds.
  float fadeSpeed = 0.1f;   // volume per second
  float volume = 0.5f;      // where a fade-in stops
  float holdSeconds = 20;   // at full volume before the next change
  // Cycle sets it and MediaPanel appends it to "Showcase.Music." for the translation, so a new
  // state needs a text under that key.
  std::string state = "Silent";  // a key under Showcase.Music.

  // Null until Start has run, which is why MediaPanel checks it before reading the volume.
  AudioSource* Audio() const { return audio_.get(); }

 protected:
  void Start() override {
    audio_ = GetComponent<AudioSource>();
    // The check for tracks also protects Cycle, whose index is taken modulo their number.
    if (audio_ && !tracks.empty()) StartSequence(Cycle());
  }

 private:
  Sequence Cycle() {
    // The loop has no end of its own: two tracks play as 0, 1, 0, 1 and so on.
    for (std::size_t i = 0;; i = (i + 1) % tracks.size()) {
      AudioSource* a = audio_.get();
      if (!a) co_return;
      // On the first pass the source has no clip yet, so the music goes straight to the fade-in.
      if (a->Clip()) {
        state = "FadingOut";
        while (a->Volume() > 0) {
          a->SetVolume(a->Volume() - 2 * fadeSpeed * Time::DeltaTime());
          // Letting a frame pass after each step spreads the fade over time; without it the whole
          // loop would run within one frame.
          co_await EndOfFrame();
        }
        a->Stop();
      }
      a->SetClip(tracks[i]);
      // The volume goes to zero before Play, so that even the first track starts unheard and fades
      // in.
      a->SetVolume(0);
      a->Play();
      state = "FadingIn";
      while (a->Volume() < volume) {
        // The cap stops a long frame from overshooting the target volume.
        a->SetVolume(std::min(volume, a->Volume() + fadeSpeed * Time::DeltaTime()));
        co_await EndOfFrame();
      }
      state = "Playing";
      co_await Wait(holdSeconds);
    }
  }
  Ref<AudioSource> audio_;
};

// Keeps the panel's texts up to date.
class MediaPanel : public Behaviour {
 public:
  Ref<MusicFader> music;
  Ref<VideoPlayer> video;
  Ref<Text> track, fade, sound, videoTime;
  Ref<RectTransform> volumeFill;
  std::shared_ptr<SoundNews> news;
  float barWidth = 100;

 protected:
  void LateUpdate() override {
    if (MusicFader* m = music.get(); m && m->Audio()) {
      AudioSource* a = m->Audio();
      if (Text* t = track.get()) t->text = a->Clip() ? a->Clip()->Name() : Localization::Translate("Showcase.NoTrack");
      if (Text* t = fade.get())
        t->text = fmt::format("{}, {:.0f} %", Localization::Translate("Showcase.Music." + m->state), a->Volume() * 100);
      // The width follows the source's volume, not the fade's progress: with a bar of 148 and a
      // volume of 0.5 the fill is 74 wide, half the bar.
      if (RectTransform* fill = volumeFill.get()) fill->sizeDelta.x = barWidth * a->Volume();
    }
    if (Text* t = sound.get()) t->text = news ? news->last : std::string("-");
    if (VideoPlayer* v = video.get(); v && videoTime) {
      videoTime->text = v->IsPlaying()
                            ? Localization::Translate("Showcase.VideoTime", fmt::format("{:.1f}", v->PlaybackTime()),
                                                      fmt::format("{:.1f}", v->Length()), AspectName(v->AspectMode()))
                            : Localization::Translate("Showcase.NotPlaying");
    }
  }
};

// The character has to equal the name of an object under "Pieces"; the other three strings are
// handed to LoadPool.
struct Voices {
  const char* character;
  const char* attack;
  const char* hit;
  const char* die;
};

// The sounds Wesnoth gives these units.
constexpr Voices kVoices[] = {
    {"Spearman", "core/sounds/spear.ogg", "core/sounds/human-hit-{1..5}.ogg", "core/sounds/human-die-{1..3}.ogg"},
    {"Spearman guard", "core/sounds/spear.ogg", "core/sounds/human-hit-{1..5}.ogg", "core/sounds/human-die-{1..3}.ogg"},
    {"Grand Marshal", "core/sounds/sword-1.ogg", "core/sounds/human-hit-{1..5}.ogg", "core/sounds/human-die-{1..3}.ogg"},
    {"Longbowman", "core/sounds/bow.ogg", "core/sounds/human-hit-{1..5}.ogg", "core/sounds/human-die-{1..3}.ogg"},
    {"Skeleton", "core/sounds/axe.ogg", "core/sounds/skeleton-hit-{1..3}.ogg", "core/sounds/skeleton-die-{1,2}.ogg"},
    {"Walking skeleton", "core/sounds/axe.ogg", "core/sounds/skeleton-hit-{1..3}.ogg",
     "core/sounds/skeleton-die-{1,2}.ogg"},
    {"Skeleton Archer", "core/sounds/bow.ogg", "core/sounds/skeleton-hit-{1..3}.ogg",
     "core/sounds/skeleton-die-{1,2}.ogg"},
    {"Revenant", "core/sounds/axe.ogg", "core/sounds/skeleton-big-hit-{1..3}.ogg", "core/sounds/skeleton-big-die.ogg"},
};

// Gives each listed character a source and a sound player. It needs the characters to exist
// already, and skips names that are not on the board.
void AddCharacterSounds(GameObject& root, const std::shared_ptr<SoundNews>& news) {
  Transform* pieces = root.transform()->Find("Pieces");
  if (!pieces) return;
  SoundLibrary& sounds = SoundLibrary::Get();
  for (const Voices& v : kVoices) {
    Transform* t = pieces->Find(v.character);
    if (!t) continue;
    GameObject* go = t->gameObject();
    // The source is added before CharacterSounds, which looks for it in Awake.
    go->AddComponent<AudioSource>([](AudioSource& a) {
      a.SetPlayOnAwake(false);
      a.SetVolume(0.8f);
    });
    go->AddComponent<CharacterSounds>([&](CharacterSounds& c) {
      c.attack = sounds.LoadPool(v.attack);
      c.hit = sounds.LoadPool(v.hit);
      c.die = sounds.LoadPool(v.die);
      c.news = news;
    });
  }
}

// The brazier crackles; music fades from track to track.
MusicFader* AddAmbientSoundAndMusic(GameObject& showcaseRoot) {
  SoundLibrary& sounds = SoundLibrary::Get();
  // The brazier crackles.
  if (Transform* brazier = showcaseRoot.transform()->Find("Brazier")) {
    // Without the sound file the brazier gets no source at all and the scene goes on.
    if (auto fire = sounds.Load("core/sounds/ambient/campfire.ogg")) {
      brazier->gameObject()->AddComponent<AudioSource>([&](AudioSource& a) {
        a.SetClip(fire);
        a.SetLoop(true);
        a.SetVolume(0.3f);
      });
    }
  }

  // Music that fades from track to track.
  GameObject* musicObj = GameObject::Create("Showcase music", showcaseRoot.transform());
  // The source must not start by itself, because MusicFader chooses the clip and begins at zero
  // volume. Looping keeps a track shorter than the hold from falling silent.
  musicObj->AddComponent<AudioSource>([](AudioSource& a) {
    a.SetPlayOnAwake(false);
    a.SetLoop(true);
  });
  // Tracks that fail to load are left out of the cycle; with none left, MusicFader never starts
  // it.
  auto* music = musicObj->AddComponent<MusicFader>([&](MusicFader& m) {
    for (const char* track : {"core/music/traveling_minstrels.ogg", "core/music/knolls.ogg"})
      if (auto clip = sounds.Load(track)) m.tracks.push_back(clip);
  });
  return music;
}

// The media panel: the video on the left, what plays on the right.
void AddMediaPanel(GameObject& canvas, MusicFader* music, const std::shared_ptr<SoundNews>& news) {
  Transform* c = canvas.transform();
  constexpr Vec2 kPanel{392, 176};
  Image* panel = ui::MakePanel(c, "Media", kPanel, {8, 52}, "ui.panel.translucent", {0, 0});
  // Anchor and pivot are both the lower-left corner, so {8, 52} is the gap from the canvas's
  // corner to the panel's.
  panel->GetComponent<RectTransform>()->pivot = {0, 0};
  Transform* p = panel->transform();
  Text* header = ui::MakeText(p, "Media header", Localization::Translate("Showcase.Media"), 16, {360, 20}, {14, -7},
                              TextAnchor::MiddleLeft, {0, 1});
  header->GetComponent<RectTransform>()->pivot = {0, 1};
  header->font = "title";
  header->color = ui::kGold;

  // The frame is 16:9 (208 by 117). FitInside lets its black show beside a video of another shape.
  Image* frame = ui::MakeColorRect(p, "Video frame", Color::Black(), {208, 117}, {12, 20}, {0, 0});
  frame->GetComponent<RectTransform>()->pivot = {0, 0};
  frame->raycastTarget = false;
  RawImage* picture = ui::MakeRawImage(frame->transform(), "Video picture", nullptr, {208, 117}, {0, 0});
  // Made before the video player, which sends its sound through this source, so the 0.45 sets how
  // loud the chimes are.
  auto* chimes = panel->gameObject()->AddComponent<AudioSource>([](AudioSource& a) {
    a.SetPlayOnAwake(false);
    a.SetVolume(0.45f);
  });
  auto* video = panel->gameObject()->AddComponent<VideoPlayer>([&](VideoPlayer& v) {
    v.SetUrl(Application::DataPath() / "videos" / "showcase.webm");
    v.SetLooping(true);
    v.SetAspectMode(VideoAspectMode::FitInside);
    v.SetTargetImage(picture);
    v.SetPlayOnAwake(true);
    v.SetAudioOutput(chimes);
  });

  // The right-hand column, one line each.
  float y = -32;
  // Places a line at y and then moves y down by 14, so the calls must stay in screen order: the
  // first line is at -32, the second at -46.
  auto line = [&](const char* name, const std::string& text, bool heading) {
    Text* t = ui::MakeText(p, name, text, heading ? 13 : 12, {152, 15}, {232, y}, TextAnchor::MiddleLeft, {0, 1});
    t->GetComponent<RectTransform>()->pivot = {0, 1};
    t->wrap = false;
    if (heading) t->color = ui::kGold;
    y -= 14;
    return t;
  };
  line("Music heading", Localization::Translate("Showcase.Music"), true);
  Text* track = line("Music track", "", false);
  Text* fade = line("Music fade", "", false);
  // Three lines have brought y to -74, so the bar covers -76 to -82, and the next heading starts
  // at -86.
  Image* bar = ui::MakeColorRect(p, "Volume bar", {0.1f, 0.1f, 0.12f, 0.9f}, {148, 6}, {232, y - 2}, {0, 1});
  bar->GetComponent<RectTransform>()->pivot = {0, 1};
  // Starts with no width; the pivot on the left edge makes it grow to the right when MediaPanel
  // sets its width.
  Image* fill = ui::MakeColorRect(bar->transform(), "Volume", ui::kGold, {0, 6}, {0, 0}, {0, 0.5f});
  fill->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  y -= 12;
  line("Sound heading", Localization::Translate("Showcase.Sounds"), true);
  Text* sound = line("Sound text", "-", false);
  y -= 2;
  line("Video heading", Localization::Translate("Showcase.Video", "showcase.webm"), true);
  Text* videoTime = line("Video time", "", false);

  panel->gameObject()->AddComponent<MediaPanel>([&](MediaPanel& m) {
    m.music = music;
    m.video = video;
    m.track = track;
    m.fade = fade;
    m.sound = sound;
    m.videoTime = videoTime;
    m.volumeFill = fill->GetComponent<RectTransform>();
    m.news = news;
    // Has to equal the width of the volume bar made above, or the fill would not match it.
    m.barWidth = 148;
  });
}

}  // namespace

// The music is made before the panel that displays it, and both the characters and the panel get
// the same news record.
void AddShowcaseMedia(GameObject& showcaseRoot, GameObject& canvas) {
  auto news = std::make_shared<SoundNews>();
  AddCharacterSounds(showcaseRoot, news);
  MusicFader* music = AddAmbientSoundAndMusic(showcaseRoot);
  AddMediaPanel(canvas, music, news);
}

}  // namespace rb

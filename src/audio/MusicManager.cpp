#include "audio/MusicManager.h"

#include <algorithm>

#include "audio/MusicCollection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "settings/PlayerOptions.h"

namespace rb {

AudioSource* MusicManager::Source() {
  if (!Audio) Audio = GetComponentInChildren<AudioSource>(true);
  return Audio.get();
}

// Looked up when created as well, so a world that asks for its music before this player's
// first frame is heard.
void MusicManager::Awake() { Source(); }

void MusicManager::Start() {
  PlayerOptions::MusicMutedChanged.Add(this, &MusicManager::TriggerMuteMusic);
  PlayerOptions::MusicVolumeChanged.Add(this, &MusicManager::ChangeMusicVolume);
  ChangeMusicVolume();
  // The mute is kept in the store: a game muted before a restart or a scene change stays muted.
  TriggerMuteMusic();
}

void MusicManager::OnDestroy() {
  PlayerOptions::MusicMutedChanged.Remove(this, &MusicManager::TriggerMuteMusic);
  PlayerOptions::MusicVolumeChanged.Remove(this, &MusicManager::ChangeMusicVolume);
}

void MusicManager::ChangeMusicVolume() {
  if (AudioSource* source = Source()) source->SetVolume(PlayerOptions::MusicVolume());
}

void MusicManager::TriggerMuteMusic() {
  if (AudioSource* source = Source()) source->SetMute(PlayerOptions::MusicMuted());
}

void MusicManager::ChangeMusic(const std::string& songName) {
  LogAndPassOn("MusicManager.ChangeMusic", [&] {
    if (!MusicCollection) return;
    ChangeMusic(MusicCollection->FindSongByName(songName));
  });
}

void MusicManager::ChangeMusic(std::shared_ptr<AudioClip> clip) {
  LogAndPassOn("MusicManager.ChangeMusic", [&] {
    if (!clip) return;
    StopAllSequences();
    StartSequence(ChangeRoutine(std::move(clip)));
  });
}

void MusicManager::FadeIn(std::shared_ptr<AudioClip> clip) { StartSequence(FadeInRoutine(std::move(clip))); }

void MusicManager::FadeOut() { StartSequence(FadeOutRoutine()); }

Sequence MusicManager::ChangeRoutine(std::shared_ptr<AudioClip> clip) {
  AudioSource* source = Source();
  if (!source || source->Clip() == clip) co_return;
  co_await FadeOutRoutine();
  co_await FadeInRoutine(clip);
  co_await NextFrame();
}

Sequence MusicManager::FadeOutRoutine() {
  if (!Source() || !Source()->Clip()) co_return;
  while (Source() && Source()->Volume() > 0) {
    Source()->SetVolume(std::max(0.0f, Source()->Volume() - 2 * FadeSpeed * Time::DeltaTime()));
    co_await EndOfFrame();
  }
  if (Source()) Source()->Stop();
}

Sequence MusicManager::FadeInRoutine(std::shared_ptr<AudioClip> clip) {
  AudioSource* source = Source();
  if (!source) co_return;
  if (source->Clip() != clip) source->SetClip(clip);
  if (!source->IsPlaying()) source->Play();
  // Stops at full volume even when the setting asks for more, so the fade always ends.
  while (Source() && Source()->Volume() < PlayerOptions::MusicVolume() && Source()->Volume() < 1.0f) {
    Source()->SetVolume(std::min(1.0f, Source()->Volume() + FadeSpeed * Time::DeltaTime()));
    co_await EndOfFrame();
  }
}

}  // namespace rb

/*
 * Ties a button's click to a sound and an animation trigger, and keeps the audio source in step
 * with the sound-effect options. Awake finds the components and hooks the click, Start subscribes
 * to the options and applies their current values, and OnDestroy removes all three handlers.
 */
#include "menus/widgets/ButtonJuice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "settings/PlayerOptions.h"

namespace rb {

void ButtonJuice::Awake() {
  LogAndPassOn("ButtonJuice.Awake", [&] {
    button = GetComponent<Button>();
    audi = GetComponent<AudioSource>();
    anim = GetComponent<Animator>();
    // Sets the source up to stay quiet until Feedback plays it, and then to sound once per click.
    if (audi) {
      audi->SetPlayOnAwake(false);
      audi->Stop();
      if (uiData) audi->SetClip(uiData->GetClickSound());
      audi->SetLoop(false);
    }
    if (button) button->OnClick.Add(this, &ButtonJuice::Feedback);
  });
}

void ButtonJuice::Start() {
  PlayerOptions::SoundFXMutedChanged.Add(this, &ButtonJuice::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Add(this, &ButtonJuice::ChangeVolume);
  ChangeVolume();
  TriggerMute();  // a button built after the mute was set stays silent too
}

void ButtonJuice::OnDestroy() {
  PlayerOptions::SoundFXMutedChanged.Remove(this, &ButtonJuice::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Remove(this, &ButtonJuice::ChangeVolume);
  if (button) button->OnClick.Remove(this, &ButtonJuice::Feedback);
}

void ButtonJuice::ChangeVolume() {
  if (audi) audi->SetVolume(PlayerOptions::SoundFXVolume());
}

void ButtonJuice::TriggerMute() {
  if (audi) audi->SetMute(PlayerOptions::SoundFXMuted());
}

void ButtonJuice::Feedback() {
  LogAndPassOn("ButtonJuice.Feedback", [&] {
    // Without an audio source the click does not trigger the animator either.
    if (!audi) return;
    audi->SetEnabled(true);
    if (uiData && uiData->GetHasRandomizedSounds()) audi->SetPitch(Random::Range(0.8f, 1.2f));
    if (anim) anim->SetTrigger("click");
    audi->Play();
  });
}

}  // namespace rb

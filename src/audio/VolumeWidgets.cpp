/*
 * Connects a slider and a mute button to PlayerOptions, once for sound effects and once for music,
 * with the same steps in both classes. Start copies the stored state into the controls; afterwards
 * the slider's values and the flipped mute flag go the other way. Slider and sprite switcher are
 * both optional, and a widget without one skips that part.
 */
#include "audio/VolumeWidgets.h"

#include "settings/display/ButtonSpriteSwitcher.h"
#include "platform/core/Log.h"
#include "settings/PlayerOptions.h"

namespace rb {

void SoundFXManager::Start() {
  if (_soundFXVolumeSlider) {
    // Set before the handler is added and without notifying, so that opening the panel does not
    // write the volume back.
    _soundFXVolumeSlider->SetValueWithoutNotify(PlayerOptions::SoundFXVolume());
    _soundFXVolumeSlider->OnValueChanged.Add(this, &SoundFXManager::SoundFXVolumeHasChanged);
  }
  SetRightSprite();
}

void SoundFXManager::OnDestroy() {
  if (_soundFXVolumeSlider) _soundFXVolumeSlider->OnValueChanged.Remove(this, &SoundFXManager::SoundFXVolumeHasChanged);
}

void SoundFXManager::SoundFXVolumeHasChanged(float value) {
  LogAndPassOn("SoundFXManager.SoundFXVolumeHasChanged", [&] { PlayerOptions::SetSoundFXVolume(value); });
}

void SoundFXManager::MuteSoundFX() {
  LogAndPassOn("SoundFXManager.MuteSoundFX", [&] {
    PlayerOptions::SetSoundFXMuted(!PlayerOptions::SoundFXMuted());
    // The sprite is chosen from the stored flag, so this has to follow the flip; before it, the
    // button would show the old state.
    SetRightSprite();
  });
}

void SoundFXManager::SetRightSprite() {
  if (!_spriteSwitcher) return;
  if (PlayerOptions::SoundFXMuted()) _spriteSwitcher->SetClicked();
  else _spriteSwitcher->SetUnClicked();
}

void MusicVolumeManager::Start() {
  if (_musicVolumeSlider) {
    _musicVolumeSlider->SetValueWithoutNotify(PlayerOptions::MusicVolume());
    _musicVolumeSlider->OnValueChanged.Add(this, &MusicVolumeManager::MusicVolumeHasChanged);
  }
  SetRightSprite();
}

void MusicVolumeManager::OnDestroy() {
  if (_musicVolumeSlider) _musicVolumeSlider->OnValueChanged.Remove(this, &MusicVolumeManager::MusicVolumeHasChanged);
}

void MusicVolumeManager::MusicVolumeHasChanged(float value) {
  LogAndPassOn("MusicVolumeManager.MusicVolumeHasChanged", [&] { PlayerOptions::SetMusicVolume(value); });
}

void MusicVolumeManager::MuteMusic() {
  LogAndPassOn("MusicVolumeManager.MuteMusic", [&] {
    PlayerOptions::SetMusicMuted(!PlayerOptions::MusicMuted());
    // Reads the flag back after the flip, as MuteSoundFX does.
    SetRightSprite();
  });
}

void MusicVolumeManager::SetRightSprite() {
  if (!_spriteSwitcher) return;
  if (PlayerOptions::MusicMuted()) _spriteSwitcher->SetClicked();
  else _spriteSwitcher->SetUnClicked();
}

}  // namespace rb

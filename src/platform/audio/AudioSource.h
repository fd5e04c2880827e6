// AudioSource: a component that plays sounds — its own clip (played, looped, stopped) and
// any number of one-shots on top of it.
//
//   auto* audio = go->AddComponent<AudioSource>([&](AudioSource& a) { a.SetClip(walk); a.SetLoop(true); });
//   audio->SetPitch(1.3f);          // the whole source: its clip and its one-shots
//   audio->PlayOneShot(hit);        // on top of the walk loop, which keeps playing
//   audio->SetLoop(false);          // the walk finishes its current pass, then falls silent
//
// Volume (0..1), pitch, mute and loop may change at any time and take effect at once, also
// in the middle of a sound (the mixer glides to a new volume within about 20 ms, so changes
// never click). Mute silences without stopping: the clip goes on, unheard.
// Play-on-awake (on by default) starts the clip whenever the source is enabled. A disabled
// source, or one on an inactive object, does not play and stops when it is disabled.
//
// Works headless: the first sound opens the process's output (see AudioEngine), which may
// be silent. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace rb {

namespace detail {
class Voice;
}

class AudioSource : public Behaviour {
 public:
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 3.0f;

  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // A different clip stops the source's own clip (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Plays the clip from the start (or from SetPlaybackTime's position); restarts it when
  // it was playing. Nothing happens without a clip.
  void Play();
  // Plays `clip` once on top of whatever the source plays, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // The clip or a one-shot is playing (not paused). Muted sounds count as playing.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }

  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to kMinPitch..kMaxPitch; 1.5 plays in 2/3 of the time
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Position in the clip, in seconds. Set while stopped, it is where the next Play starts.
  float PlaybackTime() const;
  void SetPlaybackTime(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay(const char* what) const;
  float Gain(float scale = 1.0f) const;
  void ApplyGain();
  void SweepShots() const;
  void LateUpdate() override;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<detail::Voice> voice_;
  mutable std::vector<std::pair<std::shared_ptr<detail::Voice>, float>> shots_;  // voice, volume scale
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool paused_ = false;
  std::int64_t startFrame_ = 0;
};

}  // namespace rb

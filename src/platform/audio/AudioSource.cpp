/*
 * Plays a source's own clip through one reusable voice and lays one-shots over it, each on a voice
 * of its own. Volume, pitch, loop and pause state live in the component, so a play call hands them
 * to a new voice, and later changes are pushed to the voices it holds. Inactive one-shots are
 * swept out in the frame update, before a new one-shot and when playback is queried.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Voice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

bool AudioSource::CanPlay(const char* what) const {
  if (IsActiveAndEnabled()) return true;
  Log::Warning("AudioSource on '{}' cannot {} while it is disabled or its object is inactive",
               gameObject() ? gameObject()->name() : std::string("?"), what);
  return false;
}

// Clamps after multiplying, so a one-shot scale above 1 can offset a low volume but never exceed
// full gain: with scale 3, volume 0.5 gives 1.0 and volume 0.2 gives 0.6.
float AudioSource::Gain(float scale) const { return mute_ ? 0.0f : std::clamp(volume_ * scale, 0.0f, 1.0f); }

void AudioSource::ApplyGain() {
  if (voice_) voice_->SetGain(Gain());
  for (auto& [shot, scale] : shots_) shot->SetGain(Gain(scale));
}

// Const because IsPlaying sweeps before it answers, which is why shots_ is mutable.
void AudioSource::SweepShots() const {
  std::erase_if(shots_, [](auto& s) { return !s.first->IsActive(); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (voice_) voice_->Stop();
  clip_ = std::move(clip);
  // A pending start position counted frames of the old clip.
  startFrame_ = 0;
  paused_ = false;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  if (!clip_) return;
  if (!voice_ || !voice_->IsAlive()) voice_ = detail::Voice::Create();
  if (!voice_) return;
  voice_->SetGain(Gain());
  voice_->SetPitch(pitch_);
  // Pausing also held the one-shots, so they must resume before the flag is cleared: UnPause
  // returns early once it is false and would leave them silent.
  if (paused_) {
    for (auto& [shot, scale] : shots_) shot->Resume();
    paused_ = false;
  }
  voice_->Start(clip_, loop_, startFrame_);
  // The position set while stopped serves one play; the next starts at frame 0.
  startFrame_ = 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!CanPlay("play a one-shot")) return;
  if (!clip) return;
  SweepShots();
  auto shot = detail::Voice::Create();
  if (!shot) return;
  if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
  shot->SetGain(Gain(std::max(volumeScale, 0.0f)));
  shot->SetPitch(pitch_);
  if (!shot->Start(clip, false, 0)) return;
  if (paused_) shot->Pause();
  // Stores the scale without the source volume, so ApplyGain can recompute the gain after a volume
  // or mute change.
  shots_.emplace_back(std::move(shot), std::max(volumeScale, 0.0f));
}

void AudioSource::Stop() {
  if (voice_) voice_->Stop();
  for (auto& [shot, scale] : shots_) shot->Stop();
  shots_.clear();
  startFrame_ = 0;
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  if (voice_) voice_->Pause();
  for (auto& [shot, scale] : shots_) shot->Pause();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (voice_) voice_->Resume();
  for (auto& [shot, scale] : shots_) shot->Resume();
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  SweepShots();
  return (voice_ && voice_->IsActive()) || !shots_.empty();
}

// Finished one-shots give their mixer channel back.
void AudioSource::LateUpdate() {
  if (!shots_.empty()) SweepShots();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) voice_->SetLoop(loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  ApplyGain();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  if (voice_) voice_->SetPitch(pitch_);
  for (auto& [shot, scale] : shots_) shot->SetPitch(pitch_);
}

float AudioSource::PlaybackTime() const {
  if (!clip_ || clip_->SampleRate() <= 0) return 0.0f;
  std::int64_t frame = voice_ && voice_->IsActive() ? voice_->FramePosition() : startFrame_;
  return static_cast<float>(static_cast<double>(frame) / clip_->SampleRate());
}

void AudioSource::SetPlaybackTime(float seconds) {
  if (!clip_ || !std::isfinite(seconds)) return;
  std::int64_t frame = static_cast<std::int64_t>(std::max(0.0, static_cast<double>(seconds)) * clip_->SampleRate());
  // Keeps the position on an existing frame: 2 seconds at 48000 Hz is frame 96000, which a clip of
  // 48000 frames limits to 47999.
  if (clip_->Frames() > 0) frame = std::min(frame, clip_->Frames() - 1);
  if (voice_ && voice_->IsActive())
    voice_->Seek(frame);
  else
    startFrame_ = frame;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  voice_.reset();
}

}  // namespace rb

/*
 * Makes audio clips from files, samples or reader factories, and opens readers over them for
 * playback. A clip either holds its decoded samples or is streamed, in which case just its format
 * is kept and a fresh reader is opened for each playback. Deferred clips go through the same file
 * reading on first use, behind a once-flag, so the accessors call EnsureLoaded before touching the
 * format or samples.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/Log.h"

namespace rb {
namespace {
// The mixer keys its uploaded buffers by this id. A reused id could make one clip play another's
// samples, so the counter just goes up.
std::atomic<std::uint64_t> gNextClipId{1};
const std::vector<std::int16_t> kNoSamples;
}  // namespace

AudioClip::AudioClip() : id_(gNextClipId++) {}

// Gives back the mixer buffer made for this clip, if there is one.
AudioClip::~AudioClip() { detail::ForgetClipBuffer(id_); }

float AudioClip::Length() const {
  EnsureLoaded();
  if (frames_ < 0 || sampleRate_ <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  EnsureLoaded();
  return samples_ ? *samples_ : kNoSamples;
}

void AudioClip::ReadFile(LoadMode mode) {
  SoundFileInfo info = ProbeSoundFile(path_);
  // Auto streams when the length is unknown or above the threshold. At 44100 Hz that is 12 * 44100
  // = 529200 frames; a file of exactly that length is still decoded.
  bool stream = mode == LoadMode::Stream ||
                (mode == LoadMode::Auto &&
                 (info.frames < 0 || static_cast<double>(info.frames) > kStreamThresholdSeconds * info.sampleRate));
  if (stream) {
    // Read a little now, so a file that decodes to nothing is refused here and not
    // silently when it should play.
    std::int16_t probe[2 * 256];
    if (OpenSoundFile(path_)->Read(probe, 256) <= 0)
      throw SoundFileError(fmt::format("sound file {} is damaged: no samples could be decoded", path_.string()));
    channels_ = info.channels;
    sampleRate_ = info.sampleRate;
    frames_ = info.frames;
  } else {
    DecodedSound sound = DecodeSoundFile(path_);
    // The format comes from the decoder's own result here, not from the probe, so it matches the
    // samples kept.
    channels_ = sound.info.channels;
    sampleRate_ = sound.info.sampleRate;
    frames_ = sound.info.frames;
    samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(sound.samples));
  }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, LoadMode mode) {
  try {
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = path.stem().string();
    clip->path_ = path;
    clip->ReadFile(mode);
    return clip;
  } catch (const SoundFileError& e) {
    Log::Error("Sound not loaded: {}", e.what());
    return nullptr;
  }
}

std::shared_ptr<AudioClip> AudioClip::LoadOnFirstUse(const std::filesystem::path& path, LoadMode mode) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = path.stem().string();
  clip->path_ = path;
  clip->deferred_ = std::make_unique<Deferred>();
  clip->deferred_->mode = mode;
  return clip;
}

void AudioClip::LoadDeferred() const {
  // The clip is only ever made by the factories above, never const itself: filling it in on
  // first use is part of reading it.
  auto* self = const_cast<AudioClip*>(this);
  // ReadFile must use the fields directly: an accessor would come back into this call_once and
  // deadlock. An exception other than SoundFileError leaves the flag unset, so it reaches the
  // caller and the next use tries again.
  std::call_once(deferred_->once, [self] {
    try {
      self->ReadFile(self->deferred_->mode);
    } catch (const SoundFileError& e) {
      Log::Error("Sound not loaded: {}", e.what());
      self->channels_ = 0;
      self->sampleRate_ = 0;
      // Zero frames, unlike -1 for an unknown length, makes Voice::Start refuse the clip.
      self->frames_ = 0;
      self->samples_.reset();
      self->empty_ = true;
    }
  });
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<std::int16_t> samples) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("an audio clip has one or two channels");
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
  // Seven samples on two channels would leave half a frame, and the frame count below would
  // silently round down.
  if (samples.size() % static_cast<std::size_t>(channels) != 0)
    throw std::invalid_argument("an audio clip's samples must fill whole frames");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->frames_ = static_cast<std::int64_t>(samples.size()) / channels;
  clip->samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateStream(std::string name, int channels, int sampleRate,
                                                   std::int64_t frames, ReaderFactory open) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("an audio clip has one or two channels");
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
  if (!open) throw std::invalid_argument("a streamed audio clip needs a reader factory");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  // Any negative length becomes -1, the one value used for "unknown".
  clip->frames_ = frames < 0 ? -1 : frames;
  clip->open_ = std::move(open);
  return clip;
}

std::unique_ptr<PcmReader> AudioClip::OpenReader() const {
  EnsureLoaded();
  if (empty_) return nullptr;
  // The reader shares ownership of the samples, so it can outlive the clip.
  if (samples_) return std::make_unique<MemoryPcmReader>(samples_, channels_, sampleRate_);
  try {
    std::unique_ptr<PcmReader> reader = open_ ? open_() : OpenSoundFile(path_);
    if (!reader) {
      Log::Error("Sound '{}' cannot be played: its source gave no samples", name_);
      return nullptr;
    }
    // Voices lay out and upload blocks using the clip's channel count and rate, so a reader in
    // another format would play at the wrong speed or overrun their buffer.
    if (reader->Channels() != channels_ || reader->SampleRate() != sampleRate_) {
      Log::Error("Sound '{}' cannot be played: its source changed format ({} ch at {} Hz, was {} ch at {} Hz)",
                 name_, reader->Channels(), reader->SampleRate(), channels_, sampleRate_);
      return nullptr;
    }
    return reader;
  } catch (const std::exception& e) {
    Log::Error("Sound '{}' cannot be played: {}", name_, e.what());
    return nullptr;
  }
}

}  // namespace rb

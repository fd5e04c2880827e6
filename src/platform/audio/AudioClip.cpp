#include "platform/audio/AudioClip.h"

#include <atomic>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/Log.h"

namespace rb {
namespace {
std::atomic<std::uint64_t> gNextClipId{1};
const std::vector<std::int16_t> kNoSamples;
}  // namespace

AudioClip::AudioClip() : id_(gNextClipId++) {}

AudioClip::~AudioClip() { detail::ForgetClipBuffer(id_); }

float AudioClip::Length() const {
  if (frames_ < 0 || sampleRate_ <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

const std::vector<std::int16_t>& AudioClip::Samples() const { return samples_ ? *samples_ : kNoSamples; }

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, LoadMode mode) {
  try {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = path.stem().string();
    clip->path_ = path;
    SoundFileInfo info = ProbeSoundFile(path);
    bool stream = mode == LoadMode::Stream ||
                  (mode == LoadMode::Auto &&
                   (info.frames < 0 || static_cast<double>(info.frames) > kStreamThresholdSeconds * info.sampleRate));
    if (stream) {
      // Read a little now, so a file that decodes to nothing is refused here and not
      // silently when it should play.
      std::int16_t probe[2 * 256];
      if (OpenSoundFile(path)->Read(probe, 256) <= 0)
        throw SoundFileError(fmt::format("sound file {} is damaged: no samples could be decoded", path.string()));
      clip->channels_ = info.channels;
      clip->sampleRate_ = info.sampleRate;
      clip->frames_ = info.frames;
    } else {
      DecodedSound sound = DecodeSoundFile(path);
      clip->channels_ = sound.info.channels;
      clip->sampleRate_ = sound.info.sampleRate;
      clip->frames_ = sound.info.frames;
      clip->samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(sound.samples));
    }
    return clip;
  } catch (const SoundFileError& e) {
    Log::Error("Sound not loaded: {}", e.what());
    return nullptr;
  }
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<std::int16_t> samples) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("an audio clip has one or two channels");
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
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
  clip->frames_ = frames < 0 ? -1 : frames;
  clip->open_ = std::move(open);
  return clip;
}

std::unique_ptr<PcmReader> AudioClip::OpenReader() const {
  if (samples_) return std::make_unique<MemoryPcmReader>(samples_, channels_, sampleRate_);
  try {
    std::unique_ptr<PcmReader> reader = open_ ? open_() : OpenSoundFile(path_);
    if (!reader) {
      Log::Error("Sound '{}' cannot be played: its source gave no samples", name_);
      return nullptr;
    }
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

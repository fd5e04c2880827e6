/*
 * Reads audio through libsndfile as interleaved 16-bit samples, either streamed from disk or
 * decoded at once, and also serves samples already in memory through the same reader interface.
 * The file functions share one opening helper that throws SoundFileError for unplayable files and
 * turns an implausible length into -1, so probing, streaming and decoding agree on format and
 * length. Once a stream is open, decoding trouble shows as a short read and a log line, not as an
 * exception. Positions and lengths count frames: one stereo frame is two values.
 */
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace rb {
namespace {

// 21600 seconds. A header that claims more is treated as giving no length, which also keeps
// DecodeSoundFile from sizing its buffer by that claim.
constexpr sf_count_t kLongestSoundSeconds = 6 * 3600;
// A file of unknown length is decoded into memory only up to this much.
constexpr sf_count_t kLongestDecodeSeconds = 600;

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndPtr = std::unique_ptr<SNDFILE, SndCloser>;

SndPtr OpenChecked(const std::filesystem::path& path, SF_INFO& info) {
  // For reading, libsndfile expects `format` to be 0 unless the file is headerless raw data, and
  // the callers pass an uninitialised struct.
  std::memset(&info, 0, sizeof info);
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      throw SoundFileError(fmt::format("sound file {} does not exist", path.string()));
    // There is no handle to ask after a failed open; with a null argument sf_strerror describes
    // that last failure.
    throw SoundFileError(fmt::format("sound file {} cannot be read: {}", path.string(), sf_strerror(nullptr)));
  }
  // Owned before the checks below, so that their exceptions close the file.
  SndPtr owned(f);
  if (info.channels < 1 || info.channels > 2)
    throw SoundFileError(fmt::format("sound file {} has {} channels; only mono and stereo are played",
                                     path.string(), info.channels));
  if (info.samplerate <= 0)
    throw SoundFileError(fmt::format("sound file {} has no usable sample rate", path.string()));
  // A damaged file can leave libsndfile without its length (it then says "endless"); what
  // can be decoded of it still plays.
  if (info.frames < 0 || info.frames >= SF_COUNT_MAX || info.frames / info.samplerate > kLongestSoundSeconds)
    info.frames = -1;
  return owned;
}

class SoundFileReader final : public PcmReader {
 public:
  SoundFileReader(std::filesystem::path path, SndPtr file, const SF_INFO& info)
      : path_(std::move(path)), file_(std::move(file)), info_(info) {}

  int Channels() const override { return info_.channels; }
  int SampleRate() const override { return info_.samplerate; }
  std::int64_t Frames() const override { return info_.frames; }

  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    // After a decoding error the reader stays at its end: later reads give 0 and the error is
    // logged once.
    if (failed_ || frames <= 0) return 0;
    sf_count_t got = sf_readf_short(file_.get(), out, frames);
    // A short read alone is the normal end of the data; only an error code makes it a failure.
    // Frames decoded before the error are still returned.
    if (got < frames && sf_error(file_.get()) != SF_ERR_NO_ERROR) {
      Log::Error("Sound file {} stops early: {}", path_.string(), sf_strerror(file_.get()));
      failed_ = true;
    }
    return std::max<sf_count_t>(got, 0);
  }

  bool Seek(std::int64_t frame) override {
    if (failed_) return false;
    return sf_seek(file_.get(), frame, SEEK_SET) == frame;
  }

 private:
  std::filesystem::path path_;
  SndPtr file_;
  SF_INFO info_;
  bool failed_ = false;
};

}  // namespace

MemoryPcmReader::MemoryPcmReader(std::shared_ptr<const std::vector<std::int16_t>> samples, int channels,
                                 int sampleRate)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

std::int64_t MemoryPcmReader::Frames() const {
  // Whole frames only: 7 values in stereo make 3 frames. `channels_` must not be 0 when there are
  // samples.
  return samples_ ? static_cast<std::int64_t>(samples_->size()) / channels_ : 0;
}

std::int64_t MemoryPcmReader::Read(std::int16_t* out, std::int64_t frames) {
  // With 100 frames and the position at 90, a request for 20 gives 10. A negative request becomes
  // 0, which keeps the clamp's upper bound from falling below its lower one.
  std::int64_t n = std::clamp<std::int64_t>(Frames() - position_, 0, std::max<std::int64_t>(frames, 0));
  if (n > 0) {
    std::memcpy(out, samples_->data() + position_ * channels_,
                static_cast<std::size_t>(n * channels_) * sizeof(std::int16_t));
    position_ += n;
  }
  return n;
}

bool MemoryPcmReader::Seek(std::int64_t frame) {
  // Seeking to Frames() itself is allowed, and the next Read gives 0. A refused seek leaves the
  // position unchanged.
  if (frame < 0 || frame > Frames()) return false;
  position_ = frame;
  return true;
}

SoundFileInfo ProbeSoundFile(const std::filesystem::path& path) {
  SF_INFO info;
  SndPtr f = OpenChecked(path, info);
  return {info.channels, info.samplerate, static_cast<std::int64_t>(info.frames)};
}

std::unique_ptr<PcmReader> OpenSoundFile(const std::filesystem::path& path) {
  SF_INFO info;
  SndPtr f = OpenChecked(path, info);
  return std::make_unique<SoundFileReader>(path, std::move(f), info);
}

DecodedSound DecodeSoundFile(const std::filesystem::path& path) {
  SF_INFO info;
  SndPtr f = OpenChecked(path, info);
  DecodedSound out;
  if (info.frames < 0) {
    // Length unknown: read blocks until the data ends.
    const sf_count_t block = info.samplerate;
    std::size_t channels = static_cast<std::size_t>(info.channels);
    sf_count_t total = 0;
    for (;;) {
      // Checked in whole seconds before each block, so a sound that reaches 600 seconds is
      // refused: at 48000 Hz, from 28,800,000 frames on.
      if (total / info.samplerate >= kLongestDecodeSeconds)
        throw SoundFileError(fmt::format("sound file {} is too long to hold in memory; stream it", path.string()));
      // Makes room for one more second behind what is decoded. `total` grows only by what was
      // read, so a short block leaves no gap: 1.5 seconds at 44100 Hz take it to 44100, then
      // 66150, and the resize after the loop cuts the unused tail.
      out.samples.resize(static_cast<std::size_t>(total + block) * channels);
      sf_count_t got = sf_readf_short(f.get(), out.samples.data() + static_cast<std::size_t>(total) * channels, block);
      if (got <= 0) break;
      total += got;
    }
    out.samples.resize(static_cast<std::size_t>(total) * channels);
    if (total == 0) throw SoundFileError(fmt::format("sound file {} is damaged: no samples could be decoded", path.string()));
    out.info = {info.channels, info.samplerate, static_cast<std::int64_t>(total)};
    return out;
  }
  out.info = {info.channels, info.samplerate, static_cast<std::int64_t>(info.frames)};
  out.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  // A stated length of 0 is a valid empty sound: nothing is read and the shortfall branch is
  // skipped.
  sf_count_t got = info.frames > 0 ? sf_readf_short(f.get(), out.samples.data(), info.frames) : 0;
  if (got != info.frames) {
    // Some encoders write a length that the data does not reach; keep what is there
    // unless the file is plainly broken.
    if (sf_error(f.get()) != SF_ERR_NO_ERROR || got <= 0)
      throw SoundFileError(fmt::format("sound file {} is damaged: {}", path.string(),
                                       got <= 0 ? "no samples could be decoded" : sf_strerror(f.get())));
    // Length and samples must shrink together: 900 frames decoded of 1000 stated leave 1800 values
    // in stereo.
    out.info.frames = got;
    out.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  }
  return out;
}

}  // namespace rb

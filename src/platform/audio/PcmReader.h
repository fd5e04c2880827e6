// PcmReader: a source of interleaved 16-bit samples that is read front to back, the way
// music and a video's sound are streamed. Files are read through libsndfile (OpenSoundFile);
// a video's sound track comes from the video library.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rb {

class PcmReader {
 public:
  virtual ~PcmReader() = default;

  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Total frames (one sample per channel), or -1 when the source cannot tell.
  virtual std::int64_t Frames() const = 0;

  // Reads up to `frames` frames into `out` (room for frames × Channels() samples).
  // Returns the number read; 0 at the end or after a read error (which the reader logs once).
  virtual std::int64_t Read(std::int16_t* out, std::int64_t frames) = 0;

  // Moves to `frame` from the start. False if the source cannot seek there.
  virtual bool Seek(std::int64_t frame) = 0;
};

// Reads samples held in memory (shared, so many readers can play one clip).
class MemoryPcmReader final : public PcmReader {
 public:
  MemoryPcmReader(std::shared_ptr<const std::vector<std::int16_t>> samples, int channels, int sampleRate);

  int Channels() const override { return channels_; }
  int SampleRate() const override { return sampleRate_; }
  std::int64_t Frames() const override;
  std::int64_t Read(std::int16_t* out, std::int64_t frames) override;
  bool Seek(std::int64_t frame) override;

 private:
  std::shared_ptr<const std::vector<std::int16_t>> samples_;
  int channels_;
  int sampleRate_;
  std::int64_t position_ = 0;
};

}  // namespace rb

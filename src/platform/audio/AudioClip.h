// AudioClip: a sound or a piece of music, loaded from a file or made from samples.
//
//   auto hit = AudioClip::Load(SoundAssetPath("core/sounds/sword-1.ogg"));  // decoded once, kept in memory
//   auto song = AudioClip::Load(path, AudioClip::LoadMode::Stream);          // read while it plays
//
// A clip is shared data (std::shared_ptr): many sources may play it at once. Short clips are
// decoded into memory; long ones (music) are streamed from the file each time they play, so
// a five-minute track never sits in memory whole. A clip's name is its file name without the
// extension ("sword-1"), the name music collections look tracks up by.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/PcmReader.h"

namespace rb {

class AudioClip {
 public:
  enum class LoadMode {
    Auto,        // stream when longer than kStreamThresholdSeconds, otherwise decode
    Decompress,  // decode the whole file now
    Stream,      // read the file while playing
  };
  static constexpr double kStreamThresholdSeconds = 12.0;

  // Loads a file. A missing or unreadable file logs one line naming it and returns nullptr.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, LoadMode mode = LoadMode::Auto);
  // The same, but the file is only read when the clip is first used (played or asked about
  // its samples or length), so loading a scene's sounds costs nothing up front. An unreadable
  // file logs its line then and becomes an empty clip (no frames), which plays nothing.
  static std::shared_ptr<AudioClip> LoadOnFirstUse(const std::filesystem::path& path, LoadMode mode = LoadMode::Auto);

  // A clip from interleaved 16-bit samples (channels 1 or 2). Throws std::invalid_argument.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate,
                                           std::vector<std::int16_t> samples);

  // A streamed clip whose samples come from `open` each time it starts playing (a video's
  // sound, a generated tone). `frames` may be -1 when the length is not known.
  using ReaderFactory = std::function<std::unique_ptr<PcmReader>()>;
  static std::shared_ptr<AudioClip> CreateStream(std::string name, int channels, int sampleRate,
                                                 std::int64_t frames, ReaderFactory open);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  // The file it came from; empty for clips made in memory.
  const std::filesystem::path& Path() const { return path_; }
  int Channels() const {
    EnsureLoaded();
    return channels_;
  }
  int SampleRate() const {
    EnsureLoaded();
    return sampleRate_;
  }
  // Length in frames (-1 when unknown) and in seconds (0 when unknown).
  std::int64_t Frames() const {
    EnsureLoaded();
    return frames_;
  }
  float Length() const;
  bool IsStreaming() const {
    EnsureLoaded();
    return !samples_ && !empty_;
  }

  // The decoded samples of an in-memory clip; empty for streamed clips.
  const std::vector<std::int16_t>& Samples() const;

  // A new reader positioned at the start: over memory for decoded clips, over the file (or
  // the factory) for streamed ones. Returns nullptr, after logging one line, if it cannot.
  std::unique_ptr<PcmReader> OpenReader() const;

  // Unique for the life of the process.
  std::uint64_t Id() const { return id_; }

 private:
  AudioClip();
  // Reads the file now (once; other threads asking meanwhile wait) for LoadOnFirstUse clips.
  void EnsureLoaded() const {
    if (deferred_) LoadDeferred();
  }
  void LoadDeferred() const;
  void ReadFile(LoadMode mode);  // throws SoundFileError

  struct Deferred {
    std::once_flag once;
    LoadMode mode;
  };
  std::unique_ptr<Deferred> deferred_;  // set for the life of a LoadOnFirstUse clip
  bool empty_ = false;                  // a deferred file that could not be read

  std::uint64_t id_;
  std::string name_;
  std::filesystem::path path_;
  int channels_ = 0;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  std::shared_ptr<const std::vector<std::int16_t>> samples_;  // null when streamed
  ReaderFactory open_;                                        // streamed clips without a file
};

}  // namespace rb

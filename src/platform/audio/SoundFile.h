// Sound files (OGG Vorbis, Opus, FLAC, WAV in its common forms) through libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/PcmReader.h"

namespace rb {

// A file that cannot be opened or decoded. what() names the file and the reason.
class SoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SoundFileInfo {
  int channels = 0;
  int sampleRate = 0;
  std::int64_t frames = 0;  // -1 when a damaged file does not tell
};

// Reads the header only. Throws SoundFileError.
SoundFileInfo ProbeSoundFile(const std::filesystem::path& path);

// Opens a file for streaming. Throws SoundFileError.
std::unique_ptr<PcmReader> OpenSoundFile(const std::filesystem::path& path);

struct DecodedSound {
  SoundFileInfo info;
  std::vector<std::int16_t> samples;  // interleaved
};

// Decodes a whole file into memory. Throws SoundFileError, also when the file ends early.
DecodedSound DecodeSoundFile(const std::filesystem::path& path);

}  // namespace rb

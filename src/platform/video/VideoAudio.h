// The sound track of a video file as 16-bit samples for the sound facility (FFmpeg's
// decoders, resampled by libswresample to mono or stereo at the track's own rate).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/audio/PcmReader.h"

namespace rb {

// Opens the best sound track of `path`. Throws VideoError.
std::unique_ptr<PcmReader> OpenVideoAudio(const std::filesystem::path& path);

}  // namespace rb

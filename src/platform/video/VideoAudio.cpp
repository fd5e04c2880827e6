/*
 * Opens a video's sound track through the FFmpeg module, loading that first if needed.
 */
#include "platform/video/VideoAudio.h"

#include "platform/video/FfmpegModule.h"

namespace rb {

std::unique_ptr<PcmReader> OpenVideoAudio(const std::filesystem::path& path) { return detail::Ffmpeg().openAudio(path); }

}  // namespace rb

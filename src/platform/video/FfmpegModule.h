// The FFmpeg side of the video facility. It is built as a module of its own
// (libruneboard_ffmpeg.so) and loaded the first time a video is opened, so a start of the game
// does not load FFmpeg and its many libraries. Only src/platform/video uses this header.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/PcmReader.h"
#include "platform/video/VideoDecoder.h"

namespace rb::detail {

// One open video file, decoding pictures (VideoDecoder's inner working).
class DecoderBackend {
 public:
  virtual ~DecoderBackend() = default;
  virtual const VideoInfo& Info() const = 0;
  virtual bool Next(VideoFrame& frame) = 0;
  virtual void Rewind() = 0;
  virtual int DamagedPackets() const = 0;
};

// What the module offers. Every function throws VideoError as the public ones document.
struct FfmpegModule {
  VideoInfo (*probe)(const std::filesystem::path& path);
  std::unique_ptr<DecoderBackend> (*openDecoder)(const std::filesystem::path& path);
  std::unique_ptr<PcmReader> (*openAudio)(const std::filesystem::path& path);
};

// The module writes to the game's log through this (0 debug, 1 warning, 2 error): it has no
// log of its own.
using ModuleLog = void (*)(int level, const std::string& text);

// Loads the module on first use; throws VideoError when it cannot be loaded.
const FfmpegModule& Ffmpeg();

// Inside the module: FFmpeg's messages and errors.
void ModuleLogLine(int level, const std::string& text);
void RouteFfmpegLog();
std::string FfmpegError(int code);

}  // namespace rb::detail

// The module's one entry point.
extern "C" const rb::detail::FfmpegModule* runeboard_ffmpeg_module(rb::detail::ModuleLog log);

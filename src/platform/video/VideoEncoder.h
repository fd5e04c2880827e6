// VideoEncoder: writes RGBA pictures as a VP9 video in a WebM file (FFmpeg's libavformat,
// libavcodec with libvpx, libswscale). Pictures are shown one after another at a fixed rate;
// there is no sound track.
//
//   VideoEncoder out("pawn.webm", {640, 360, 30});
//   for (...) out.AddFrame(frame->Pixels());   // width*height*4 bytes, rows top to bottom
//   out.Finish();                              // flushes and closes; the destructor does it too
//
// Sizes must be even (the picture is stored as 4:2:0). Errors throw VideoError naming the
// file and FFmpeg's reason; a file left unfinished by an error is removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/video/VideoDecoder.h"

namespace rb {

struct VideoEncoderSettings {
  int width = 640;
  int height = 360;
  int frameRate = 30;
  // Constant quality 0..63 (lower is better) with this bit rate as the ceiling.
  int quality = 36;
  std::int64_t maxBitRate = 600'000;
};

class VideoEncoder {
 public:
  VideoEncoder(const std::filesystem::path& path, VideoEncoderSettings settings);  // throws VideoError
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // One picture of settings.width x settings.height RGBA pixels.
  void AddFrame(const std::uint8_t* rgba);
  // Flushes the encoder and writes the file's end. Further AddFrame calls throw.
  void Finish();
  std::int64_t FramesWritten() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rb

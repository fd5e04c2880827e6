// VideoDecoder: the pictures of a video file, one after another, as RGBA frames with their
// times (FFmpeg's libavformat, libavcodec and libswscale, in a module loaded on first use). Independent of the renderer and
// of any thread: the video player runs it on a worker thread, tests run it directly.
//
//   VideoDecoder decoder("intro.webm");
//   VideoFrame frame;
//   while (decoder.Next(frame)) Show(frame.rgba, frame.width, frame.height, frame.time);
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rb {

namespace detail {
class DecoderBackend;
}

// A file that cannot be opened or decoded. what() names the file and the reason.
class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a file holds, read from its headers.
struct VideoInfo {
  int width = 0, height = 0;                // coded picture size in pixels
  int displayWidth = 0, displayHeight = 0;  // the size it is meant to be seen at (pixel aspect applied)
  double frameRate = 0;                     // frames per second
  double duration = 0;                      // seconds, 0 when the file does not say
  std::string codec;
  bool hasAudio = false;
  int audioChannels = 0;  // as the sound facility receives them: 1 or 2
  int audioSampleRate = 0;
  std::string audioCodec;
};

struct VideoFrame {
  int width = 0, height = 0;
  double time = 0;          // seconds from the start of the video
  std::int64_t index = -1;  // 0 for the first picture
  std::vector<std::uint8_t> rgba;  // width*height*4 bytes, rows top to bottom
};

// Reads a file's headers. Throws VideoError (also when the video module is not installed).
VideoInfo ProbeVideo(const std::filesystem::path& path);

class VideoDecoder {
 public:
  explicit VideoDecoder(const std::filesystem::path& path);  // throws VideoError
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const VideoInfo& Info() const;
  const std::filesystem::path& Path() const;
  // Seconds one picture is shown (1 / frame rate).
  double FrameDuration() const;

  // The next picture into `frame` (its buffer is reused). False at the end of the video.
  // Damaged pictures are skipped (counted in DamagedPackets); a file that stops being
  // readable ends the video.
  bool Next(VideoFrame& frame);
  // Back to the first picture.
  void Rewind();
  int DamagedPackets() const;

 private:
  std::filesystem::path path_;
  std::unique_ptr<detail::DecoderBackend> impl_;
};

}  // namespace rb

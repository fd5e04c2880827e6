// VideoStream: decodes a video a few pictures ahead on a worker thread and hands the main
// thread the picture due at a given time. Used by VideoPlayer.
//
// Times count from the start of playback across loop passes (the second pass of a 2 s
// video starts at 2 s). When a picture is due but not decoded yet, FrameAt waits for it
// (at most kMaxWait), so what is shown at a time is the same on every machine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video/VideoDecoder.h"

namespace rb {

struct StreamFrame {
  VideoFrame picture;
  int pass = 0;          // loop pass, 0 for the first
  double streamTime = 0;  // picture.time + the length of the passes before
};

class VideoStream {
 public:
  static constexpr std::size_t kAhead = 4;  // pictures decoded in advance
  static constexpr std::chrono::milliseconds kMaxWait{500};
  // Containers keep times to the millisecond: a picture stamped 0.167 s is due at 1/6 s.
  static constexpr double kTimeSlack = 0.001;

  // Takes an opened decoder; decodes the first picture at once (throws VideoError when
  // there is none).
  VideoStream(std::unique_ptr<VideoDecoder> decoder, bool loop);
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  void SetLoop(bool loop);

  // The picture to show at `time`. Valid until the next call.
  const StreamFrame& FrameAt(double time);
  // True once `time` is past the last picture's display time (never while looping).
  bool EndedAt(double time);
  // Seconds of one pass: known once the decoder reached the end, else the file's own length.
  double PassLength() const;
  double FrameDuration() const { return frameDuration_; }

 private:
  void Work();

  std::unique_ptr<VideoDecoder> decoder_;  // used by the worker only after construction
  double frameDuration_;
  double headerLength_;
  mutable std::mutex mu_;
  std::condition_variable wake_;  // worker: room in the queue or stop
  std::condition_variable ready_; // main: a picture arrived or the end
  std::deque<StreamFrame> queue_;
  std::vector<std::vector<std::uint8_t>> spare_;  // pixel buffers for reuse
  StreamFrame current_;
  bool loop_;
  bool ended_ = false;  // the decoder has nothing more
  bool stop_ = false;
  double passLength_ = -1;
  std::thread worker_;
};

}  // namespace rb

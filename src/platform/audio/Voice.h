// Voice: one mixer channel playing one clip — an AudioSource's own clip or one of its
// one-shots. Internal to the sound library; the game uses AudioSource.
//
// In-memory clips play from a shared mixer buffer. Streamed clips are read in blocks into a
// short queue of buffers that Pump() keeps full; a streamed clip loops by reading its file
// again from the start, without a gap.
//
// Thread-safe: the streaming thread pumps while the main thread starts, stops and changes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rb::detail {

class Voice {
 public:
  // A new voice on the open output (opening it if needed), or nullptr when the mixer has
  // no channel left (logged).
  static std::shared_ptr<Voice> Create();
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Plays `clip` from `startFrame`. False (and silent) when it cannot start.
  bool Start(const std::shared_ptr<AudioClip>& clip, bool loop, std::int64_t startFrame);
  void Stop();
  void Pause();
  void Resume();
  void SetGain(float gain);
  void SetPitch(float pitch);
  // Looping off lets the current pass play to its end.
  void SetLoop(bool loop);
  // Moves the playing clip to `frame`.
  void Seek(std::int64_t frame);

  // The output this voice was made on is still open.
  bool IsAlive() const;
  // Playing or paused (a clip that ran out is neither).
  bool IsActive();
  bool IsPaused() const;
  // Frame of the clip being heard now (0 when stopped).
  std::int64_t FramePosition();

  // Streamed clips: moves played blocks out of the queue and reads new ones; restarts
  // playback after a starvation. Called by the mixer.
  void Pump();
  bool IsStreaming() const;
  // The output is closing: release the mixer channel and buffers.
  void Kill();

 private:
  Voice() = default;
  struct Queued {
    unsigned buffer;
    std::int64_t start;   // frame of the clip at the buffer's first sample
    std::int64_t frames;
    int pass;             // loop pass of the first sample
    bool wraps;           // holds the end of one pass and the start of the next
  };
  void ClearQueueLocked();
  void FillQueueLocked();
  bool StartStreamLocked(std::int64_t startFrame);
  std::int64_t StreamPositionLocked();
  bool FinishedLocked();
  int StateLocked() const;

  mutable std::mutex mu_;
  unsigned source_ = 0;
  std::uint64_t generation_ = 0;
  std::shared_ptr<AudioClip> clip_;
  bool active_ = false;
  bool paused_ = false;
  bool loop_ = false;
  // streamed clips
  bool streaming_ = false;
  std::unique_ptr<PcmReader> reader_;
  std::deque<Queued> queued_;
  std::vector<unsigned> spare_;
  std::vector<std::int16_t> scratch_;
  std::int64_t readPos_ = 0;
  std::int64_t passLength_ = -1;  // frames of one pass, known after the first wrap
  int readPass_ = 0;
  bool eof_ = false;
};

}  // namespace rb::detail

/*
 * Decodes on a worker thread into a queue of up to kAhead pictures, from which the caller takes
 * the one due. The constructor decodes the first picture, Work adds the following ones, and
 * FrameAt moves due pictures into current_ and returns old pixel buffers through spare_. mu_
 * guards this exchange and the flags, but is released while decoding so the caller is not held up.
 * wake_ signals the worker, ready_ signals FrameAt.
 */
#include "platform/video/VideoStream.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rb {

// decoder_ is declared first and so initialised first, which lets the next initialisers read from
// it.
VideoStream::VideoStream(std::unique_ptr<VideoDecoder> decoder, bool loop)
    : decoder_(std::move(decoder)),
      frameDuration_(decoder_->FrameDuration()),
      headerLength_(decoder_->Info().duration),
      loop_(loop) {
  if (!decoder_->Next(current_.picture))
    throw VideoError(fmt::format("video {} has no picture that can be decoded", decoder_->Path().string()));
  current_.streamTime = 0;  // the first picture shows from the start, whatever its stamp
  // Started last, when current_ already holds the first picture.
  worker_ = std::thread([this] { Work(); });
}

VideoStream::~VideoStream() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void VideoStream::SetLoop(bool loop) {
  {
    std::lock_guard lock(mu_);
    loop_ = loop;
  }
  wake_.notify_all();
}

double VideoStream::PassLength() const {
  std::lock_guard lock(mu_);
  if (passLength_ > 0) return passLength_;
  return headerLength_;
}

void VideoStream::Work() {
  int pass = 0;
  double passStart = 0;
  double lastTime = 0;
  std::int64_t framesThisPass = 1;  // the first picture was decoded by the constructor
  // Read without the lock: FrameAt replaces current_ only after this thread has queued a picture.
  lastTime = current_.picture.time;
  for (;;) {
    StreamFrame next;
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [&] { return stop_ || queue_.size() < kAhead; });
      if (stop_) return;
      if (!spare_.empty()) {
        next.picture.rgba = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    bool got = false;
    // An exception leaving the thread function would end the program. Here it is logged and
    // treated as the end of the pass.
    try {
      got = decoder_->Next(next.picture);
    } catch (const std::exception& e) {
      Log::Error("Video {} stops: {}", decoder_->Path().string(), e.what());
    }
    std::unique_lock lock(mu_);
    if (got) {
      lastTime = next.picture.time;
      ++framesThisPass;
      next.pass = pass;
      next.streamTime = passStart + next.picture.time;
      queue_.push_back(std::move(next));
      ready_.notify_all();
      continue;
    }
    // The end of a pass. Without looping, wait: looping may still be switched on.
    if (passLength_ <= 0) passLength_ = lastTime + frameDuration_;
    // A pass without any picture would otherwise rewind forever. With a count of 0 the wait below
    // ends only on stop_.
    if (!loop_ || framesThisPass == 0) {
      ended_ = true;
      ready_.notify_all();
      wake_.wait(lock, [&] { return stop_ || (loop_ && framesThisPass > 0); });
      if (stop_) return;
      ended_ = false;
    }
    lock.unlock();
    bool rewound = true;
    try {
      decoder_->Rewind();
    } catch (const std::exception& e) {
      Log::Error("Video {} cannot start again: {}", decoder_->Path().string(), e.what());
      rewound = false;
    }
    lock.lock();
    if (!rewound) {
      ended_ = true;
      ready_.notify_all();
      wake_.wait(lock, [&] { return stop_; });
      return;
    }
    ++pass;
    passStart += passLength_;
    framesThisPass = 0;
  }
}

const StreamFrame& VideoStream::FrameAt(double time) {
  std::unique_lock lock(mu_);
  // One deadline for the whole call, so several late pictures together cannot delay the caller
  // beyond kMaxWait.
  auto deadline = std::chrono::steady_clock::now() + kMaxWait;
  for (;;) {
    if (!queue_.empty()) {
      StreamFrame& front = queue_.front();
      if (!loop_ && front.pass > current_.pass) {
        // Looping was switched off after the worker had started the next pass: the video ends here.
        queue_.clear();
        ended_ = true;
        stop_ = true;
        wake_.notify_all();
        break;
      }
      // The loop goes on while pictures are due, so after a long game frame the overdue ones are
      // passed over and the newest due one is returned.
      if (front.streamTime <= time + kTimeSlack) {
        spare_.push_back(std::move(current_.picture.rgba));
        current_ = std::move(front);
        queue_.pop_front();
        wake_.notify_all();
        continue;
      }
      break;  // the next picture is due later: the current one is right
    }
    if (ended_) break;
    if (ready_.wait_until(lock, deadline) == std::cv_status::timeout) break;  // a slow decoder: show what there is
  }
  return current_;
}

bool VideoStream::EndedAt(double time) {
  std::lock_guard lock(mu_);
  // An empty queue means current_ is the last picture, and it still gets its full display time:
  // one starting at 1.96 s and lasting 0.04 s ends at about 2 s.
  return ended_ && queue_.empty() && time + kTimeSlack >= current_.streamTime + frameDuration_;
}

}  // namespace rb

/*
 * Makes clips from what ProbeVideo reads, so a file that fails the probe never becomes one. Open
 * does the work and throws; Load turns a VideoError into a log line and nullptr. Sound is only
 * described here: the stream gets a function that opens its own reader.
 */
#include "platform/video/VideoClip.h"

#include "platform/core/Log.h"
#include "platform/video/VideoAudio.h"

namespace rb {

std::shared_ptr<VideoClip> VideoClip::Open(const std::filesystem::path& path) {
  std::shared_ptr<VideoClip> clip(new VideoClip());
  clip->name_ = path.stem().string();
  clip->path_ = path;
  clip->info_ = ProbeVideo(path);
  if (clip->info_.hasAudio) {
    // 2.5 s at 48000 Hz gives 120000 frames; -1 stands for an unknown length.
    std::int64_t frames =
        clip->info_.duration > 0 ? static_cast<std::int64_t>(clip->info_.duration * clip->info_.audioSampleRate) : -1;
    clip->audio_ = AudioClip::CreateStream(clip->name_ + " (sound)", clip->info_.audioChannels,
                                           clip->info_.audioSampleRate, frames,
                                           [path] { return OpenVideoAudio(path); });
  }
  return clip;
}

std::shared_ptr<VideoClip> VideoClip::Load(const std::filesystem::path& path) {
  try {
    return Open(path);
  } catch (const VideoError& e) {
    Log::Error("Video not loaded: {}", e.what());
    return nullptr;
  }
}

std::shared_ptr<AudioClip> VideoClip::AudioTrack() const { return audio_; }

}  // namespace rb

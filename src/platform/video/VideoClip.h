// VideoClip: a video file known to be playable, with what its headers say (size, frame
// rate, length, sound). Load it once and give it to any number of players.
//
//   auto intro = VideoClip::Load(dataDir / "videos/intro.webm");   // nullptr + one log line if unusable
//   player->SetClip(intro);
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/video/VideoDecoder.h"

namespace rb {

class VideoClip {
 public:
  // Reads the file's headers. A missing or unreadable file logs one line and gives nullptr.
  static std::shared_ptr<VideoClip> Load(const std::filesystem::path& path);
  // The same, throwing VideoError instead of logging.
  static std::shared_ptr<VideoClip> Open(const std::filesystem::path& path);

  const std::string& Name() const { return name_; }  // the file name without extension
  const std::filesystem::path& Path() const { return path_; }
  const VideoInfo& Info() const { return info_; }
  int Width() const { return info_.width; }
  int Height() const { return info_.height; }
  double FrameRate() const { return info_.frameRate; }
  double Length() const { return info_.duration; }
  bool HasAudio() const { return info_.hasAudio; }

  // The sound track as a streamed clip (read from the file while it plays); nullptr without sound.
  std::shared_ptr<AudioClip> AudioTrack() const;

 private:
  VideoClip() = default;
  std::string name_;
  std::filesystem::path path_;
  VideoInfo info_;
  std::shared_ptr<AudioClip> audio_;
};

}  // namespace rb

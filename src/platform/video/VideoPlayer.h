// VideoPlayer: plays a video clip or a video file into a texture, and its sound through an
// AudioSource.
//
//   auto* player = go->AddComponent<VideoPlayer>();
//   player->SetTargetImage(rawImage);              // drawn in the image's parent rectangle
//   player->SetAspectMode(VideoAspectMode::FitInside);
//   player->SetClip(clip);  or  player->SetUrl(dataDir / "videos/intro.webm");
//   player->Play();
//
// The picture follows game time: after Play, the frame that shows the video at time t is
// the picture due at t, decoded a few pictures ahead on a worker thread. The target image
// is laid out inside its parent (the video's frame) by the aspect mode, and hidden while
// there is no picture. Without a target image the texture (TargetTexture) still updates.
// The sound plays on the AudioSource given with SetAudioOutput, or on one the player adds
// to its own object, so the game's volume and mute settings reach it like any sound.
//
// A missing or broken file logs one line, raises ErrorReceived and shows nothing; nothing
// else happens. Stop, disabling the player or destroying it end playback.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoLayout.h"

namespace rb {

class VideoStream;

class VideoPlayer : public Behaviour {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // The source: a clip, or a file path (whichever was set last).
  const std::shared_ptr<VideoClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<VideoClip> clip);
  const std::filesystem::path& Url() const { return url_; }
  void SetUrl(std::filesystem::path path);

  // Starts from the beginning (or goes on after Pause).
  void Play();
  void Pause();
  // Ends playback and clears the picture.
  void Stop();
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }

  bool IsLooping() const { return looping_; }
  void SetLooping(bool loop);
  VideoAspectMode AspectMode() const { return aspectMode_; }
  void SetAspectMode(VideoAspectMode mode);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Seconds into the current pass, and the index of the picture shown (-1 before any).
  double PlaybackTime() const;
  std::int64_t Frame() const { return frameIndex_; }
  // Seconds of one pass (0 before a video has been opened).
  double Length() const;

  // The picture; always the same texture object, resized to the video.
  const std::shared_ptr<Texture>& TargetTexture() const { return texture_; }
  RawImage* TargetImage() const { return targetImage_.get(); }
  void SetTargetImage(RawImage* image);
  AudioSource* AudioOutput() const { return audio_.get(); }
  void SetAudioOutput(AudioSource* source);

  // Where the picture goes in `frame` for the current video and aspect mode.
  VideoLayout LayoutIn(const Rect& frame) const;

  Event<VideoPlayer*> LoopPointReached;  // at the end of every pass, looping or not
  Event<VideoPlayer*, const std::string&> ErrorReceived;

 protected:
  void OnDisable() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool Open();
  void ShowFrame();
  void PlaceImage();
  void ClearPicture();
  void StartSound();
  void Fail(const std::string& message);

  std::shared_ptr<VideoClip> clip_;
  std::filesystem::path url_;
  bool fromUrl_ = false;
  std::shared_ptr<VideoClip> opened_;  // what plays now
  std::unique_ptr<VideoStream> stream_;
  std::shared_ptr<Texture> texture_;
  Ref<RawImage> targetImage_;
  Ref<AudioSource> audio_;
  VideoAspectMode aspectMode_ = VideoAspectMode::FitInside;
  bool looping_ = false;
  bool playOnAwake_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool soundPending_ = false;  // the audio source was not enabled yet when the video started
  double time_ = 0;  // since Play, across passes
  std::uint64_t startedFrame_ = 0;
  int pass_ = 0;
  std::int64_t frameIndex_ = -1;
  std::int64_t shownSerial_ = -1;
  double passStart_ = 0;
};

}  // namespace rb

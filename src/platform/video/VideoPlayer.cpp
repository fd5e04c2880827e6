/*
 * Plays a video in step with the game loop. Play opens a VideoStream, Update advances time_, and
 * LateUpdate shows the picture due at that time and notices the end. ShowFrame uploads pixels to
 * the texture, and PlaceImage fits the target image into its parent. clip_ and url_ are the
 * requested source, while opened_ is the one last opened successfully. Event listeners may stop
 * the player, so stream_ is tested again after a pass change is announced.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoStream.h"

namespace rb {

VideoPlayer::VideoPlayer() : texture_(Texture::Create(1, 1, "video")) {}

VideoPlayer::~VideoPlayer() = default;

// Changes only the request: a video already playing goes on, and the new source is used by the
// next Play that opens one.
void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  clip_ = std::move(clip);
  fromUrl_ = false;
}

void VideoPlayer::SetUrl(std::filesystem::path path) {
  url_ = std::move(path);
  fromUrl_ = true;
}

void VideoPlayer::SetLooping(bool loop) {
  looping_ = loop;
  if (stream_) stream_->SetLoop(loop);
}

void VideoPlayer::SetAspectMode(VideoAspectMode mode) {
  aspectMode_ = mode;
  PlaceImage();
}

void VideoPlayer::SetTargetImage(RawImage* image) {
  targetImage_ = image;
  if (image) {
    image->texture = texture_;
    PlaceImage();
  }
}

void VideoPlayer::SetAudioOutput(AudioSource* source) { audio_ = source; }

// The stream's answer can change from the header's length to the measured one after the first
// pass. opened_ outlives Stop, so the length stays available afterwards.
double VideoPlayer::Length() const {
  if (stream_) return stream_->PassLength();
  return opened_ ? opened_->Length() : 0.0;
}

// With a 2 s video at time_ 5, the third pass began at 4, so the result is 1.
double VideoPlayer::PlaybackTime() const { return playing_ ? time_ - passStart_ : 0.0; }

void VideoPlayer::Fail(const std::string& message) {
  Log::Error("Video not played: {}", message);
  ClearPicture();
  ErrorReceived.Raise(this, message);
}

// Returns false silently when no source is set, and through Fail when opening throws. The
// VideoStream constructor decodes a picture, so a file without a usable one fails here too.
// opened_ is replaced only on success.
bool VideoPlayer::Open() {
  std::shared_ptr<VideoClip> clip = clip_;
  try {
    if (fromUrl_) {
      if (url_.empty()) return false;
      clip = VideoClip::Open(url_);
    }
    if (!clip) return false;
    stream_ = std::make_unique<VideoStream>(std::make_unique<VideoDecoder>(clip->Path()), looping_);
  } catch (const VideoError& e) {
    stream_.reset();
    Fail(e.what());
    return false;
  }
  opened_ = std::move(clip);
  return true;
}

void VideoPlayer::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("VideoPlayer on '{}' cannot play while it is disabled or its object is inactive",
                 gameObject() ? gameObject()->name() : std::string("?"));
    return;
  }
  if (playing_ && paused_) {
    paused_ = false;
    if (AudioSource* a = audio_.get()) a->UnPause();
    return;
  }
  // Play during playback therefore starts over from the first picture.
  Stop();
  if (!Open()) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  passStart_ = 0;
  pass_ = 0;
  // Update adds no time in the frame Play was called in, so the video starts at exactly 0 however
  // long that frame took.
  startedFrame_ = Time::FrameCount();
  ShowFrame();
  StartSound();
}

void VideoPlayer::StartSound() {
  auto track = opened_ ? opened_->AudioTrack() : nullptr;
  if (!track) return;
  if (!audio_) {
    AudioSource* own = GetComponent<AudioSource>();
    // Play on awake is off because the player itself decides when the sound starts.
    if (!own) own = gameObject()->AddComponent<AudioSource>([](AudioSource& a) { a.SetPlayOnAwake(false); });
    audio_ = own;
  }
  AudioSource* a = audio_.get();
  a->SetLoop(false);  // each pass restarts it, so picture and sound stay together
  a->SetClip(track);
  soundPending_ = !a->IsActiveAndEnabled();  // enabled later in this frame, maybe: try again then
  if (!soundPending_) a->Play();
}

void VideoPlayer::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioSource* a = audio_.get()) a->Pause();
}

void VideoPlayer::Stop() {
  // Read before the flags are cleared. The sound is stopped only if the source still holds this
  // video's track, so a source that was given another clip meanwhile is left alone.
  bool wasPlaying = playing_;
  soundPending_ = false;
  playing_ = false;
  paused_ = false;
  // Destroying the stream joins its worker thread, so this can wait for a picture being decoded.
  stream_.reset();
  time_ = 0;
  frameIndex_ = -1;
  if (wasPlaying)
    if (AudioSource* a = audio_.get(); a && opened_ && a->Clip() == opened_->AudioTrack()) a->Stop();
  ClearPicture();
}

void VideoPlayer::ClearPicture() {
  // No picture has serial -1, so the next one shown is uploaded even if it is the same picture as
  // before.
  shownSerial_ = -1;
  frameIndex_ = -1;
  static const std::uint8_t kClear[4] = {0, 0, 0, 0};
  texture_->Resize(1, 1, kClear);
  if (RawImage* image = targetImage_.get()) image->SetEnabled(false);
}

void VideoPlayer::Update() {
  if (!playing_ || paused_ || !stream_) return;
  if (Time::FrameCount() != startedFrame_) time_ += Time::DeltaTime();
}

void VideoPlayer::LateUpdate() {
  if (!playing_ || !stream_) return;
  ShowFrame();
  if (AudioSource* a = audio_.get(); soundPending_ && a && a->IsActiveAndEnabled() && !paused_) {
    soundPending_ = false;
    // The sound joins at the picture's current position, since the video has been running while
    // the source was disabled.
    a->SetPlaybackTime(static_cast<float>(PlaybackTime()));
    a->Play();
  }
  if (!stream_) return;
  if (stream_->EndedAt(time_)) {
    // Cleared before the event is raised, so a listener that calls Play is not undone here.
    playing_ = false;  // the last picture stays until Stop or the next Play
    LoopPointReached.Raise(this);
  }
}

void VideoPlayer::ShowFrame() {
  const StreamFrame& frame = stream_->FrameAt(time_);
  if (frame.pass != pass_) {
    pass_ = frame.pass;
    // Removing the picture's own time leaves the start of its pass: stream time 2.04 less picture
    // time 0.04 gives 2.
    passStart_ = frame.streamTime - frame.picture.time;
    LoopPointReached.Raise(this);
    if (!stream_) return;  // a listener stopped the player
    StartSound();
  }
  // The pass sits above the low 40 bits, so picture 0 of pass 1 differs from picture 0 of pass 0.
  // A picture that stays due over several game frames keeps its serial and is uploaded once.
  std::int64_t serial = static_cast<std::int64_t>(frame.pass) * (1LL << 40) + frame.picture.index;
  frameIndex_ = frame.picture.index;
  if (serial != shownSerial_) {
    shownSerial_ = serial;
    if (texture_->Width() == frame.picture.width && texture_->Height() == frame.picture.height)
      texture_->Update(frame.picture.rgba.data());
    else
      texture_->Resize(frame.picture.width, frame.picture.height, frame.picture.rgba.data());
  }
  // Repeated for each shown frame, because the parent's rectangle may have changed.
  PlaceImage();
}

// Without a picture, the zero size makes LayoutVideo return an empty screen rectangle. Otherwise
// the display size is used, so non-square pixels keep their intended shape.
VideoLayout VideoPlayer::LayoutIn(const Rect& frame) const {
  if (!opened_ || frameIndex_ < 0) return LayoutVideo(aspectMode_, frame, 0, 0);
  const VideoInfo& info = opened_->Info();
  return LayoutVideo(aspectMode_, frame, static_cast<float>(info.displayWidth), static_cast<float>(info.displayHeight));
}

void VideoPlayer::PlaceImage() {
  RawImage* image = targetImage_.get();
  if (!image) return;
  image->texture = texture_;
  bool showing = frameIndex_ >= 0;
  image->SetEnabled(showing);
  if (!showing) return;
  RectTransform* rect = image->Rect();
  RectTransform* parent = rect ? rect->ParentRect() : nullptr;
  if (!rect || !parent) {
    image->uvRect = LayoutIn({0, 0, 1, 1}).source;
    return;
  }
  // Lay the image out inside its parent in the parent's own proportions.
  Rect frame = parent->CanvasRect();
  VideoLayout layout = LayoutIn({0, 0, frame.width, frame.height});
  image->uvRect = layout.source;
  if (frame.width <= 0 || frame.height <= 0) return;
  // Anchors are fractions of the parent. A 16:9 picture fitted into 800x600 lies at y 75 with
  // height 450, giving anchors 0.125 and 0.875. With zero position and sizeDelta the image fills
  // exactly that area and follows the parent's size.
  rect->anchorMin = {layout.screen.x / frame.width, layout.screen.y / frame.height};
  rect->anchorMax = {(layout.screen.x + layout.screen.width) / frame.width,
                     (layout.screen.y + layout.screen.height) / frame.height};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {0, 0};
}

void VideoPlayer::OnEnable() {
  if (playOnAwake_ && (fromUrl_ ? !url_.empty() : clip_ != nullptr)) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() {
  Stop();
  stream_.reset();
}

}  // namespace rb

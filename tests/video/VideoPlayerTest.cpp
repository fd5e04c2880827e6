// The video player on the game clock: which picture shows when, looping, pausing, stopping,
// the aspect modes in an interface frame, the sound track, and files that cannot play.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "VideoFixtures.h"
#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioEngine.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VideoPlayer.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using testing::CounterIndex;

// Each test gets a player that draws into a 400x300 image inside a frame of the same size, with
// its events recorded in loops_ and errors_. driver_ moves the game clock by hand, and it and
// audio_ exist before SetUp creates the first object.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_ = ui::MakeCanvas("Canvas");
    frame_ = ui::MakeElement(canvas_->transform(), "Frame", {400, 300}, {0, 0});
    image_ = ui::MakeRawImage(frame_->transform(), "Video", nullptr, {400, 300}, {0, 0});
    player_ = GameObject::Create("Player")->AddComponent<VideoPlayer>();
    player_->SetTargetImage(image_);
    // Fires at the end of a pass whether or not the player loops, so loops_ counts finished
    // passes.
    player_->LoopPointReached.Add(this, [this](VideoPlayer*) { ++loops_; });
    player_->ErrorReceived.Add(this, [this](VideoPlayer*, const std::string& m) { errors_.push_back(m); });
  }
  // The picture the texture shows, by its colour.
  int ShownPicture() const {
    // The centre, (32, 24) in a 64x48 clip, stands for the whole picture because counter videos
    // are one flat colour; other fixtures give no meaningful number here.
    const auto& tex = player_->TargetTexture();
    return CounterIndex(tex->PixelAt(tex->Width() / 2, tex->Height() / 2).r);
  }

  FrameDriver driver_;
  ScopedOfflineAudio audio_;
  GameObject* canvas_ = nullptr;
  RectTransform* frame_ = nullptr;
  RawImage* image_ = nullptr;
  VideoPlayer* player_ = nullptr;
  int loops_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(PlayerTest, EachGameFrameShowsThePictureDueAtItsTime) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
  EXPECT_EQ(player_->Frame(), 0) << "the first picture shows at once";
  EXPECT_TRUE(image_->Enabled());
  // At 60 game frames a second a 25 fps picture lasts 2.4 frames: frame 2 is at 0.83 pictures and
  // still shows 0, frame 3 is at 1.25 and shows 1. The 1e-9 keeps an exact boundary, such as frame
  // 12 with picture 5, from being rounded down to 4.
  for (int k = 1; k < 60; ++k) {
    driver_.Step();
    int due = static_cast<int>(std::floor(k / 60.0 * 25.0 + 1e-9));
    ASSERT_EQ(player_->Frame(), due) << "game frame " << k;
    ASSERT_EQ(ShownPicture(), due) << "game frame " << k;
    EXPECT_NEAR(player_->PlaybackTime(), k / 60.0, 1e-6);
    EXPECT_TRUE(player_->IsPlaying());
  }
  EXPECT_EQ(loops_, 0);
  driver_.Step();  // 1.0 s: the last picture has had its time
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(loops_, 1);
  driver_.RunFor(0.5);
  EXPECT_EQ(loops_, 1);
  EXPECT_EQ(ShownPicture(), 24) << "the last picture stays";
  EXPECT_TRUE(image_->Enabled());
  EXPECT_NEAR(player_->Length(), 1.0, 1e-6);
}

TEST_F(PlayerTest, TimingHoldsForOtherFrameRates) {
  struct Case {
    double gameFps;
    const char* file;
    double videoFps;
    int pictures;
  } cases[] = {{30, "counter-12fps.webm", 12, 24}, {50, "counter-vp8.webm", 25, 25}, {144, "counter-h264.mp4", 25, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The macro's skip returns from the test, so one fixture that cannot be made ends the
    // remaining cases too.
    RB_VIDEO_FIXTURE(file, c.file);
    player_->SetUrl(file);
    player_->Play();
    const double dt = 1.0 / c.gameFps;
    double length = c.pictures / c.videoFps;
    // Stops one step short of the end: at 30 steps a second a 2 s video is checked for k = 1 to
    // 59, and the step after the loop lands on 2 s, where playing must be over. The 1e-9 keeps
    // rounding from letting that last step in.
    for (int k = 1; k * dt < length - 1e-9; ++k) {
      driver_.Step(dt);
      // Pictures are due by their stamps, which containers keep to the millisecond.
      int due = std::min(c.pictures - 1, static_cast<int>(std::floor((k * dt + 0.001) * c.videoFps)));
      ASSERT_EQ(ShownPicture(), due) << "at " << k * dt << " s";
    }
    driver_.Step(dt);
    EXPECT_FALSE(player_->IsPlaying());
  }
}

TEST_F(PlayerTest, LoopingStartsEachPassOnTime) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->SetLooping(true);
  player_->Play();
  // 150 steps are 2.5 s, so the one-second video wraps at steps 60 and 120, which makes loops_ 2.
  // Adding 1e-9 before fmod turns a time just under a whole second into the start of the next
  // pass, not the end of the old one.
  for (int k = 1; k <= 150; ++k) {
    driver_.Step();
    double t = k / 60.0;
    int due = static_cast<int>(std::floor(std::fmod(t + 1e-9, 1.0) * 25.0));
    ASSERT_EQ(ShownPicture(), due) << "at " << t << " s";
    EXPECT_NEAR(player_->PlaybackTime(), std::fmod(t + 1e-9, 1.0), 1e-6);
  }
  EXPECT_EQ(loops_, 2);
  EXPECT_TRUE(player_->IsPlaying());

  player_->SetLooping(false);  // the pass under way is the last
  // Half a second of the third pass is left: 0.45 s ends just before its end, and the next 0.1 s
  // crosses it.
  driver_.RunFor(0.45);
  EXPECT_TRUE(player_->IsPlaying());
  driver_.RunFor(0.1);
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(loops_, 3);
  EXPECT_EQ(ShownPicture(), 24);
}

TEST_F(PlayerTest, PauseHoldsThePictureAndStopClearsIt) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->Play();
  driver_.RunFor(0.5);
  EXPECT_EQ(ShownPicture(), 12);
  player_->Pause();
  EXPECT_TRUE(player_->IsPaused());
  EXPECT_FALSE(player_->IsPlaying());
  driver_.RunFor(0.5);
  EXPECT_EQ(ShownPicture(), 12);
  player_->Play();  // goes on
  // Only played time counts: 0.5 s before the pause and 0.2 s after it are 17.5 pictures. Had the
  // pause counted, the one-second video would be over.
  driver_.RunFor(0.2);
  EXPECT_EQ(ShownPicture(), 17);

  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(player_->Frame(), -1);
  EXPECT_EQ(player_->TargetTexture()->Width(), 1);
  EXPECT_EQ(player_->TargetTexture()->PixelAt(0, 0).a, 0);
  EXPECT_FALSE(image_->Enabled()) << "nothing is shown";
  player_->Play();  // from the start again
  EXPECT_EQ(ShownPicture(), 0);
}

TEST_F(PlayerTest, MissingOrBrokenFilesShowNothingAndSayOnce) {
  auto dir = testing::MakeScratchDir("video-player-bad");
  std::ofstream(dir / "broken.webm", std::ios::binary) << std::string(5000, '\x17');
  for (auto file : {dir / "missing.webm", dir / "broken.webm"}) {
    SCOPED_TRACE(file.string());
    errors_.clear();
    ScopedLogCapture log;
    player_->SetUrl(file);
    EXPECT_NO_THROW(player_->Play());
    EXPECT_FALSE(player_->IsPlaying());
    // Several frames pass to show that the failed player does not try, and complain, again on each
    // one.
    driver_.RunFor(0.2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(file.string(), LogLevel::Error), 1) << log.Lines()[0];
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file.string()), std::string::npos);
    EXPECT_FALSE(image_->Enabled());
    EXPECT_EQ(player_->Frame(), -1);
  }
  // A player without anything to play does nothing, and says nothing.
  ScopedLogCapture log;
  // The broken URL was set last; a null clip must replace it, or Play would report that file
  // again.
  player_->SetClip(nullptr);
  player_->Play();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_TRUE(log.Lines().empty());
  // A good file plays afterwards.
  RB_VIDEO_FIXTURE(good, "counter-vp8.webm");
  player_->SetUrl(good);
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(PlayerTest, AspectModesPlaceThePictureInItsFrame) {
  // Anchors are fractions of the frame, and uv is the part of the picture shown. The wide video
  // fitted inside is scaled by 1.25 to 400x150, leaving 75 of 300 above and below, hence 0.25 and
  // 0.75. Filling scales it by 2.5 to 800x300, so the middle 400 of 800 is uv 0.25 with width 0.5.
  struct Case {
    const char* file;
    VideoAspectMode mode;
    Vec2 anchorMin, anchorMax;
    Rect uv;
  } cases[] = {
      // 320x120 in 400x300: fit inside is 400x150, fill crops the sides to the middle half.
      {"wide.webm", VideoAspectMode::FitInside, {0, 0.25f}, {1, 0.75f}, {0, 0, 1, 1}},
      {"wide.webm", VideoAspectMode::Fill, {0, 0}, {1, 1}, {0.25f, 0, 0.5f, 1}},
      {"wide.webm", VideoAspectMode::Stretch, {0, 0}, {1, 1}, {0, 0, 1, 1}},
      // 160x120 pixels twice as wide as tall: seen as 320x120, so placed like the wide video.
      {"anamorphic.mkv", VideoAspectMode::FitInside, {0, 0.25f}, {1, 0.75f}, {0, 0, 1, 1}},
      // 64x48 (4:3) in 400x300 (4:3): every mode fills the frame exactly.
      {"counter-vp9.webm", VideoAspectMode::FitInside, {0, 0}, {1, 1}, {0, 0, 1, 1}},
      {"counter-vp9.webm", VideoAspectMode::Fill, {0, 0}, {1, 1}, {0, 0, 1, 1}},
  };
  auto near = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << ", " << ToString(c.mode));
    RB_VIDEO_FIXTURE(file, c.file);
    player_->SetAspectMode(c.mode);
    player_->SetUrl(file);
    player_->Play();
    driver_.Step();
    RectTransform* rect = image_->Rect();
    EXPECT_TRUE(near(rect->anchorMin, c.anchorMin)) << rect->anchorMin;
    EXPECT_TRUE(near(rect->anchorMax, c.anchorMax)) << rect->anchorMax;
    EXPECT_EQ(rect->sizeDelta, Vec2(0, 0));
    EXPECT_NEAR(image_->uvRect.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(image_->uvRect.y, c.uv.y, 1e-4f);
    EXPECT_NEAR(image_->uvRect.width, c.uv.width, 1e-4f);
    EXPECT_NEAR(image_->uvRect.height, c.uv.height, 1e-4f);
  }
  // A new mode applies at once, also in the middle of playing.
  player_->SetAspectMode(VideoAspectMode::Stretch);
  EXPECT_TRUE(near(image_->Rect()->anchorMin, {0, 0}));
}

TEST_F(PlayerTest, TheSoundTrackPlaysThroughAnAudioSource) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->SetLooping(true);
  player_->Play();
  AudioSource* own = player_->GetComponent<AudioSource>();
  ASSERT_NE(own, nullptr) << "without an output the player brings its own source";
  EXPECT_EQ(player_->AudioOutput(), own);
  // Throws away what was captured so far, so that the next capture holds just the frames run after
  // it.
  AudioEngine::TakeCapture();
  driver_.RunFor(0.8);
  auto first = AudioEngine::TakeCapture();
  EXPECT_GT(testing::ToneLevel(first, 4800, testing::FrameCount(first), 440), 0.08f);
  driver_.RunFor(0.4);  // into the second pass: the sound started again with the pictures
  // This capture covers 0.8 s to 1.2 s, with the restart at 1.0 s inside; a sound that ended with
  // the first pass would leave its later part silent.
  auto second = AudioEngine::TakeCapture();
  EXPECT_GT(testing::ToneLevel(second, 12000, testing::FrameCount(second), 440), 0.08f);

  own->SetMute(true);  // the game's mute setting reaches the video's sound
  AudioEngine::TakeCapture();
  driver_.RunFor(0.3);
  auto muted = AudioEngine::TakeCapture();
  // The first 2048 frames are not judged, which leaves room for a short tail of sound after
  // muting.
  EXPECT_LT(testing::Peak(muted, 2048, testing::FrameCount(muted)), 1e-4f);
  // Unmuted before Stop, or the silence checked below would prove nothing about stopping.
  own->SetMute(false);

  player_->Stop();
  EXPECT_FALSE(own->IsPlaying());
  AudioEngine::TakeCapture();
  driver_.RunFor(0.2);
  auto stopped = AudioEngine::TakeCapture();
  EXPECT_LT(testing::Peak(stopped, 2048, testing::FrameCount(stopped)), 1e-4f);
}

TEST_F(PlayerTest, AnInactivePlayerDoesNotPlayAndHidingStopsIt) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->gameObject()->SetActive(false);
  {
    ScopedLogCapture log(LogLevel::Warning);
    // Playing on an inactive object is refused with one warning and leaves the player stopped.
    player_->Play();
    EXPECT_EQ(log.Count("cannot play"), 1);
  }
  EXPECT_FALSE(player_->IsPlaying());
  player_->gameObject()->SetActive(true);
  player_->Play();
  driver_.RunFor(0.2);
  EXPECT_TRUE(player_->IsPlaying());
  player_->gameObject()->SetActive(false);
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_FALSE(image_->Enabled());

  player_->SetPlayOnAwake(true);  // then showing it again starts the video
  player_->gameObject()->SetActive(true);
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(PlayerTest, DestroyingAPlayingPlayerEndsItCleanly) {
  RB_VIDEO_FIXTURE(file, "counter-vp9.webm");
  player_->SetClip(VideoClip::Load(file));
  player_->SetLooping(true);
  player_->Play();
  driver_.RunFor(0.3);
  Destroy(player_->gameObject());
  driver_.Step();
  EXPECT_EQ(FindObjectOfType<VideoPlayer>(), nullptr);
  // The video loops, so its sound would not run out by itself; a count of zero means that the
  // player's end stopped it.
  EXPECT_EQ(AudioEngine::VoiceCount(), 0);
  driver_.RunFor(0.1);  // the image is left alone (it belongs to the interface)
  EXPECT_TRUE(image_->gameObject()->ActiveSelf());
}

TEST(VideoLayoutMath, ModesAndOddSizes) {
  // Screen is in the frame's own units and source in fractions of the picture. Fill of 100x200 in
  // 400x300 scales by 4 to 400x800, of which 300/800 = 0.375 is seen, starting at 0.3125.
  // FitInside of 800x300 scales by 0.5 to 400x150, so y is 20 + 75 = 95. A video or frame without
  // area gives an empty rectangle at the frame's centre and the full source, so the results stay
  // finite.
  struct Case {
    VideoAspectMode mode;
    Rect frame;
    float w, h;
    Rect screen, source;
  } cases[] = {
      {VideoAspectMode::FitInside, {0, 0, 400, 300}, 100, 200, {125, 0, 150, 300}, {0, 0, 1, 1}},
      {VideoAspectMode::FitInside, {10, 20, 400, 300}, 800, 300, {10, 95, 400, 150}, {0, 0, 1, 1}},
      {VideoAspectMode::Fill, {0, 0, 400, 300}, 100, 200, {0, 0, 400, 300}, {0, 0.3125f, 1, 0.375f}},
      {VideoAspectMode::Fill, {0, 0, 300, 300}, 600, 300, {0, 0, 300, 300}, {0.25f, 0, 0.5f, 1}},
      {VideoAspectMode::Stretch, {5, 5, 50, 70}, 640, 360, {5, 5, 50, 70}, {0, 0, 1, 1}},
      {VideoAspectMode::FitInside, {0, 0, 400, 300}, 0, 0, {200, 150, 0, 0}, {0, 0, 1, 1}},
      {VideoAspectMode::Fill, {0, 0, 0, 300}, 64, 48, {0, 150, 0, 0}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ToString(c.mode) << " " << c.w << "x" << c.h);
    VideoLayout l = LayoutVideo(c.mode, c.frame, c.w, c.h);
    for (auto [got, want] : {std::pair{l.screen, c.screen}, std::pair{l.source, c.source}}) {
      EXPECT_NEAR(got.x, want.x, 1e-3f);
      EXPECT_NEAR(got.y, want.y, 1e-3f);
      EXPECT_NEAR(got.width, want.width, 1e-3f);
      EXPECT_NEAR(got.height, want.height, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace rb

// The showcase scene with its sound and video: drawn offscreen at 1280x720 and mixed
// offline, with a screenshot of the video playing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VideoPlayer.h"
#include "scenes/Scenes.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

TEST(ShowcaseMedia, TheShowcasePlaysSoundsMusicAndAVideo) {
  if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
  ScopedOfflineAudio audio;
  FrameDriver driver(1.0 / 30.0);
  auto renderer = SceneRenderer::Offscreen(1280, 720);
  RegisterAllScenes(driver.runtime());
  driver.runtime().LoadSceneNow("Showcase");
  auto find = [&](const char* name) { return driver.runtime().FindObjectByName(name); };

  auto* video = FindObjectOfType<VideoPlayer>();
  ASSERT_NE(video, nullptr);
  driver.RunFor(3.0);
  ASSERT_TRUE(video->IsPlaying()) << "the showcase video is data/videos/showcase.webm";
  EXPECT_NEAR(video->PlaybackTime(), 3.0, 0.05);
  EXPECT_EQ(video->TargetTexture()->Width(), 320);
  ASSERT_NE(video->AudioOutput(), nullptr);
  EXPECT_TRUE(video->AudioOutput()->IsPlaying()) << "the video's chimes";

  auto* music = find("Showcase music")->GetComponent<AudioSource>();
  ASSERT_TRUE(music->Clip());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->Clip()->Name(), "traveling_minstrels");
  EXPECT_GT(music->Volume(), 0.2f) << "fading in at 0.1 a second";
  EXPECT_LT(music->Volume(), 0.4f);
  EXPECT_TRUE(find("Brazier")->GetComponent<AudioSource>()->IsPlaying());

  auto mix = AudioEngine::TakeCapture();
  EXPECT_NEAR(static_cast<double>(testing::FrameCount(mix)), 3.0 * AudioEngine::SampleRate(), 2.0 * 1600);
  EXPECT_GT(testing::Peak(mix, 0, testing::FrameCount(mix)), 0.05f);

  // Drawn once, for the picture: drawing every frame would only slow the test down.
  renderer->DrawFrame();
  auto shot = renderer->Capture();
  shot->SavePng(rb::testing::OutputDir("showcase") / "showcase-media.png");
  // The picture on screen shows the video's chessboard: light and dark squares.
  Rect area = find("Video picture")->GetComponent<RectTransform>()->ScreenRect();
  ASSERT_GT(area.width, 100);
  std::set<int> shades;
  for (int y = static_cast<int>(area.y) + 4; y < static_cast<int>(area.y + area.height) - 4; y += 3)
    for (int x = static_cast<int>(area.x) + 4; x < static_cast<int>(area.x + area.width) - 4; x += 3) {
      auto px = shot->PixelAt(x, y);
      shades.insert((px.r + px.g + px.b) / 48);
    }
  EXPECT_GE(shades.size(), 3u) << "the video area is not blank";

  // The duels' blows sound, and the video starts its second pass at 7 s.
  int loops = 0;
  video->LoopPointReached.Add([&](VideoPlayer*) { ++loops; });
  driver.RunFor(4.5);
  EXPECT_EQ(loops, 1);
  EXPECT_NEAR(video->PlaybackTime(), 0.5, 0.05);
  auto* soundText = find("Sound text")->GetComponent<Text>();
  EXPECT_NE(soundText->text.find("pitch 1."), std::string::npos) << soundText->text;
}

}  // namespace
}  // namespace rb

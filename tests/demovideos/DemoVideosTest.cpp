/*
 * Checks the path from a demo script to finished video files by decoding or probing what was
 * written. The encoder is first tried alone with synthetic pictures, then one small clip is
 * rendered through the real match scene, and last the shipped videos are compared with the script
 * in both directions. The encoder has to be finished before its file is read, and the rendering
 * test is skipped when the art is not installed.
 */
#include <gtest/gtest.h>

#include <set>

#include "DemoVideos.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioEngine.h"
#include "platform/render/ArtLibrary.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoEncoder.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// Keeps a copy of each frame, as the decoder fills the same f again on the next call; with full
// pictures in memory this suits short clips only.
std::vector<VideoFrame> DecodeAll(const std::filesystem::path& file) {
  VideoDecoder decoder(file);
  std::vector<VideoFrame> frames;
  VideoFrame f;
  while (decoder.Next(f)) frames.push_back(f);
  return frames;
}

TEST(VideoEncoder, WritesPicturesThatDecodeBackInOrder) {
  auto file = testing::MakeScratchDir("encoder") / "bands.webm";
  {
    // The block ends the encoder's life before the file is opened for reading.
    VideoEncoder out(file, {64, 48, 10});
    std::vector<std::uint8_t> rgba(64 * 48 * 4, 255);
    for (int i = 0; i < 12; ++i) {
      // Only every fourth byte changes, the red one; green, blue and alpha stay at 255. Frame i
      // therefore has red i * 20, from 0 up to 220 in frame 11.
      for (std::size_t p = 0; p < rgba.size(); p += 4) rgba[p] = static_cast<std::uint8_t>(i * 20);  // red rises
      out.AddFrame(rgba.data());
    }
    out.Finish();
    EXPECT_EQ(out.FramesWritten(), 12);
  }
  VideoInfo info = ProbeVideo(file);
  EXPECT_EQ(info.codec, "vp9");
  EXPECT_EQ(info.width, 64);
  EXPECT_NEAR(info.frameRate, 10, 0.01);
  auto frames = DecodeAll(file);
  ASSERT_EQ(frames.size(), 12u);
  // A tolerance of 12 absorbs the lossy coding but is less than the 20 between neighbours, so a
  // frame out of place, with red near 0 or 40, would fail.
  EXPECT_NEAR(frames[1].rgba[0], 20, 12);
  EXPECT_NEAR(frames[11].rgba[0], 220, 12);
  EXPECT_GT(frames[11].time, frames[10].time);
}

TEST(VideoEncoder, RefusesAnOddSizeAndLeavesNoFile) {
  auto file = testing::MakeScratchDir("encoder-odd") / "odd.webm";
  EXPECT_THROW(VideoEncoder(file, {63, 48, 10}), VideoError);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DemoVideos, OneShortClipRendersOnTheMatchSceneAndDecodesBack) {
  if (auto problem = ArtLibrary::Get().CheckInstalled(); !problem.empty()) GTEST_SKIP() << problem;
  // Rendering runs with the null output, so it needs no sound device.
  AudioEngine::Open(AudioOutput::Null);
  auto script = demos::ReadScript(testing::DataDir() / "content" / "videos" / "demos.json");
  // Only the size is reduced, to keep rendering quick; the other settings still come from the
  // shipped script.
  script.width = 320;
  script.height = 180;
  // A back-rank mate: the rook goes from a1 to a8, and the king on g8 is shut in by its own pawns.
  // One move is therefore the whole game.
  demos::Demo mate{"mate", "Video.Mate", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a8"}, 2.0};
  auto file = testing::OutputDir("demovideos") / "mate.de.webm";
  auto report = demos::RenderDemo(script, mate, "German", file);
  EXPECT_EQ(report.movesPlayed, 1);
  auto frames = DecodeAll(file);
  ASSERT_EQ(frames.size(), 60u) << "two seconds at 30 frames a second";
  EXPECT_EQ(frames[0].width, 320);
  EXPECT_EQ(frames[0].height, 180);
}

TEST(DemoVideos, EveryShippedVideoIsOneTheScriptMakesAndHasItsLength) {
  auto script = demos::ReadScript(testing::DataDir() / "content" / "videos" / "demos.json");
  std::set<std::string> expected;
  for (const auto& demo : script.demos)
    for (const auto& [language, suffix] : script.languages) {
      const std::string name = demo.name + "." + suffix + ".webm";
      // Collected for the second loop, which looks the other way for files that no demo and
      // language pair accounts for.
      expected.insert(name);
      auto file = testing::DataDir() / "videos" / name;
      ASSERT_TRUE(std::filesystem::exists(file)) << name << ": run tools/render-videos";
      VideoInfo info = ProbeVideo(file);
      EXPECT_EQ(info.codec, "vp9") << name;
      EXPECT_LE(info.width, 1280) << name;
      EXPECT_LE(info.height, 720) << name;
      EXPECT_NEAR(info.duration, demo.seconds, 0.1) << name;
    }
  for (const auto& entry : std::filesystem::directory_iterator(testing::DataDir() / "videos")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(expected.count(name) || name == "showcase.webm") << name << " is made by no script";
  }
}

}  // namespace
}  // namespace rb

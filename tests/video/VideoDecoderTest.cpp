// Decoding videos: every codec the game may ship, picture order and times, sizes with a
// pixel aspect, the sound track, rewinding, and files that are missing or damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "VideoFixtures.h"
#include "platform/video/VideoAudio.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

using testing::CounterIndex;
using testing::VideoFixture;

// Pictures are stored row by row with four bytes to a pixel and no padding; red is the first byte.
// In a 64 wide picture (32, 24) is at byte (24 * 64 + 32) * 4 = 6272. The point must lie inside
// the picture.
int RedAt(const VideoFrame& f, int x, int y) { return f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)]; }

TEST(VideoDecoding, EveryCodecGivesEveryPictureInOrderAtItsTime) {
  // Most files hold one second at 25 pictures a second; the last runs two seconds at 12, so it
  // also catches a rate or size taken for granted.
  struct Case {
    const char* file;
    int width, height;
    double fps;
    int pictures;
  } cases[] = {{"counter-vp9.webm", 64, 48, 25, 25},  {"counter-vp8.webm", 64, 48, 25, 25},
               {"counter-h264.mp4", 64, 48, 25, 25},  {"counter-theora.ogv", 64, 48, 25, 25},
               {"counter-12fps.webm", 32, 32, 12, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RB_VIDEO_FIXTURE(file, c.file);
    VideoDecoder decoder(file);
    EXPECT_EQ(decoder.Info().width, c.width);
    EXPECT_EQ(decoder.Info().height, c.height);
    EXPECT_NEAR(decoder.Info().frameRate, c.fps, 1e-6);
    EXPECT_NEAR(decoder.FrameDuration(), 1.0 / c.fps, 1e-9);
    VideoFrame frame;
    int n = 0;
    while (decoder.Next(frame)) {
      ASSERT_EQ(frame.width, c.width);
      // The exact size is asserted because RedAt relies on rows without padding.
      ASSERT_EQ(frame.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
      EXPECT_EQ(frame.index, n);
      // The tolerance leaves room for times kept in whole milliseconds: at 12 a second picture 5
      // is due at 0.41667 s.
      EXPECT_NEAR(frame.time, n / c.fps, 1e-3) << "picture " << n;
      // The picture's own shade carries its number, so a swapped or repeated picture is caught
      // even when frame.index counts on correctly.
      EXPECT_EQ(CounterIndex(RedAt(frame, c.width / 2, c.height / 2)), n) << "picture " << n << " out of order";
      EXPECT_EQ(frame.rgba[3], 255) << "opaque";
      ++n;
    }
    EXPECT_EQ(n, c.pictures);
    EXPECT_FALSE(decoder.Next(frame)) << "the end stays the end";
    EXPECT_EQ(decoder.DamagedPackets(), 0);

    // Rewinding has to work after the end was reached, and both the index and the time start from
    // zero again.
    decoder.Rewind();
    ASSERT_TRUE(decoder.Next(frame));
    EXPECT_EQ(frame.index, 0);
    EXPECT_NEAR(frame.time, 0.0, 1e-3);
    EXPECT_EQ(CounterIndex(RedAt(frame, 1, 1)), 0);
  }
}

TEST(VideoDecoding, ProbeTellsSizesLengthAndSound) {
  // Stored and displayed size differ only in the anamorphic file: its pixels are twice as wide as
  // high, so 160 x 120 is shown as 320 x 120.
  struct Case {
    const char* file;
    int width, height, displayWidth, displayHeight;
    double duration;
    bool sound;
    int channels, rate;
  } cases[] = {{"counter-vp9.webm", 64, 48, 64, 48, 1.0, true, 1, 48000},
               {"counter-vp8.webm", 64, 48, 64, 48, 1.0, false, 0, 0},
               {"anamorphic.mkv", 160, 120, 320, 120, 1.0, false, 0, 0},
               {"stereo-sound.webm", 32, 32, 32, 32, 1.0, true, 2, 48000}};  // Opus always decodes at 48 kHz
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RB_VIDEO_FIXTURE(file, c.file);
    auto clip = VideoClip::Load(file);
    ASSERT_TRUE(clip);
    const VideoInfo& info = clip->Info();
    EXPECT_EQ(clip->Name(), file.stem().string());
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.displayWidth, c.displayWidth);
    EXPECT_EQ(info.displayHeight, c.displayHeight);
    EXPECT_NEAR(clip->Length(), c.duration, 0.05);
    EXPECT_EQ(clip->HasAudio(), c.sound);
    EXPECT_EQ(clip->AudioTrack() != nullptr, c.sound);
    // Channels and rate are compared only for files with sound; the zeros in the silent rows are
    // not checked.
    if (c.sound) {
      EXPECT_EQ(info.audioChannels, c.channels);
      EXPECT_EQ(info.audioSampleRate, c.rate);
      EXPECT_EQ(clip->AudioTrack()->Channels(), c.channels);
    }
  }
}

// Measures how strongly one frequency is present in one channel, as a single term of a Fourier
// transform. Summing against both cosine and sine makes the result independent of the tone's
// phase, and the factor 2 / frames turns the length of the sum into an amplitude. A sine of height
// 1/8 at hz gives about 0.125, other frequencies nearly nothing. At least one frame is needed,
// since the sum is divided by their number.
float ToneAmplitude(const std::vector<std::int16_t>& s, int channels, int channel, double hz, int rate) {
  double re = 0, im = 0;
  std::size_t frames = s.size() / static_cast<std::size_t>(channels);
  for (std::size_t i = 0; i < frames; ++i) {
    // Channels are interleaved: in stereo, frame 10 of channel 1 is s[21]. Dividing by 32768
    // brings samples into the range -1 to 1.
    double x = s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] / 32768.0;
    double w = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    re += x * std::cos(w);
    im -= x * std::sin(w);
  }
  return static_cast<float>(2 * std::hypot(re, im) / static_cast<double>(frames));
}

TEST(VideoDecoding, TheSoundTrackReadsAsSamplesAndStartsOver) {
  struct Case {
    const char* file;
    double hz;
  } cases[] = {{"counter-vp9.webm", 440}, {"stereo-sound.webm", 660}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RB_VIDEO_FIXTURE(file, c.file);
    auto reader = OpenVideoAudio(file);
    const int ch = reader->Channels(), rate = reader->SampleRate();
    std::vector<std::int16_t> all;
    // Read counts in frames, one sample for every channel, so the buffer needs 1000 * ch samples
    // and n frames append n * ch of them.
    std::vector<std::int16_t> block(1000u * static_cast<std::size_t>(ch));
    std::int64_t n = 0;
    while ((n = reader->Read(block.data(), 1000)) > 0)
      all.insert(all.end(), block.begin(), block.begin() + n * ch);
    std::int64_t frames = static_cast<std::int64_t>(all.size()) / ch;
    // One second is expected, give or take 3 percent: at 48000 Hz that is 1440 frames.
    EXPECT_NEAR(static_cast<double>(frames), rate * 1.0, rate * 0.03);
    for (int k = 0; k < ch; ++k) EXPECT_GT(ToneAmplitude(all, ch, k, c.hz, rate), 0.05f) << "channel " << k;  // lavfi sine: 1/8

    ASSERT_TRUE(reader->Seek(0));
    // The buffer has exactly the length of the first pass, so each read is capped at the frames
    // still missing. Once all are there the request is for zero frames and the loop ends.
    std::vector<std::int16_t> again(all.size());
    std::int64_t got = 0;
    while ((n = reader->Read(again.data() + got * ch, std::min<std::int64_t>(1000, frames - got))) > 0) got += n;
    EXPECT_EQ(got, frames);
    EXPECT_EQ(again, all) << "reading again from the start gives the same samples";

    ASSERT_TRUE(reader->Seek(frames / 2));
    std::vector<std::int16_t> half(static_cast<std::size_t>(100 * ch));
    ASSERT_EQ(reader->Read(half.data(), 100), 100);
    // Seeking must be exact to the sample: the 100 frames read from the middle equal those at the
    // same place in the straight read.
    EXPECT_TRUE(std::equal(half.begin(), half.end(), all.begin() + (frames / 2) * ch));
  }
}

TEST(VideoDecoding, UnusableFilesAreOneClearLine) {
  auto dir = testing::MakeScratchDir("video-bad");
  std::ofstream(dir / "garbage.webm", std::ios::binary) << std::string(20000, '\x42');
  // Opening the stream is enough to create an empty file. Each of these temporary streams closes
  // at the end of its statement, so the files are complete before they are read.
  std::ofstream(dir / "empty.mp4", std::ios::binary);
  std::ofstream(dir / "text.ogv") << "not a video at all";
  struct Case {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {{dir / "missing.webm", "does not exist"},
               {dir / "garbage.webm", "cannot be read"},
               {dir / "empty.mp4", "cannot be read"},
               {dir / "text.ogv", "cannot be read"},
               {dir, "does not exist"}};
  // The last case is the folder itself, which is there but is not a file, and is reported with the
  // same reason as a missing one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // A new capture for each case, so the count of lines starts at zero.
    ScopedLogCapture log;
    // The same failure has two forms: loading a clip logs one error and returns null, while the
    // decoder throws.
    EXPECT_EQ(VideoClip::Load(c.file), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(c.file.string(), LogLevel::Error), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count(c.reason), 1) << log.Lines()[0];
    EXPECT_THROW(VideoDecoder{c.file}, VideoError);
  }
}

TEST(VideoDecoding, ACutOffFileGivesWhatItHasAndEnds) {
  RB_VIDEO_FIXTURE(source, "counter-vp9.webm");
  auto dir = testing::MakeScratchDir("video-cut");
  for (double keep : {0.5, 0.8}) {
    SCOPED_TRACE(keep);
    auto file = dir / "cut.webm";
    // Both rounds use the same name, so the whole source is copied over the earlier cut file
    // before it is shortened again.
    std::filesystem::copy_file(source, file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(file, static_cast<std::uintmax_t>(std::filesystem::file_size(file) * keep));
    // Two outcomes are accepted: the decoder refuses the file with a VideoError, or it gives some
    // pictures but fewer than the full 25.
    try {
      VideoDecoder decoder(file);
      VideoFrame frame;
      // The bound of 1000 in the loop makes a decoder that never reports the end fail the test
      // instead of hanging it.
      int n = 0;
      while (decoder.Next(frame) && n < 1000) ++n;
      EXPECT_GT(n, 0);
      EXPECT_LT(n, 25);
    } catch (const VideoError& e) {
      SUCCEED() << "refused: " << e.what();
    }
  }
}

}  // namespace
}  // namespace rb

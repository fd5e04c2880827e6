// Decoding sound files: the formats the game meets, damaged and missing files, streaming
// from a file, the sound library's paths and pools, and every Wesnoth file the game uses.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "AudioTestSupport.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/LibraryMessages.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "support/TestSupport.h"

// libsndfile leaks its Vorbis decoder state when it gives up on a malformed file.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace rb {
namespace {

using testing::FrameCount;
using testing::LastSoundingFrame;
using testing::Peak;
using testing::Tone;
using testing::WriteSoundFile;

// Peak level as a fraction of full scale, 0 for no samples. Widening to int before taking the
// magnitude lets -32768 become 32768, which gives slightly more than 1.
float MaxAbs(const std::vector<std::int16_t>& s) {
  int m = 0;
  for (auto v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return static_cast<float>(m) / 32767.0f;
}

// Each row is written with libsndfile, decoded whole, then streamed, and the two sets of samples
// must be identical. A lossy format is therefore compared with the original only by level and
// length, but with its own decoded form sample by sample.
TEST(SoundFiles, DecodeTheFormatsTheGameMeets) {
  struct Case {
    const char* name;
    int format;
    int channels;
    int rate;
    float tolerance;  // of the decoded level
    // False for the Vorbis rows, whose length is then held only to the 0.01 s tolerance on
    // Length().
    bool exactLength;
  } cases[] = {
      {"wav16-mono-44k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.001f, true},
      {"wav16-stereo-48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0.001f, true},
      {"wav8-mono-11k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025, 0.01f, true},
      {"wav8-mono-22k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 0.01f, true},
      {"wavfloat-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 0.001f, true},
      {"vorbis-mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.05f, false},
      {"vorbis-stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 0.05f, false},
      {"flac-stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 0.001f, true},
  };
  auto dir = testing::MakeScratchDir("sound-formats");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At 44100 Hz a period of 441 Hz is exactly 100 frames, so frame 25 falls on the crest and the
    // decoded peak can be compared with 0.6.
    auto samples = Tone(441, 0.5, 0.6, c.channels, c.rate);
    auto file = dir / c.name;
    WriteSoundFile(file, samples, c.channels, c.rate, c.format);

    auto clip = AudioClip::Load(file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), file.stem().string());
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_FALSE(clip->IsStreaming());
    if (c.exactLength) {
      EXPECT_EQ(clip->Frames(), static_cast<std::int64_t>(samples.size()) / c.channels);
    }
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
    // The margin is 1.6 times the row's tolerance: 0.0016 for 16-bit WAV and 0.08 for Vorbis.
    EXPECT_NEAR(MaxAbs(clip->Samples()), 0.6f, c.tolerance + 0.6f * c.tolerance);

    // Streaming the same file gives the same samples.
    auto streamed = AudioClip::Load(file, AudioClip::LoadMode::Stream);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->IsStreaming());
    EXPECT_TRUE(streamed->Samples().empty());
    EXPECT_EQ(streamed->Frames(), clip->Frames());
    auto reader = streamed->OpenReader();
    ASSERT_TRUE(reader);
    // The spare 1000 frames leave room for the last calls, which still ask for a full block when
    // little or nothing remains.
    std::vector<std::int16_t> read(clip->Samples().size() + 1000u * static_cast<std::size_t>(c.channels));
    std::int64_t got = 0, n = 0;
    while ((n = reader->Read(read.data() + got * c.channels, 1000)) > 0) got += n;
    EXPECT_EQ(got, clip->Frames());
    // Cuts off the unused spare frames, which would make the comparison fail on length alone.
    read.resize(static_cast<std::size_t>(got * c.channels));
    EXPECT_EQ(read, clip->Samples());
  }
}

// Auto chooses by comparing the length with kStreamThresholdSeconds, while Decompress and Stream
// override that choice. The rows put Auto on both sides of the threshold and force each of the
// other modes against what Auto would pick.
TEST(SoundFiles, LongFilesStreamAndShortOnesAreDecoded) {
  auto dir = testing::MakeScratchDir("sound-modes");
  struct Case {
    double seconds;
    AudioClip::LoadMode mode;
    bool streams;
  } cases[] = {{1.0, AudioClip::LoadMode::Auto, false},
               {AudioClip::kStreamThresholdSeconds + 1, AudioClip::LoadMode::Auto, true},
               {AudioClip::kStreamThresholdSeconds + 1, AudioClip::LoadMode::Decompress, false},
               {1.0, AudioClip::LoadMode::Stream, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s, mode " << static_cast<int>(c.mode));
    auto file = dir / "clip.wav";
    // The same file is overwritten for each row, so a clip must be loaded after its own row has
    // been written. The low rate keeps the long rows small.
    WriteSoundFile(file, Tone(200, c.seconds, 0.3, 1, 8000), 1, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto clip = AudioClip::Load(file, c.mode);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->IsStreaming(), c.streams);
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-3);
  }
}

TEST(SoundFiles, BadFilesGiveOneClearLineAndNoClip) {
  auto dir = testing::MakeScratchDir("sound-bad");
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is returned.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  };
  // This one is a valid WAV file that libsndfile can write and read. It must be refused for its
  // channel count, with a reason that differs from the one for unreadable data.
  auto sixChannels = dir / "six.wav";
  WriteSoundFile(sixChannels, Tone(300, 0.1, 0.3, 6, 8000), 6, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  struct Case {
    std::filesystem::path file;
    const char* reason;
  } cases[] = {{dir / "missing.ogg", "does not exist"},
               {write("empty.ogg", ""), "cannot be read"},
               {write("garbage.wav", std::string(4096, '\x5a')), "cannot be read"},
               {write("text.ogg", "OggS but not really an ogg file"), "cannot be read"},
               {sixChannels, "6 channels"}};
  for (const Case& c : cases) {
    // Streaming has to fail as early as decoding does: Load itself returns null, instead of a clip
    // that fails once it is played.
    for (auto mode : {AudioClip::LoadMode::Decompress, AudioClip::LoadMode::Stream}) {
      SCOPED_TRACE(c.file.filename().string());
      ScopedLogCapture log;
      EXPECT_EQ(AudioClip::Load(c.file, mode), nullptr);
      // An assertion, because the message two lines down indexes the first line and needs it to
      // exist.
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Count(c.file.string(), LogLevel::Error), 1);
      EXPECT_EQ(log.Count(c.reason), 1) << log.Lines()[0];
    }
  }
}

// Overwrites 2000 bytes at `where` (0..1) of the file.
void Scribble(const std::filesystem::path& file, double where) {
  // Opening for both reading and writing keeps the existing contents; with out alone the file
  // would be emptied first.
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  // The offset is a share of the current size, so 0.5 on a 20000-byte file starts at byte 10000.
  // If fewer than 2000 bytes follow the offset, the write runs past the old end and lengthens the
  // file.
  io.seekp(static_cast<std::streamoff>(static_cast<double>(std::filesystem::file_size(file)) * where));
  io << std::string(2000, '\x33');
}

// Both outcomes are accepted, because how much survives depends on where the damage falls. A
// refusal must log exactly one line, and a clip that loads must sound for a while and then stop by
// itself.
TEST(SoundFiles, DamagedFilesAreRefusedOrPlayWhatTheyHave) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  } cases[] = {
      {"cut in half", [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
      {"garbage half-way", [](const auto& f) { Scribble(f, 0.5); }},
      {"garbage near the end", [](const auto& f) { Scribble(f, 0.9); }},
      {"garbage near the start", [](const auto& f) { Scribble(f, 0.1); }},
  };
  FrameDriver driver;
  ScopedOfflineAudio audio;
  auto dir = testing::MakeScratchDir("sound-damaged");
  int played = 0;
  for (const Case& c : cases) {
    for (auto mode : {AudioClip::LoadMode::Decompress, AudioClip::LoadMode::Stream}) {
      SCOPED_TRACE(::testing::Message() << c.name << (mode == AudioClip::LoadMode::Stream ? ", streamed" : ""));
      auto file = dir / "damaged.ogg";
      // Written afresh on every pass, since the damage below changes the file in place and would
      // otherwise add up.
      WriteSoundFile(file, Tone(440, 3.0, 0.5, 1, 48000), 1, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
      c.damage(file);
      ScopedLogCapture log;
      auto clip = AudioClip::Load(file, mode);
      if (!clip) {
        EXPECT_EQ(log.Lines().size(), 1u) << "refused with one line";
        continue;
      }
      auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
      source->SetClip(clip);
      source->Play();
      ++played;
      // The undamaged clip has 144000 frames and this renders 192000, so a source still playing
      // afterwards has failed to notice the end of its data.
      auto mix = AudioEngine::Render(48000 * 4);
      EXPECT_FALSE(source->IsPlaying()) << "a damaged clip ends; it never hangs";
      EXPECT_GT(LastSoundingFrame(mix), 48000 / 2) << "what could be read is played";
      EXPECT_LE(log.Count("", LogLevel::Warning), 1);
      Destroy(source->gameObject());
      driver.Step();
    }
  }
  EXPECT_GT(played, 0) << "some damage leaves a playable file";
}

// The library's clips are read when first used: loading a scene reads no sound file, and a
// file that turns out unreadable then is one error line and a clip that plays nothing.
TEST(SoundFiles, FirstUseReadsTheFile) {
  FrameDriver driver;
  ScopedOfflineAudio audio;
  auto dir = testing::MakeScratchDir("sound-first-use");
  auto good = dir / "later.wav", bad = dir / "bad.ogg";
  ScopedLogCapture log;
  auto clip = AudioClip::LoadOnFirstUse(good);
  auto broken = AudioClip::LoadOnFirstUse(bad);
  // Neither file exists yet, and still both calls must return a clip without logging anything.
  ASSERT_TRUE(clip && broken);
  // Written only now: what the clip plays shows when the file was read.
  WriteSoundFile(good, Tone(440, 0.5, 0.5, 1, 48000), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::ofstream(bad) << "OggS but not really an ogg file";
  EXPECT_TRUE(log.Lines().empty());
  // Asking for the length counts as first use and triggers the read: 0.5 s at 48000 Hz is 24000
  // frames.
  EXPECT_EQ(clip->Frames(), 24000);
  EXPECT_FALSE(clip->IsStreaming());
  auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
  // The broken clip goes first on the same source, so the test also shows that a clip which fails
  // to load does not stop the next one from playing.
  for (const auto& c : {broken, clip}) {
    source->SetClip(c);
    source->Play();
  }
  // A tenth of a second holds 44 periods of the tone, enough to reach its crest. The limit of 0.3
  // sits well below the written 0.5 and far above silence.
  EXPECT_GT(Peak(AudioEngine::Render(4800), 0, 4800), 0.3f);
  EXPECT_EQ(broken->Frames(), 0);
  EXPECT_EQ(broken->OpenReader(), nullptr);
  // Playing the broken clip, asking for its length and opening a reader together log one line, so
  // the failure is remembered and not reported again at each use.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(bad.string(), LogLevel::Error), 1);
}

// Builds a small data tree of three short WAV files and points the library at it. The library is a
// single shared object, so TearDown must take the root away again or later tests would look in the
// scratch folder.
class SoundLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::MakeScratchDir("wesnoth-root");
    std::filesystem::create_directories(root_ / "data/core/sounds");
    std::filesystem::create_directories(root_ / "sounds");
    for (const char* name : {"data/core/sounds/hit-1.wav", "data/core/sounds/hit-2.wav", "sounds/button.wav"})
      WriteSoundFile(root_ / name, Tone(300, 0.1, 0.3, 1, 8000), 1, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SoundLibrary::Get().SetRoot(root_);
  }
  void TearDown() override { SoundLibrary::Get().SetRoot({}); }
  std::filesystem::path root_;
};

TEST_F(SoundLibraryTest, PathsAreRelativeToTheDataFolder) {
  auto& lib = SoundLibrary::Get();
  EXPECT_EQ(lib.Resolve("core/sounds/hit-1.wav"), root_ / "data/core/sounds/hit-1.wav");
  // Paths compare element by element, so the result has to be normalised:
  // root/data/../sounds/button.wav would not be equal.
  EXPECT_EQ(lib.Resolve("../sounds/button.wav"), root_ / "sounds/button.wav");
  EXPECT_EQ(lib.Resolve("/abs/x.ogg"), std::filesystem::path("/abs/x.ogg"));
  EXPECT_TRUE(lib.Load("../sounds/button.wav"));
  auto a = lib.Load("core/sounds/hit-1.wav");
  EXPECT_EQ(a, lib.Load("core/sounds/hit-1.wav")) << "loaded once and shared";
  // The braces expand to hit-1 up to hit-3, but the tree holds no .ogg files, so the pool comes
  // back empty. The .wav pattern on the next line matches both files that exist.
  EXPECT_EQ(lib.LoadPool("core/sounds/hit-{1..3}.ogg").size(), 0u);
  EXPECT_EQ(lib.LoadPool("core/sounds/hit-{1..2}.wav").size(), 2u);
}

// The package named in the message follows from the folder in the path, core/sounds or core/music.
// The second Load must return null again without adding a line, so a missing path is remembered
// too.
TEST_F(SoundLibraryTest, AMissingFileIsReportedOnceWithThePackageToInstall) {
  struct Case {
    const char* path;
    const char* package;
  } cases[] = {{"core/sounds/nope.ogg", "wesnoth-1.16-data"}, {"core/music/nope.ogg", "wesnoth-1.16-music"}};
  for (const Case& c : cases) {
    ScopedLogCapture log;
    EXPECT_EQ(SoundLibrary::Get().Load(c.path), nullptr);
    EXPECT_EQ(SoundLibrary::Get().Load(c.path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << c.path;
    EXPECT_EQ(log.Count(c.package, LogLevel::Error), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count(c.path), 1) << log.Lines()[0];
  }
}

// Every sound and music file the game takes from Wesnoth decodes, with the length sox gives.
TEST(WesnothSounds, EveryFileTheGameUsesDecodes) {
  SoundLibrary::Get().SetRoot({});
  if (!std::filesystem::is_directory(SoundLibrary::Get().Resolve("core/sounds")))
    GTEST_SKIP() << "the Wesnoth packages are not installed (scripts/install-deps installs them)";
  std::ifstream list(std::filesystem::path(RUNEBOARD_SOURCE_DIR) / "tests/audio/wesnoth_sounds.txt");
  ASSERT_TRUE(list);
  int files = 0;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string path;
    double seconds = 0;
    // Each entry is a path followed by its expected length in seconds, separated by white space.
    fields >> path >> seconds;
    SCOPED_TRACE(path);
    ++files;
    bool music = path.find("core/music/") != std::string::npos;
    auto clip = SoundLibrary::Get().Load(path);
    ASSERT_TRUE(clip);
    // The tolerance grows with the length: 2 ms plus a ten-thousandth, which makes 22 ms for a
    // track of 200 s.
    EXPECT_NEAR(clip->Length(), seconds, 0.002 + seconds * 1e-4);
    EXPECT_EQ(clip->IsStreaming(), seconds > AudioClip::kStreamThresholdSeconds);
    if (!clip->IsStreaming()) {
      EXPECT_EQ(static_cast<std::int64_t>(clip->Samples().size()), clip->Frames() * clip->Channels());
      continue;
    }
    // Long files: the start reads, and the end lies where the header says.
    auto reader = clip->OpenReader();
    ASSERT_TRUE(reader);
    // Room for one second of interleaved samples, the most that any read below asks for.
    std::vector<std::int16_t> block(static_cast<std::size_t>(clip->SampleRate() * clip->Channels()));
    EXPECT_EQ(reader->Read(block.data(), clip->SampleRate()), clip->SampleRate());
    ASSERT_TRUE(reader->Seek(clip->Frames() - clip->SampleRate() / 2));
    std::int64_t tail = 0, n = 0;
    while ((n = reader->Read(block.data(), clip->SampleRate())) > 0) tail += n;
    // libsndfile decodes northerners.ogg 5806 frames short of what its last page announces.
    EXPECT_LE(tail, clip->SampleRate() / 2);
    // At 44100 Hz the half second is 22050 frames and the lower limit is 14700. The slack of 7350
    // frames is what lets the short file above pass.
    EXPECT_GE(tail, clip->SampleRate() / 2 - clip->SampleRate() / 6);
    // Only streamed clips get this far, as decoded ones have already moved on to the next entry.
    // Clearing here keeps the cache from holding every track until the end of the list.
    if (music) SoundLibrary::Get().ClearCache();
  }
  // Guards against an empty or truncated list, with which the loop would check little or nothing
  // and still pass.
  EXPECT_GT(files, 150);
}

}  // namespace
}  // namespace rb

namespace rb {
namespace {

// What the sound libraries print goes to our log at debug level, not to the terminal.
TEST(LibraryMessagesTest, LinesPrintedDuringTheCallGoToTheLogAtDebugLevel) {
  // Both the log and the capture are set to debug level, so that the redirected lines can be
  // counted below.
  Log::SetMinimumLevel(LogLevel::Debug);
  ScopedLogCapture log(LogLevel::Debug);
  ::testing::internal::CaptureStderr();
  // The lambda writes straight to stderr, as the sound libraries do. Its return value must come
  // through the wrapper unchanged.
  int result = InLogAtDebugLevel([] {
    std::fprintf(stderr, "AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device 'default'\n");
    std::fprintf(stderr, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
    return 7;
  });
  // Ends the capture and returns what got past the redirection, which must contain neither
  // library's lines.
  std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find("AL lib"), std::string::npos) << terminal;
  EXPECT_EQ(log.Count("Could not open playback device", LogLevel::Debug), 1);
  EXPECT_EQ(log.Count("Unknown PCM default", LogLevel::Info), 0) << "debug level only";
  // Puts the level back to Info for the tests that follow. The checks above are all EXPECTs, so a
  // failed one does not skip this line.
  Log::SetMinimumLevel(LogLevel::Info);
}

}  // namespace
}  // namespace rb

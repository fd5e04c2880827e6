// The mix, rendered offline and measured: volume, pitch, one-shots over a loop, mute, loop
// endings, positions, pausing, and volume changes made frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"

namespace rb {
namespace {

// Tests never reach a real sound card: OpenAL's own null driver stands in for one.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

using testing::FirstSoundingFrame;
using testing::FrameCount;
using testing::kRate;
using testing::LastSoundingFrame;
using testing::MakeClip;
using testing::Peak;
using testing::Tone;
using testing::ToneLevel;

// Seconds to frames at the test rate, where a frame is one sample for each channel: 0.1 s is 4800.
// It rounds because a product such as this may land just below the whole number, and cutting it
// off would lose a frame.
std::int64_t Frames(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * kRate)); }
// The mixer glides to a new volume over one block of mixing.
constexpr std::int64_t kGlide = 1024;

// Members are destroyed in reverse, so the audio output goes first, while the driver still holds
// the objects with their sources. Sound moves on only when a test renders or steps, so results do
// not depend on the machine's speed.
class MixTest : public ::testing::Test {
 protected:
  // The pointer is borrowed: the object lives until it is destroyed or the driver goes.
  AudioSource* NewSource(const char* name = "speaker") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  FrameDriver driver;  // its Runtime owns the objects
  ScopedOfflineAudio audio;
};

// Most behaviour must hold for clips in memory and for clips streamed in blocks alike.
class ClipKindTest : public MixTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Streamed() const { return GetParam(); }
  // The optional env gives the loudness over the clip's time in seconds, so that a test can tell
  // from the level which part of the clip it hears.
  std::shared_ptr<AudioClip> ToneClip(double hz, double seconds, double amp = 0.5, int channels = 1,
                                      const std::function<double(double)>& env = {}) {
    return MakeClip("tone", Tone(hz, seconds, amp, channels, kRate, env), channels, Streamed());
  }
};

INSTANTIATE_TEST_SUITE_P(Clips, ClipKindTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Streamed" : "InMemory"; });

TEST_P(ClipKindTest, VolumeAndMasterVolumeScaleTheAmplitude) {
  // The two volumes multiply: 0.5 and 0.5 give a quarter.
  struct Case {
    float volume, master, expectedRatio;
  } cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.25f, 1.0f, 0.25f},
               {1.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.0f, 1.0f, 0.0f}};
  auto clip = ToneClip(440, 1.0);
  AudioSource* source = NewSource();
  source->SetClip(clip);

  // Both volumes are set before Play, and Stop puts the clip back to its start, so each
  // measurement hears the same stretch of tone. The first 0.02 s is left out of the peak.
  auto measure = [&](float volume, float master) {
    AudioEngine::SetMasterVolume(master);
    source->SetVolume(volume);
    source->Play();
    auto mix = AudioEngine::Render(Frames(0.1));
    source->Stop();
    return Peak(mix, Frames(0.02), Frames(0.1));
  };
  float reference = measure(1.0f, 1.0f);
  // The cases are compared as ratios to this level, so it must not be zero, and the way a mono
  // clip is spread over the speakers cancels out.
  ASSERT_GT(reference, 0.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << ", master " << c.master);
    EXPECT_NEAR(measure(c.volume, c.master) / reference, c.expectedRatio, 0.01f);
  }
  // The master volume belongs to the engine and not to the source, so it is put back to full.
  AudioEngine::SetMasterVolume(1.0f);
}

// The time a clip takes is its length divided by the pitch: 0.6 s at 1.5 is 0.4 s.
TEST_P(ClipKindTest, PitchChangesHowLongAClipPlays) {
  struct Case {
    float pitch;
    double expectedSeconds;
  } cases[] = {{1.0f, 0.6}, {1.5f, 0.4}, {0.5f, 1.2}, {2.0f, 0.3}};
  auto clip = ToneClip(300, 0.6);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch);
    source->SetPitch(c.pitch);
    source->Play();
    // The first render stops 0.05 s before the expected end, where the source must still be
    // playing. The second goes well past it.
    auto before = AudioEngine::Render(Frames(c.expectedSeconds - 0.05));
    EXPECT_TRUE(source->IsPlaying());
    auto after = AudioEngine::Render(Frames(0.3));
    EXPECT_FALSE(source->IsPlaying());
    // The last sounding frame is found in the second piece, so the length of the first is added to
    // count from the start. The allowance of 96 frames is 2 ms.
    std::int64_t last = FrameCount(before) + LastSoundingFrame(after);
    EXPECT_NEAR(static_cast<double>(last), static_cast<double>(Frames(c.expectedSeconds)), 96.0);
  }
}

TEST_P(ClipKindTest, PitchRaisesTheToneOfTheClip) {
  auto clip = ToneClip(400, 1.0);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->SetPitch(1.5f);
  source->Play();
  auto mix = AudioEngine::Render(Frames(0.3));
  // 400 Hz at pitch 1.5 is 600 Hz. The next check makes sure the tone has moved and was not just
  // joined by another.
  EXPECT_GT(ToneLevel(mix, Frames(0.05), Frames(0.3), 600), 0.1f);
  EXPECT_LT(ToneLevel(mix, Frames(0.05), Frames(0.3), 400), 0.02f);
}

TEST_P(ClipKindTest, OneShotPlaysOnTopOfALoopThatGoesOn) {
  // A quarter of a second holds 110 whole waves of 440 Hz, so the loop joins without a jump and
  // its level can be measured across the seam.
  auto loop = ToneClip(440, 0.25);
  // The one-shot is in memory in both runs; only the loop changes between memory and stream.
  auto shot = MakeClip("shot", Tone(1500, 0.2, 0.5), 1, false);
  AudioSource* source = NewSource();
  source->SetClip(loop);
  source->SetLoop(true);
  source->Play();
  // Three renders in a row are one unbroken stretch of sound: the loop alone, the 0.2 s of the
  // one-shot on top of it, and the loop after that.
  auto first = AudioEngine::Render(Frames(0.3));
  source->PlayOneShot(shot);
  auto during = AudioEngine::Render(Frames(0.2));
  auto after = AudioEngine::Render(Frames(0.6));

  float loopLevel = ToneLevel(first, Frames(0.05), Frames(0.3), 440);
  ASSERT_GT(loopLevel, 0.05f);
  // The two tones have different pitches, so each level is measured apart from the other. The loop
  // has to stay within 5 percent of what it was alone.
  EXPECT_NEAR(ToneLevel(during, Frames(0.02), Frames(0.18), 440), loopLevel, loopLevel * 0.05f);
  EXPECT_GT(ToneLevel(during, Frames(0.02), Frames(0.18), 1500), 0.5f * loopLevel);
  EXPECT_NEAR(ToneLevel(after, Frames(0.05), Frames(0.6), 440), loopLevel, loopLevel * 0.05f);
  EXPECT_LT(ToneLevel(after, Frames(0.05), Frames(0.6), 1500), 0.01f);
  // The one-shot must not take the place of the source's own clip.
  EXPECT_EQ(source->Clip(), loop);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(AudioEngine::VoiceCount(), 1) << "the finished one-shot should give back its channel";
}

TEST_P(ClipKindTest, OneShotsFollowTheSourcesPitchVolumeAndStop) {
  auto shot = ToneClip(500, 0.5);
  AudioSource* source = NewSource();
  source->SetVolume(0.5f);
  source->PlayOneShot(shot);
  source->PlayOneShot(shot, 0.5f);  // a second one at half the source's volume, on top
  auto both = AudioEngine::Render(Frames(0.1));
  // Two copies in phase: 0.5 + 0.25 of what one at full volume gives.
  source->Stop();
  // IsPlaying counts one-shots too: this source has no clip of its own, so it was they that Stop
  // ended.
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(LastSoundingFrame(AudioEngine::Render(Frames(0.1))), -1) << "Stop silences one-shots too";

  source->SetVolume(1.0f);
  source->PlayOneShot(shot);
  auto single = AudioEngine::Render(Frames(0.1));
  source->Stop();
  EXPECT_NEAR(Peak(both, 100, Frames(0.1)) / Peak(single, 100, Frames(0.1)), 0.75f, 0.02f);

  source->PlayOneShot(shot);
  // Set after the one-shot has started and still applied to it: 0.5 s of sound at double pitch
  // ends after 0.25 s.
  source->SetPitch(2.0f);  // the pitch belongs to the whole source
  auto pitched = AudioEngine::Render(Frames(0.4));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(static_cast<double>(LastSoundingFrame(pitched)), static_cast<double>(Frames(0.25)), 96.0);
}

TEST_P(ClipKindTest, MuteSilencesWithoutStopping) {
  // The envelope makes the level tell where in the clip the sound is.
  auto level = [](double t) { return 0.8 * (0.1 + 0.9 * t); };
  auto clip = ToneClip(440, 1.0, 0.8, 1, [](double t) { return 0.1 + 0.9 * t; });
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->Play();
  AudioEngine::Render(Frames(0.2));
  source->SetMute(true);
  auto muted = AudioEngine::Render(Frames(0.3));
  // Muting takes the volume down over one block of mixing, so a few sounding frames at the start
  // are expected.
  EXPECT_LT(LastSoundingFrame(muted, 1e-6f), kGlide) << "silent once the mixer has glided down";
  EXPECT_TRUE(source->IsPlaying());
  // The 0.2 s heard and the 0.3 s muted both count.
  EXPECT_NEAR(source->PlaybackTime(), 0.5f, 0.005f);

  source->SetMute(false);
  auto unmuted = AudioEngine::Render(Frames(0.1));
  // The window ends at 0.6 s in the clip, where the level is 0.8 times 0.64, about 0.51. Had
  // muting held the clip at 0.2 s, it would be at 0.3 s now and reach only about 0.30.
  EXPECT_NEAR(Peak(unmuted, Frames(0.09), Frames(0.1)), level(0.6), 0.02)
      << "after unmuting the clip is heard where it has got to, not where it was muted";

  // Of the 1 s clip 0.6 s have gone by, so 0.4 s remain.
  auto rest = AudioEngine::Render(Frames(0.5));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(static_cast<double>(LastSoundingFrame(rest)), static_cast<double>(Frames(0.4)), 96.0)
      << "muting does not make the clip end later";
}

TEST_P(ClipKindTest, LoopOffLetsTheCurrentPassFinish) {
  auto clip = ToneClip(440, 0.25);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  // Two passes take 0.5 s, so the third is 0.1 s in when looping is switched off below.
  auto looping = AudioEngine::Render(Frames(0.6));  // into the third pass
  EXPECT_GT(Peak(looping, Frames(0.55), Frames(0.6)), 0.1f);
  source->SetLoop(false);
  auto rest = AudioEngine::Render(Frames(0.5));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(static_cast<double>(Frames(0.6) + LastSoundingFrame(rest)), static_cast<double>(Frames(0.75)), 96.0)
      << "the pass under way ends at 0.75 s";
}

TEST_P(ClipKindTest, LoopingPlaysTheClipAgainWithoutAGap) {
  // A stereo clip goes to the speakers unchanged, so the mix must equal the clip repeated.
  auto samples = Tone(375, 0.1, 0.5, 2);  // 4800 frames: not a whole number of stream blocks
  auto clip = MakeClip("loop", samples, 2, Streamed());
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  auto mix = AudioEngine::Render(Frames(1.0));
  // The samples of the two channels alternate, so there are half as many frames as samples.
  std::int64_t frames = static_cast<std::int64_t>(samples.size() / 2);
  float worst = 0;
  // Each sample of the mix is compared with the clip at the same place in its pass. In ten passes
  // a single frame lost or doubled at a seam would shift everything after it and show up as a
  // large difference. Dividing by 32768 brings the 16-bit samples to the mixer's range.
  for (std::int64_t i = 0; i < FrameCount(mix); ++i)
    for (int c = 0; c < 2; ++c)
      worst = std::max(worst, std::fabs(mix[static_cast<std::size_t>(2 * i + c)] -
                                        samples[static_cast<std::size_t>(2 * (i % frames) + c)] / 32768.0f));
  EXPECT_LT(worst, 1e-3f);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_P(ClipKindTest, PlaybackTimeAndStartingPartWay) {
  // The envelope is the time itself, so the level at t is 0.8 times t and tells the position
  // directly.
  auto clip = ToneClip(440, 1.0, 0.8, 1, [](double t) { return t; });
  AudioSource* source = NewSource();
  source->SetClip(clip);
  EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.0f);
  // A position set while the source is stopped is kept, and Play starts from there instead of from
  // 0.
  source->SetPlaybackTime(0.5f);
  EXPECT_NEAR(source->PlaybackTime(), 0.5f, 1e-3f);
  source->Play();
  auto mix = AudioEngine::Render(Frames(0.25));
  EXPECT_NEAR(source->PlaybackTime(), 0.75f, 0.005f);
  // The window begins after the mixer's glide. The tone grows louder all the time, so the peak is
  // at the end of the window, about 0.031 s after the half-way point, near 0.43.
  EXPECT_NEAR(Peak(mix, kGlide, kGlide + Frames(0.01)), 0.8 * (0.5 + (kGlide + Frames(0.01)) / double(kRate)), 0.02)
      << "playing starts half-way, where the clip is loud";

  source->SetPlaybackTime(0.1f);  // while playing: jumps
  EXPECT_NEAR(source->PlaybackTime(), 0.1f, 0.005f);
  auto jumped = AudioEngine::Render(Frames(0.02));
  // From 0.1 s the clip plays for 0.02 s, so the loudest point is at 0.12 s.
  EXPECT_NEAR(Peak(jumped, 0, Frames(0.02)), 0.8 * 0.12, 0.02);

  // Stop forgets the position, where Pause keeps it.
  source->Stop();
  EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.0f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(ClipKindTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  auto clip = ToneClip(440, 0.5);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->Play();
  AudioEngine::Render(Frames(0.2));
  source->Pause();
  auto paused = AudioEngine::Render(Frames(0.5));
  // Nothing sounds from the first frame on: a pause cuts at once, where a mute glides down.
  EXPECT_EQ(LastSoundingFrame(paused, 1e-6f), -1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  EXPECT_NEAR(source->PlaybackTime(), 0.2f, 0.005f);
  source->UnPause();
  auto rest = AudioEngine::Render(Frames(0.5));
  // 0.2 s of the 0.5 s clip had been played, so 0.3 s are left.
  EXPECT_NEAR(static_cast<double>(LastSoundingFrame(rest)), static_cast<double>(Frames(0.3)), 96.0);
}

TEST_P(ClipKindTest, PlayRestartsAndANewClipStopsTheOld) {
  auto first = ToneClip(440, 0.5);
  auto second = ToneClip(880, 0.5);
  AudioSource* source = NewSource();
  source->SetClip(first);
  source->Play();
  AudioEngine::Render(Frames(0.3));
  // Playing goes back to the start: the sound must last the whole 0.5 s, where going on would have
  // ended after 0.2 s.
  source->Play();  // from the start again
  auto restarted = AudioEngine::Render(Frames(0.6));
  EXPECT_NEAR(static_cast<double>(LastSoundingFrame(restarted)), static_cast<double>(Frames(0.5)), 96.0);

  source->Play();
  // Changing the clip stops the old one and does not start the new one, hence the silence below
  // and the second Play.
  source->SetClip(second);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(LastSoundingFrame(AudioEngine::Render(Frames(0.1))), -1);
  source->Play();
  auto mix = AudioEngine::Render(Frames(0.2));
  EXPECT_GT(ToneLevel(mix, Frames(0.02), Frames(0.2), 880), 0.1f);
}

// A fade written the way the game writes one: a behaviour changes the volume every frame.
class VolumeRamp : public Behaviour {
 public:
  // Borrowed, and needed by the first Update, so it is set while the component is being added.
  AudioSource* source = nullptr;
  double seconds = 1.0;

 protected:
  void Update() override {
    elapsed_ += Time::DeltaTime();
    // The volume rises evenly with game time and stays at 1 after the given seconds.
    source->SetVolume(static_cast<float>(std::min(1.0, elapsed_ / seconds)));
  }

 private:
  double elapsed_ = 0;
};

TEST_F(MixTest, VolumeRampOverFramesGivesARampInTheSamples) {
  AudioSource* source = NewSource();
  source->SetClip(MakeClip("hum", Tone(480, 2.0, 0.5), 1, false));
  // Silent before it starts, so that nothing loud is heard before the ramp sets its first volume.
  source->SetVolume(0.0f);
  source->Play();
  source->gameObject()->AddComponent<VolumeRamp>([&](VolumeRamp& r) { r.source = source; });
  // Throws away what has been captured so far, so that the first frame of sound below belongs to
  // the first game frame.
  AudioEngine::TakeCapture();

  const int frames = 72;  // 1.2 s at 60 frames a second
  const std::int64_t perFrame = kRate / 60;
  driver.StepFrames(frames);
  auto mix = AudioEngine::TakeCapture();
  // Checked first, because the loop finds the sound of a game frame by multiplying its number by
  // this length.
  ASSERT_EQ(FrameCount(mix), frames * perFrame) << "each game frame renders its own length of sound";

  // The ramp is complete after 60 updates, so the last six frames are at full volume and serve as
  // the measure for the others.
  float full = Peak(mix, (frames - 6) * perFrame, frames * perFrame);
  ASSERT_GT(full, 0.1f);
  float previous = -1;
  for (int f = 2; f < frames; ++f) {
    // The volume set in a frame's Update is what that frame's block of sound is mixed with;
    // the first frame runs Start only.
    float level = Peak(mix, f * perFrame + perFrame / 2, (f + 1) * perFrame) / full;
    // Frame 30 has had 30 updates of a sixtieth of a second and should be at 0.5; from frame 60 on
    // it is 1.
    float expected = std::min(1.0f, static_cast<float>(f) / 60.0f);
    EXPECT_NEAR(level, expected, 0.03f) << "frame " << f;
    EXPECT_GE(level, previous - 0.005f) << "frame " << f;
    previous = level;
  }
}

TEST_F(MixTest, DisabledOrInactiveSourcesDoNotPlay) {
  auto clip = MakeClip("tone", Tone(440, 1.0, 0.5), 1, false);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->SetEnabled(false);
  {
    ScopedLogCapture log(LogLevel::Warning);
    // Neither call throws. Each logs one warning and is then forgotten.
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_EQ(log.Count("cannot play"), 2);
  }
  EXPECT_FALSE(source->IsPlaying());

  // The start comes from play-on-awake, which is on unless switched off; the Play refused above is
  // not made up for.
  source->SetEnabled(true);  // play-on-awake starts the clip when the source is enabled
  EXPECT_TRUE(source->IsPlaying());
  source->gameObject()->SetActive(false);  // hiding the object stops it
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(LastSoundingFrame(AudioEngine::Render(Frames(0.1))), -1);

  // With play-on-awake off, showing the object again must not start the clip.
  source->SetPlayOnAwake(false);
  source->gameObject()->SetActive(true);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(MixTest, DestroyedSourcesFallSilentAndFreeTheirChannels) {
  // At 2 s the clip outlasts the test, so a channel that becomes free was given back by the
  // destruction and not by the sound ending.
  auto clip = MakeClip("tone", Tone(440, 2.0, 0.5), 1, true);
  AudioSource* a = NewSource("a");
  AudioSource* b = NewSource("b");
  a->SetClip(clip);
  a->Play();
  b->PlayOneShot(clip);
  b->PlayOneShot(clip);
  // One channel for the clip of the first source and one for each of the two one-shots.
  EXPECT_EQ(AudioEngine::VoiceCount(), 3);
  Destroy(a->gameObject());
  Destroy(b->gameObject());
  // The objects go when the frame is stepped, not in the call to Destroy.
  driver.Step();
  EXPECT_EQ(AudioEngine::VoiceCount(), 0);
  // The step rendered a frame of sound too. It is dropped so that the next check hears only what
  // comes after.
  AudioEngine::TakeCapture();
  EXPECT_EQ(LastSoundingFrame(AudioEngine::Render(Frames(0.1))), -1);
}

TEST_F(MixTest, ClosingTheOutputStopsSourcesThatPlayAgainOnTheNextOne) {
  auto clip = MakeClip("tone", Tone(440, 1.0, 0.5), 1, false);
  AudioSource* source = NewSource();
  source->SetClip(clip);
  source->SetLoop(true);
  source->Play();
  // The source outlives the output: it stops, but keeps its clip and can play again once another
  // output is open, though not by itself.
  AudioEngine::Close();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(AudioEngine::Output(), AudioOutput::Closed);

  AudioEngine::Open(AudioOutput::Offline);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_GT(Peak(AudioEngine::Render(Frames(0.1)), 0, Frames(0.1)), 0.1f);
}

TEST_F(MixTest, TheSilentOutputFollowsGameTime) {
  // Takes the place of the offline output the fixture opened.
  AudioEngine::Open(AudioOutput::Null);
  AudioSource* source = NewSource();
  source->SetClip(MakeClip("tone", Tone(440, 0.5, 0.5), 1, true));
  source->Play();
  // Stepping the game is what moves the sound on. At 0.45 s the half-second clip is still going;
  // 0.1 s later it is over.
  driver.RunFor(0.45);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0.45f, 0.02f);
  driver.RunFor(0.1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(AudioEngine::TakeCapture().empty()) << "the silent output keeps nothing";
}

TEST_F(MixTest, OnADeviceStreamsAreToppedUpInTheBackground) {
  AudioEngine::Open(AudioOutput::Device);
  // The engine may end up with another output than the one asked for when no device opens, so the
  // result is checked and the test skipped.
  if (AudioEngine::Output() != AudioOutput::Device) GTEST_SKIP() << "OpenAL opens no device here";
  // Longer than the blocks queued at the start: it plays on only if the streaming thread reads on.
  AudioSource* source = NewSource();
  // The tone is made at the device's own rate, which need not be the rate of the offline tests.
  auto clip = MakeClip("long", Tone(440, 1.5, 0.2, 1, AudioEngine::SampleRate()), 1, true, AudioEngine::SampleRate());
  source->SetClip(clip);
  source->Play();
  // The first blocks hold about 0.68 s. Playing past 0.9 s proves the thread read on; a busy
  // machine may take longer than real time to get there, so it is given up to 4 s.
  auto start = std::chrono::steady_clock::now();
  float reached = 0;
  while (source->IsPlaying() && reached <= 0.9f &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Keeps the furthest place seen, so that a lower reading once the clip has stopped does not
    // undo it.
    reached = std::max(reached, source->PlaybackTime());
  }
  EXPECT_GT(reached, 0.9f) << "the clip stopped early: the stream was not topped up";
  bool ended = false;
  // 300 waits of 10 ms, left early when the clip ends.
  for (int i = 0; i < 300 && !ended; ++i) {  // ends by about 1.5 s; a busy machine gets 3 s more
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = !source->IsPlaying();
  }
  EXPECT_TRUE(ended);
  // Rendering on request works for the offline output; here it must be refused with an exception.
  EXPECT_THROW(AudioEngine::Render(10), std::logic_error) << "a device plays in real time";
}

TEST_F(MixTest, TheEnvironmentChoosesTheOutput) {
  // A null entry means the variable is not set. RUNEBOARD_AUDIO picks the output by name; without
  // it, OpenAL's null driver leads to the silent output.
  struct Case {
    const char* audio;
    const char* drivers;
    AudioOutput expected;
  } cases[] = {{"null", nullptr, AudioOutput::Null},
               {"off", nullptr, AudioOutput::Null},
               {"offline", nullptr, AudioOutput::Offline},
               {nullptr, "null", AudioOutput::Null}};
  ASSERT_TRUE(kNullDriver);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.audio ? c.audio : "-") << " / " << (c.drivers ? c.drivers : "-"));
    // EnsureOpen keeps an output that is already open, so without closing first the earlier one
    // would answer for every case.
    AudioEngine::Close();
    if (c.audio) setenv("RUNEBOARD_AUDIO", c.audio, 1); else unsetenv("RUNEBOARD_AUDIO");
    if (c.drivers) setenv("ALSOFT_DRIVERS", c.drivers, 1); else unsetenv("ALSOFT_DRIVERS");
    AudioEngine::EnsureOpen();
    EXPECT_EQ(AudioEngine::Output(), c.expected);
    AudioEngine::EnsureOpen();  // a second call keeps what is open
    EXPECT_EQ(AudioEngine::Output(), c.expected);
  }
  unsetenv("RUNEBOARD_AUDIO");
  // The cases have changed or removed this variable, so the null driver is chosen again for the
  // tests that follow in this process.
  setenv("ALSOFT_DRIVERS", "null", 1);
  AudioEngine::Close();
  // With nothing open there is nothing to render, and that is an error and not silence.
  EXPECT_THROW(AudioEngine::Render(10), std::logic_error);
}

}  // namespace
}  // namespace rb

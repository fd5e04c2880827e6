// Sound and video costs: mixing a second of sound with many voices, streaming a music track,
// starting a one-shot, decoding a sound effect, and decoding a video picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/Core.h"
#include "platform/core/FrameDriver.h"
#include "platform/video/VideoDecoder.h"

namespace {

std::shared_ptr<rb::AudioClip> Tone(double seconds) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 48000));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 48000));
  return rb::AudioClip::Create("tone", 1, 48000, std::move(s));
}

// One second of the mix with `voices` sources playing at once, each at its own pitch.
void BM_MixOneSecond(benchmark::State& state) {
  rb::FrameDriver driver;
  rb::ScopedOfflineAudio audio;
  auto clip = Tone(0.7);
  for (int i = 0; i < state.range(0); ++i) {
    auto* a = rb::GameObject::Create("v")->AddComponent<rb::AudioSource>();
    a->SetClip(clip);
    a->SetLoop(true);
    a->SetPitch(1.0f + 0.01f * static_cast<float>(i));
    a->Play();
  }
  for (auto _ : state) benchmark::DoNotOptimize(rb::AudioEngine::Render(48000));
  state.SetLabel("per second of sound");
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// One second of a music track read from its file while it plays.
void BM_StreamMusicOneSecond(benchmark::State& state) {
  rb::FrameDriver driver;
  rb::ScopedOfflineAudio audio;
  auto track = rb::SoundLibrary::Get().Load("core/music/knolls.ogg");
  if (!track) {
    state.SkipWithError("wesnoth-1.16-music is not installed");
    return;
  }
  auto* a = rb::GameObject::Create("music")->AddComponent<rb::AudioSource>();
  a->SetClip(track);
  a->SetLoop(true);
  a->Play();
  for (auto _ : state) benchmark::DoNotOptimize(rb::AudioEngine::Render(48000));
  state.SetLabel("per second of sound");
}
BENCHMARK(BM_StreamMusicOneSecond)->Unit(benchmark::kMillisecond);

// Starting a one-shot on a source (a character's blow).
void BM_PlayOneShot(benchmark::State& state) {
  rb::FrameDriver driver;
  rb::ScopedOfflineAudio audio;
  auto clip = Tone(0.05);
  auto* a = rb::GameObject::Create("piece")->AddComponent<rb::AudioSource>();
  int n = 0;
  for (auto _ : state) {
    a->PlayOneShot(clip);
    if (++n % 16 == 0) {
      state.PauseTiming();
      rb::AudioEngine::Render(4800);  // let them finish, as frames would
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlayOneShot)->Unit(benchmark::kMicrosecond);

// Decoding a typical sound effect file into memory.
void BM_LoadSoundEffect(benchmark::State& state) {
  auto file = rb::SoundLibrary::Get().Resolve("core/sounds/sword-1.ogg");
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("wesnoth-1.16-data is not installed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(rb::AudioClip::Load(file, rb::AudioClip::LoadMode::Decompress));
}
BENCHMARK(BM_LoadSoundEffect)->Unit(benchmark::kMillisecond);

// One picture of the showcase video (320x180 VP9) decoded and converted to RGBA.
void BM_DecodeVideoPicture(benchmark::State& state) {
  rb::VideoDecoder decoder(std::filesystem::path(RUNEBOARD_SOURCE_DATA_DIR) / "videos" / "showcase.webm");
  rb::VideoFrame frame;
  for (auto _ : state) {
    if (!decoder.Next(frame)) {
      decoder.Rewind();
      decoder.Next(frame);
    }
    benchmark::DoNotOptimize(frame.rgba.data());
  }
}
BENCHMARK(BM_DecodeVideoPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

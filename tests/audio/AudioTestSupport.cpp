/*
 * Builds 16-bit test tones, turns them into clips or sound files, and measures what comes back in
 * a rendered mix. Generated samples are interleaved at any channel count, while the measuring
 * functions assume interleaved stereo and step two floats per frame. Ranges are clipped to the
 * mix, so a window past its end measures less instead of reading out of bounds. Nothing is shared
 * between calls except the sample buffer that a streamed clip hands to its readers.
 */
#include "AudioTestSupport.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace rb::testing {

std::vector<std::int16_t> Tone(double frequency, double seconds, double amplitude, int channels, int rate,
                               const std::function<double(double)>& envelope) {
  // Rounds to the nearest frame, since truncating could drop one when the product lands just below
  // a whole number. Half a second at 11025 Hz is 5512.5 and gives 5513 frames.
  auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / rate;
    double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * t);
    if (envelope) v *= envelope(t);
    // Clamping after the envelope keeps an overdriven tone at full scale, where the 16-bit cast
    // would otherwise wrap round.
    auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    for (int c = 0; c < channels; ++c) out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = s;
  }
  return out;
}

std::shared_ptr<AudioClip> MakeClip(const char* name, std::vector<std::int16_t> samples, int channels,
                                    bool streamed, int rate) {
  if (!streamed) return AudioClip::Create(name, channels, rate, std::move(samples));
  // The factory lambda holds this pointer, so the samples outlive the call and every reader opened
  // later uses the same buffer.
  auto shared = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
  auto frames = static_cast<std::int64_t>(shared->size()) / channels;
  return AudioClip::CreateStream(name, channels, rate, frames, [shared, channels, rate] {
    return std::make_unique<MemoryPcmReader>(shared, channels, rate);
  });
}

void WriteSoundFile(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels,
                    int rate, int format) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
  sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  sf_count_t written = sf_writef_short(f, samples.data(), frames);
  sf_close(f);
  // Checked after closing, so the throw does not leak the handle.
  if (written != frames) throw std::runtime_error("short write to " + file.string());
}

float Peak(const std::vector<float>& mix, std::int64_t from, std::int64_t to, int channel) {
  float peak = 0;
  to = std::min(to, FrameCount(mix));
  for (std::int64_t i = std::max<std::int64_t>(from, 0); i < to; ++i)
    peak = std::max(peak, std::fabs(mix[static_cast<std::size_t>(i * 2 + channel)]));
  return peak;
}

float ToneLevel(const std::vector<float>& mix, std::int64_t from, std::int64_t to, double frequency, int channel,
                int rate) {
  to = std::min(to, FrameCount(mix));
  from = std::max<std::int64_t>(from, 0);
  if (to <= from) return 0;
  // Correlates the window with a cosine and a sine, so the phase of the tone does not matter. Over
  // whole periods a sine of amplitude A sums to A * N / 2, hence the factor 2 / N below. A window
  // that cuts a period blurs the result; 440 Hz at 48000 Hz fits 44 periods into 4800 frames.
  double w = 2.0 * std::numbers::pi * frequency / rate;
  double re = 0, im = 0;
  for (std::int64_t i = from; i < to; ++i) {
    double x = mix[static_cast<std::size_t>(i * 2 + channel)];
    re += x * std::cos(w * static_cast<double>(i));
    im -= x * std::sin(w * static_cast<double>(i));
  }
  return static_cast<float>(2.0 * std::hypot(re, im) / static_cast<double>(to - from));
}

std::int64_t LastSoundingFrame(const std::vector<float>& mix, float threshold) {
  for (std::int64_t i = FrameCount(mix) - 1; i >= 0; --i)
    if (std::fabs(mix[static_cast<std::size_t>(2 * i)]) > threshold ||
        std::fabs(mix[static_cast<std::size_t>(2 * i + 1)]) > threshold)
      return i;
  return -1;
}

std::int64_t FirstSoundingFrame(const std::vector<float>& mix, float threshold) {
  for (std::int64_t i = 0; i < FrameCount(mix); ++i)
    if (std::fabs(mix[static_cast<std::size_t>(2 * i)]) > threshold ||
        std::fabs(mix[static_cast<std::size_t>(2 * i + 1)]) > threshold)
      return i;
  return -1;
}

}  // namespace rb::testing

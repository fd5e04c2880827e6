// Test helpers for sound: generated tones, files written with libsndfile, and measurements
// of a rendered stereo mix (interleaved floats, as AudioEngine renders it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rb::testing {

constexpr int kRate = 48000;

// A sine of `frequency` Hz, `seconds` long, at `amplitude` (0..1) on every channel. The
// optional envelope scales each frame by envelope(t) with t in seconds.
std::vector<std::int16_t> Tone(double frequency, double seconds, double amplitude, int channels = 1,
                               int rate = kRate, const std::function<double(double)>& envelope = {});

// An in-memory clip, or the same samples as a streamed clip (read in blocks while playing).
std::shared_ptr<AudioClip> MakeClip(const char* name, std::vector<std::int16_t> samples, int channels,
                                    bool streamed, int rate = kRate);

// Writes samples with libsndfile. `format` is an SF_FORMAT_* major|minor combination.
void WriteSoundFile(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels,
                    int rate, int format);

// Measurements over frames [from, to) of channel `channel` of a stereo mix.
float Peak(const std::vector<float>& mix, std::int64_t from, std::int64_t to, int channel = 0);
// Amplitude of the `frequency` component (Goertzel), comparable to the sine's own amplitude.
float ToneLevel(const std::vector<float>& mix, std::int64_t from, std::int64_t to, double frequency,
                int channel = 0, int rate = kRate);
// Index of the last frame louder than `threshold` on either channel, or -1.
std::int64_t LastSoundingFrame(const std::vector<float>& mix, float threshold = 1e-4f);
// Index of the first frame louder than `threshold` on either channel, or -1.
std::int64_t FirstSoundingFrame(const std::vector<float>& mix, float threshold = 1e-4f);
inline std::int64_t FrameCount(const std::vector<float>& mix) { return static_cast<std::int64_t>(mix.size() / 2); }

}  // namespace rb::testing

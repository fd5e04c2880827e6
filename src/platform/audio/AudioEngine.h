// AudioEngine: the sound output of the process, shared by every AudioSource.
//
// Outputs:
//   Device   the sound card (OpenAL Soft). Music and other streamed clips are topped up by a
//            background thread, so a long frame never makes them stutter.
//   Null     no sound card, or RUNEBOARD_AUDIO=null, or ALSOFT_DRIVERS=null: the mix is
//            rendered into nothing, paced by game time, so clips end and loops wrap exactly
//            as they would with sound, also in headless runs.
//   Offline  for tests: like Null, but every rendered sample is kept in memory (TakeCapture),
//            and Render(frames) mixes on demand. Deterministic.
//
// The first AudioSource that plays opens the output the environment asks for (EnsureOpen);
// tests open Offline themselves, best with ScopedOfflineAudio. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace rb {

class AudioClip;

enum class AudioOutput { Closed, Device, Null, Offline };

const char* ToString(AudioOutput output);

class AudioEngine {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr int kChannels = 2;  // the mix is always stereo

  // Opens the output chosen by the environment unless one is open. Never fails: without a
  // usable sound card the game runs on the Null output (logged once).
  static void EnsureOpen();
  // Replaces the open output (every playing sound stops).
  static void Open(AudioOutput output, int sampleRate = kDefaultSampleRate);
  // Stops every sound and closes the output. Sources keep their settings and play again on
  // the next output.
  static void Close();

  static AudioOutput Output();
  static int SampleRate();

  // Null and Offline: mixes `frames` frames now (interleaved stereo floats, -1..1) and
  // returns them; Offline also appends them to the capture. Throws std::logic_error on
  // other outputs.
  static std::vector<float> Render(std::int64_t frames);
  // Offline: everything rendered since the last call (by frames of the game or by Render).
  static std::vector<float> TakeCapture();

  // A gain on the whole mix, 0..1.
  static void SetMasterVolume(float volume);
  static float MasterVolume();

  // Reads an in-memory clip and hands it to the mixer now (opening the output if none is
  // open), as its first play would: a scene that knows its sounds prepares them up front, so
  // no play later decodes a file or grows the memory. Streamed clips need nothing.
  static void Prepare(const AudioClip& clip);

  // Voices (one per playing clip or one-shot) that hold a mixer channel right now.
  static int VoiceCount();
};

// Opens the Offline output for the scope of a test and closes it afterwards.
class ScopedOfflineAudio {
 public:
  explicit ScopedOfflineAudio(int sampleRate = AudioEngine::kDefaultSampleRate) {
    AudioEngine::Open(AudioOutput::Offline, sampleRate);
  }
  ~ScopedOfflineAudio() { AudioEngine::Close(); }
  ScopedOfflineAudio(const ScopedOfflineAudio&) = delete;
  ScopedOfflineAudio& operator=(const ScopedOfflineAudio&) = delete;
};

namespace detail {
// Called by AudioClip's destructor: frees the clip's mixer buffer, if it has one.
void ForgetClipBuffer(std::uint64_t clipId);
}  // namespace detail

}  // namespace rb

/*
 * Plays clips through OpenAL, either on a sound device or on a loopback device that is rendered in
 * step with game time. A voice owns one OpenAL source; in-memory clips are uploaded once and
 * shared between voices, while streamed clips are decoded into a short queue of buffers that must
 * be pumped regularly. A background thread pumps on a real device, and rendering pumps before each
 * chunk otherwise. Locks are taken in the order mixer, voice, clip buffers; code holding a voice's
 * lock must not take the mixer's. A generation counter, raised at every close, tells voices that
 * their source belongs to a context that is gone.
 */
#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/audio/LibraryMessages.h"
#include "platform/audio/Voice.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace rb {
namespace {

constexpr std::int64_t kRenderChunk = 1024;                // frames mixed between two pumps
constexpr std::size_t kCaptureLimit = 48000u * 2u * 300u;  // five minutes of stereo at 48 kHz
constexpr auto kStreamPeriod = std::chrono::milliseconds(10);

// `mu` guards the output state, the voice list and the capture. Voices are held weakly, so whoever
// called Voice::Create decides how long one lives.
struct Mixer {
  std::mutex mu;
  AudioOutput output = AudioOutput::Closed;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int sampleRate = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<std::weak_ptr<detail::Voice>> voices;
  // Clip buffers have their own lock: a clip may be freed wherever its last voice lets go.
  std::mutex bufferMu;
  std::unordered_map<std::uint64_t, ALuint> clipBuffers;
  std::vector<float> capture;
  bool captureFullLogged = false;
  double pacing = 0;  // fraction of a frame carried to the next game frame
  float master = 1.0f;
  bool exitHookInstalled = false;
  // the streaming thread (Device output)
  std::thread streamer;
  std::condition_variable wake;
  bool stopStreamer = false;
};

Mixer& M() {
  static Mixer* mixer = new Mixer();  // outlives every static that might play a sound at exit
  return *mixer;
}

// OpenAL names are plain numbers that a new context may hand out again. A voice compares its stamp
// with this counter before trusting its source number.
std::atomic<std::uint64_t> gGeneration{1};

// Renders the mix of every game frame on the Null and Offline outputs.
class AudioFrameSystem final : public FrameSystem {
 public:
  void EndFrame() override;
};

// The hook object is created once and never freed. The reset hook adds it to the current Runtime
// again after a reset, so rendering goes on.
AudioFrameSystem& FrameHook() {
  static AudioFrameSystem* hook = [] {
    auto* h = new AudioFrameSystem();
    Runtime::AddResetHook([h] {
      if (Runtime* r = Runtime::Current()) r->AddSystem(h);
    });
    return h;
  }();
  return *hook;
}

// Every live voice. Taken under the lock, used and released outside it: releasing the last
// reference to a voice may free its clip.
std::vector<std::shared_ptr<detail::Voice>> LiveVoices(Mixer& m) {
  std::vector<std::shared_ptr<detail::Voice>> live;
  std::lock_guard lock(m.mu);
  live.reserve(m.voices.size());
  for (auto& weak : m.voices)
    if (auto v = weak.lock()) live.push_back(std::move(v));
  return live;
}

// Decoding happens without the mixer lock, so a slow file read does not hold up threads that need
// it.
void PumpStreams(Mixer& m) {
  auto live = LiveVoices(m);
  for (auto& v : live)
    if (v->IsStreaming()) v->Pump();
}

void StreamerLoop() {
  Mixer& m = M();
  for (;;) {
    {
      std::unique_lock lock(m.mu);
      // Returns true when asked to stop and false after 10 ms without that, which leads to the
      // next pump.
      if (m.wake.wait_for(lock, kStreamPeriod, [&] { return m.stopStreamer; })) return;
    }
    PumpStreams(m);
  }
}

// Mixes `frames` into `out` (may be null: rendered and dropped). Main thread only.
void RenderFrames(std::int64_t frames, std::vector<float>* out) {
  Mixer& m = M();
  std::vector<float> chunk(static_cast<std::size_t>(kRenderChunk) * AudioEngine::kChannels);
  // 2500 frames are rendered as 1024, 1024 and 452, with a pump before each. Rendering all at once
  // could use up the queued stream blocks and leave silence in the mix.
  while (frames > 0) {
    std::int64_t n = std::min(frames, kRenderChunk);
    PumpStreams(m);
    {
      std::lock_guard lock(m.mu);
      // The lock was free during the pump, so the output is checked anew for every chunk.
      if (!m.renderSamples || !m.device) return;
      m.renderSamples(m.device, chunk.data(), static_cast<ALCsizei>(n));
    }
    if (out) out->insert(out->end(), chunk.begin(), chunk.begin() + n * AudioEngine::kChannels);
    frames -= n;
  }
}

void AppendCapture(Mixer& m, const std::vector<float>& samples) {
  m.capture.insert(m.capture.end(), samples.begin(), samples.end());
  if (m.capture.size() > kCaptureLimit) {
    std::size_t drop = m.capture.size() - kCaptureLimit;
    // Rounds down to whole frames: an excess of 5 samples drops 4. Dropping an odd number would
    // swap left and right in everything kept.
    drop -= drop % AudioEngine::kChannels;
    m.capture.erase(m.capture.begin(), m.capture.begin() + static_cast<std::ptrdiff_t>(drop));
    if (!m.captureFullLogged) {
      m.captureFullLogged = true;
      Log::Warning("Offline sound capture is full; its oldest samples are dropped");
    }
  }
}

void AudioFrameSystem::EndFrame() {
  Mixer& m = M();
  AudioOutput output;
  std::int64_t frames;
  {
    std::lock_guard lock(m.mu);
    output = m.output;
    if (output != AudioOutput::Null && output != AudioOutput::Offline) return;
    // At 48000 Hz a frame of 0.0167 s is 801.6 sample frames: 801 are rendered and 0.6 is carried.
    // The next such frame makes 802.2, so 802 are rendered and the sound does not drift from game
    // time.
    m.pacing += static_cast<double>(Time::DeltaTime()) * m.sampleRate;
    frames = static_cast<std::int64_t>(std::floor(m.pacing));
    m.pacing -= static_cast<double>(frames);
  }
  if (frames <= 0) return;
  if (output == AudioOutput::Offline) {
    std::vector<float> rendered;
    rendered.reserve(static_cast<std::size_t>(frames) * AudioEngine::kChannels);
    // RenderFrames locks the mixer itself and the mutex is not recursive, so the lock is taken
    // again only for the append.
    RenderFrames(frames, &rendered);
    std::lock_guard lock(m.mu);
    AppendCapture(m, rendered);
  } else {
    RenderFrames(frames, nullptr);
  }
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool OpenLoopback(Mixer& m, int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::Error("OpenAL has no loopback output (ALC_SOFT_loopback); sound is off");
    return false;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  m.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  m.device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!m.device || !m.renderSamples) {
    Log::Error("OpenAL's loopback output cannot be opened; sound is off");
    m.device = nullptr;
    return false;
  }
  // The mix format must stay float stereo: RenderFrames passes a float buffer sized for kChannels
  // samples per frame.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                          // the limiter would bend loud mixes; tests measure levels
                          ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  m.context = alcCreateContext(m.device, attrs);
  if (!m.context) {
    Log::Error("OpenAL's loopback output refuses {} Hz stereo; sound is off", sampleRate);
    alcCloseDevice(m.device);
    m.device = nullptr;
    return false;
  }
  m.sampleRate = sampleRate;
  return true;
}

bool OpenDevice(Mixer& m) {
  // An unset or empty variable selects the default device.
  const char* name = std::getenv("RUNEBOARD_AUDIO_DEVICE");
  // Without a sound card ALSA and OpenAL explain why at length; that belongs in the log.
  m.device = InLogAtDebugLevel([&] { return alcOpenDevice(name && *name ? name : nullptr); });
  if (!m.device) return false;
  const ALCint attrs[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
  m.context = InLogAtDebugLevel([&] { return alcCreateContext(m.device, attrs); });
  if (!m.context) {
    alcCloseDevice(m.device);
    m.device = nullptr;
    return false;
  }
  ALCint rate = 0;
  // The device chooses its own mix rate, so it is read back; the rate passed to Open applies to
  // the loopback outputs.
  alcGetIntegerv(m.device, ALC_FREQUENCY, 1, &rate);
  m.sampleRate = rate > 0 ? rate : AudioEngine::kDefaultSampleRate;
  return true;
}

// The voices are handed in, taken before the lock (see LiveVoices).
void CloseLocked(Mixer& m, const std::vector<std::shared_ptr<detail::Voice>>& live) {
  // The order matters. Voices let go of their buffers first, since OpenAL refuses to delete a
  // buffer still attached to a source, and all deletions need the context to be current. Only then
  // is the generation raised and the context released and destroyed. The caller holds the mixer
  // lock.
  for (auto& v : live) v->Kill();
  m.voices.clear();
  {
    std::lock_guard lock(m.bufferMu);
    for (auto& [id, buffer] : m.clipBuffers) alDeleteBuffers(1, &buffer);
    m.clipBuffers.clear();
  }
  gGeneration++;
  alcMakeContextCurrent(nullptr);
  if (m.context) alcDestroyContext(m.context);
  if (m.device) alcCloseDevice(m.device);
  m.context = nullptr;
  m.device = nullptr;
  m.renderSamples = nullptr;
  m.output = AudioOutput::Closed;
  m.sampleRate = 0;
  m.capture.clear();
  m.captureFullLogged = false;
  m.pacing = 0;
}

// The flag is set under the lock so the thread cannot miss it between its check and its wait. The
// join happens unlocked because the thread needs the same mutex to wake up. Without a running
// thread this just resets the flag.
void StopStreamer(Mixer& m) {
  {
    std::lock_guard lock(m.mu);
    m.stopStreamer = true;
  }
  m.wake.notify_all();
  if (m.streamer.joinable()) m.streamer.join();
  std::lock_guard lock(m.mu);
  m.stopStreamer = false;
}

}  // namespace

const char* ToString(AudioOutput output) {
  switch (output) {
    case AudioOutput::Closed: return "closed";
    case AudioOutput::Device: return "sound device";
    case AudioOutput::Null: return "silent output";
    case AudioOutput::Offline: return "offline output";
  }
  return "?";
}

void AudioEngine::EnsureOpen() {
  // A failed open leaves the output closed, so the next call tries again.
  if (Output() != AudioOutput::Closed) return;
  std::string wanted;
  if (const char* env = std::getenv("RUNEBOARD_AUDIO")) wanted = Lower(env);
  // ALSOFT_DRIVERS is looked at only when RUNEBOARD_AUDIO is unset or empty.
  if (wanted.empty()) {
    // OpenAL's own null driver runs by the wall clock; ours follows game time.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers && Lower(drivers) == "null") wanted = "null";
  }
  // The variable is compared in lower case; a value not listed here or below selects the device.
  if (wanted == "null" || wanted == "off" || wanted == "none" || wanted == "silent")
    Open(AudioOutput::Null);
  else if (wanted == "offline")
    Open(AudioOutput::Offline);
  else
    Open(AudioOutput::Device);
}

void AudioEngine::Open(AudioOutput output, int sampleRate) {
  // Whatever was open is closed first, even when the new request then turns out to be invalid and
  // throws.
  Close();
  Mixer& m = M();
  FrameHook();
  if (!m.exitHookInstalled) {
    m.exitHookInstalled = true;
    std::atexit([] { AudioEngine::Close(); });
  }
  if (output == AudioOutput::Closed) return;
  if (sampleRate < 8000 || sampleRate > 192000)
    throw std::invalid_argument(fmt::format("unusable mix rate {} Hz", sampleRate));

  std::lock_guard lock(m.mu);
  bool ok = false;
  if (output == AudioOutput::Device) {
    ok = OpenDevice(m);
    if (!ok) {
      Log::Warning("No sound device could be opened; the game runs silently");
      output = AudioOutput::Null;
    }
  }
  // Serves both a requested loopback output and the fallback from a device that did not open; in
  // either case `output` already says which kind it is.
  if (!ok) ok = OpenLoopback(m, sampleRate);
  if (!ok) return;  // logged; sources stay silent and report nothing playing
  if (!alcMakeContextCurrent(m.context)) {
    Log::Error("OpenAL context cannot be made current; sound is off");
    CloseLocked(m, {});
    return;
  }
  // Set only once the context is current, because other code reads anything but Closed as a
  // working output.
  m.output = output;
  // A new context starts at full gain, so the stored master volume is applied again.
  alListenerf(AL_GAIN, m.master);
  if (output == AudioOutput::Device) {
    // The new thread first waits for the mixer lock held here, so it sees a finished setup.
    m.streamer = std::thread(StreamerLoop);
    Log::Info("Sound: {} at {} Hz", alcGetString(m.device, ALC_DEVICE_SPECIFIER), m.sampleRate);
  } else {
    Log::Debug("Sound: {} at {} Hz", ToString(output), m.sampleRate);
  }
  if (Runtime* r = Runtime::Current()) r->AddSystem(&FrameHook());
}

void AudioEngine::Close() {
  Mixer& m = M();
  StopStreamer(m);
  // Declared before the lock, so the voice references are dropped after the mutex is released.
  // Dropping a last one can destroy the voice and its clip.
  auto live = LiveVoices(m);
  std::lock_guard lock(m.mu);
  if (m.output == AudioOutput::Closed && !m.device) return;
  CloseLocked(m, live);
}

AudioOutput AudioEngine::Output() {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  return m.output;
}

int AudioEngine::SampleRate() {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  return m.sampleRate;
}

std::vector<float> AudioEngine::Render(std::int64_t frames) {
  // Each call moves playback forward in addition to what EndFrame renders. On the Null output the
  // samples are returned but not added to the capture.
  AudioOutput output = Output();
  if (output != AudioOutput::Null && output != AudioOutput::Offline)
    throw std::logic_error(fmt::format("sound can be rendered on demand only offline, not on the {}", ToString(output)));
  std::vector<float> out;
  if (frames <= 0) return out;
  out.reserve(static_cast<std::size_t>(frames) * kChannels);
  RenderFrames(frames, &out);
  if (output == AudioOutput::Offline) {
    Mixer& m = M();
    std::lock_guard lock(m.mu);
    AppendCapture(m, out);
  }
  return out;
}

std::vector<float> AudioEngine::TakeCapture() {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  return std::exchange(m.capture, {});
}

void AudioEngine::SetMasterVolume(float volume) {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  // NaN would pass through std::clamp unchanged, so non-finite values become 1 first. The result
  // is stored even while closed, and Open applies it.
  m.master = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
  if (m.context) alListenerf(AL_GAIN, m.master);
}

float AudioEngine::MasterVolume() {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  return m.master;
}

int AudioEngine::VoiceCount() {
  auto live = LiveVoices(M());
  // Counts voices that own a source in the current context, whether or not they are playing.
  return static_cast<int>(std::count_if(live.begin(), live.end(), [](auto& v) { return v->IsAlive(); }));
}

namespace detail {

// Takes just the buffer lock: a clip can be freed inside Voice::Start while the voice's lock is
// held, and taking the mixer lock there could deadlock with CloseLocked. Clips that were streamed
// or never uploaded have no entry.
void ForgetClipBuffer(std::uint64_t clipId) {
  Mixer& m = M();
  std::lock_guard lock(m.bufferMu);
  auto it = m.clipBuffers.find(clipId);
  if (it == m.clipBuffers.end()) return;
  alDeleteBuffers(1, &it->second);
  m.clipBuffers.erase(it);
}

namespace {

// Everything reaches the mixer as stereo and goes straight to the speakers: a mono sound is
// heard at its full level on both sides, as loud as the same sound in a stereo file.
// (OpenAL would pan a mono source to the centre about 4.5 dB lower.)
void UpmixMono(const std::int16_t* mono, std::int64_t frames, std::int16_t* stereo) {
  // For two frames a, b in place, i = 1 writes b to slots 2 and 3, then i = 0 writes a to slots 0
  // and 1. Going forwards, the first step would put a over b before b was read.
  for (std::int64_t i = frames - 1; i >= 0; --i) {  // backwards, so it may work in place
    stereo[2 * i] = mono[i];
    stereo[2 * i + 1] = mono[i];
  }
}

// The mixer buffer holding an in-memory clip, uploaded on first use. 0 if it cannot be made.
ALuint BufferFor(const AudioClip& clip) {
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  if (!m.context) return 0;
  std::lock_guard bufferLock(m.bufferMu);
  if (auto it = m.clipBuffers.find(clip.Id()); it != m.clipBuffers.end()) return it->second;
  // Clears any older error, so the check below judges this upload alone.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto& samples = clip.Samples();
  if (clip.Channels() == 1) {
    // The temporary can go at the end of the block because alBufferData copies the samples.
    std::vector<std::int16_t> stereo(samples.size() * 2);
    UpmixMono(samples.data(), static_cast<std::int64_t>(samples.size()), stereo.data());
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(), static_cast<ALsizei>(stereo.size() * sizeof(std::int16_t)),
                 clip.SampleRate());
  } else {
    alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.SampleRate());
  }
  if (ALenum err = alGetError(); err != AL_NO_ERROR) {
    Log::Error("Sound '{}' cannot be handed to the mixer (OpenAL error 0x{:x})", clip.Name(), err);
    if (buffer) alDeleteBuffers(1, &buffer);
    return 0;
  }
  m.clipBuffers.emplace(clip.Id(), buffer);
  return buffer;
}

constexpr std::int64_t kStreamBlockFrames = 8192;  // about 0.17 s at 48 kHz
// Four blocks hold 32768 frames, about 0.68 s at 48 kHz and normal pitch. That is how long a voice
// can go without a pump before it runs dry.
constexpr std::size_t kStreamBlocks = 4;

}  // namespace

std::shared_ptr<Voice> Voice::Create() {
  AudioEngine::EnsureOpen();
  Mixer& m = M();
  std::lock_guard lock(m.mu);
  if (!m.context) return nullptr;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    // Logged once per process, since running out of sources tends to hit many sounds in a row.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) Log::Warning("The mixer has no free channel; a sound is skipped");
    return nullptr;
  }
  // Flat, non-positional sound: no distance fall-off, no panning.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  if (alIsExtensionPresent("AL_SOFT_source_spatialize")) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
  // Left to left, right to right, at full level (see UpmixMono).
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  std::shared_ptr<Voice> voice(new Voice());
  voice->source_ = source;
  voice->generation_ = gGeneration.load();
  // Expired entries are swept out here, so the list does not grow with every voice ever made.
  std::erase_if(m.voices, [](const std::weak_ptr<Voice>& w) { return w.expired(); });
  m.voices.push_back(voice);
  return voice;
}

Voice::~Voice() {
  // After a close the source number may belong to a voice of the next context, so nothing is
  // deleted for an old generation.
  if (generation_ == gGeneration.load()) Kill();
}

bool Voice::IsAlive() const {
  std::lock_guard lock(mu_);
  return source_ != 0 && generation_ == gGeneration.load();
}

bool Voice::IsStreaming() const {
  std::lock_guard lock(mu_);
  return streaming_ && source_ != 0;
}

bool Voice::IsPaused() const {
  std::lock_guard lock(mu_);
  return active_ && paused_;
}

int Voice::StateLocked() const {
  ALint state = AL_STOPPED;
  if (source_) alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state;
}

void Voice::Kill() {
  std::lock_guard lock(mu_);
  if (!source_) return;
  alSourceStop(source_);
  // A source must be stopped before its buffer can be cleared. For an in-memory clip this merely
  // detaches the shared buffer, which stays in the mixer's table; the buffers deleted below are
  // the voice's own stream blocks.
  alSourcei(source_, AL_BUFFER, 0);
  for (auto& q : queued_) spare_.push_back(q.buffer);
  queued_.clear();
  if (!spare_.empty()) alDeleteBuffers(static_cast<ALsizei>(spare_.size()), spare_.data());
  spare_.clear();
  alDeleteSources(1, &source_);
  source_ = 0;
  active_ = false;
  paused_ = false;
  reader_.reset();
}

void Voice::ClearQueueLocked() {
  if (!source_) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);  // detaches the whole queue
  for (auto& q : queued_) spare_.push_back(q.buffer);
  queued_.clear();
}

// Tops the queue up to kStreamBlocks full blocks. Each one records the clip frame and pass it
// starts at, so StreamPositionLocked can map the playing offset back to a place in the clip. The
// caller holds the voice's lock.
void Voice::FillQueueLocked() {
  if (!reader_) return;
  const int channels = clip_->Channels();
  scratch_.resize(static_cast<std::size_t>(kStreamBlockFrames) * 2);  // room for the stereo form
  while (!eof_ && queued_.size() < kStreamBlocks) {
    Queued q{0, readPos_, 0, readPass_, false};
    while (q.frames < kStreamBlockFrames) {
      // The offset is in samples, so frames are multiplied by the reader's channel count. Mono
      // data fills the first half of the scratch buffer until it is widened.
      std::int64_t n = reader_->Read(scratch_.data() + q.frames * channels, kStreamBlockFrames - q.frames);
      if (n > 0) {
        q.frames += n;
        readPos_ += n;
        continue;
      }
      // End of a pass. A pass that read nothing would spin forever, so it ends the stream.
      if (loop_ && readPos_ > 0 && reader_->Seek(0)) {
        // The frame reached is the real pass length, which replaces an unknown or inexact one from
        // the clip.
        passLength_ = readPos_;
        readPos_ = 0;
        ++readPass_;
        // With a looped 10000-frame clip, the second block starts at 8192, takes 1808 frames to
        // the end and 6384 from the beginning, so it wraps. A block still empty at the end is
        // relabelled as the start of the new pass instead.
        if (q.frames > 0) q.wraps = true;
        else q = Queued{0, 0, 0, readPass_, false};
        continue;
      }
      eof_ = true;
      break;
    }
    // Nothing was left to read, so no empty buffer is queued.
    if (q.frames == 0) break;
    // Played buffers are reused; a new one is made only when none is spare.
    if (spare_.empty()) {
      ALuint b = 0;
      alGenBuffers(1, &b);
      if (!b) break;
      spare_.push_back(b);
    }
    q.buffer = spare_.back();
    spare_.pop_back();
    if (channels == 1) UpmixMono(scratch_.data(), q.frames, scratch_.data());
    alBufferData(q.buffer, AL_FORMAT_STEREO16, scratch_.data(),
                 static_cast<ALsizei>(q.frames * 2 * static_cast<std::int64_t>(sizeof(std::int16_t))),
                 clip_->SampleRate());
    ALuint b = q.buffer;
    alSourceQueueBuffers(source_, 1, &b);
    queued_.push_back(q);
  }
}

bool Voice::StartStreamLocked(std::int64_t startFrame) {
  ClearQueueLocked();
  reader_ = clip_->OpenReader();
  if (!reader_) return false;
  // A reader that cannot seek to the wanted frame plays from the beginning instead of failing.
  if (startFrame > 0 && !reader_->Seek(startFrame)) {
    startFrame = 0;
    reader_->Seek(0);
  }
  readPos_ = startFrame;
  readPass_ = 0;
  passLength_ = clip_->Frames() > 0 ? clip_->Frames() : -1;
  eof_ = false;
  // OpenAL looping would repeat the queued blocks and they would never count as processed. Streams
  // loop by seeking the reader in FillQueueLocked.
  alSourcei(source_, AL_LOOPING, AL_FALSE);
  FillQueueLocked();
  if (queued_.empty()) return false;
  // A paused voice gets its new queue but stays silent until Resume.
  if (!paused_) alSourcePlay(source_);
  return true;
}

bool Voice::Start(const std::shared_ptr<AudioClip>& clip, bool loop, std::int64_t startFrame) {
  // Asking for the length also loads a deferred clip, before any lock is held. An unknown length
  // of -1 passes.
  if (!clip || clip->Frames() == 0) return false;
  // BufferFor locks the mixer, and CloseLocked locks voices while holding the mixer. Calling it
  // under the voice's lock could deadlock.
  ALuint buffer = clip->IsStreaming() ? 0 : BufferFor(*clip);  // before taking our lock
  std::lock_guard lock(mu_);
  // The output may have been closed or reopened since the buffer was fetched, which would make
  // both numbers stale.
  if (!source_ || generation_ != gGeneration.load()) return false;
  ClearQueueLocked();
  reader_.reset();
  clip_ = clip;
  loop_ = loop;
  paused_ = false;
  active_ = false;
  streaming_ = clip->IsStreaming();
  startFrame = std::max<std::int64_t>(startFrame, 0);
  // A start at or beyond the end begins at 0: frame 48000 of a 48000-frame clip is already past
  // the last one.
  if (clip->Frames() > 0 && startFrame >= clip->Frames()) startFrame = 0;
  if (streaming_) {
    active_ = StartStreamLocked(startFrame);
    return active_;
  }
  if (!buffer) return false;
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(startFrame));
  alSourcePlay(source_);
  active_ = true;
  return true;
}

void Voice::Stop() {
  std::lock_guard lock(mu_);
  if (!source_) return;
  if (streaming_) {
    ClearQueueLocked();
    reader_.reset();
  } else {
    alSourceStop(source_);
  }
  active_ = false;
  paused_ = false;
}

void Voice::Pause() {
  std::lock_guard lock(mu_);
  if (!source_ || !active_ || paused_) return;
  paused_ = true;
  alSourcePause(source_);
}

void Voice::Resume() {
  std::lock_guard lock(mu_);
  if (!source_ || !active_ || !paused_) return;
  paused_ = false;
  // A stream restarted by Seek while paused has a filled queue but was never played, so its source
  // is not in the paused state. The queue check lets it start all the same.
  if (StateLocked() == AL_PAUSED || (streaming_ && !queued_.empty())) alSourcePlay(source_);
}

void Voice::SetGain(float gain) {
  std::lock_guard lock(mu_);
  if (source_) alSourcef(source_, AL_GAIN, gain);
}

void Voice::SetPitch(float pitch) {
  std::lock_guard lock(mu_);
  if (source_) alSourcef(source_, AL_PITCH, pitch);
}

void Voice::SetLoop(bool loop) {
  std::lock_guard lock(mu_);
  if (loop_ == loop) return;
  loop_ = loop;
  if (!source_) return;
  if (!streaming_) {
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return;
  }
  if (!active_) return;
  if (loop) {
    // The reader may have stopped at the end of the file: carry on from there.
    if (eof_ && reader_ && reader_->Seek(0)) {
      passLength_ = readPos_;
      readPos_ = 0;
      ++readPass_;
      eof_ = false;
      FillQueueLocked();
    }
    return;
  }
  // The next pass may already be queued: re-read from the frame being heard so the current
  // pass ends where it should.
  bool ahead = std::any_of(queued_.begin(), queued_.end(), [&](const Queued& q) {
    return q.wraps || q.pass != queued_.front().pass;
  });
  if (!ahead) return;
  std::int64_t pos = StreamPositionLocked();
  // With `loop_` now false the re-read stops at the end of the clip. If frame 9000 of 10000 is
  // heard, the new queue holds the last 1000 frames and not the start of another pass.
  active_ = StartStreamLocked(pos);
}

void Voice::Seek(std::int64_t frame) {
  std::lock_guard lock(mu_);
  if (!source_ || !active_ || !clip_) return;
  frame = std::max<std::int64_t>(frame, 0);
  // Goes to the last frame when asked for more, so 60000 in a 48000-frame clip becomes 47999,
  // whereas Start would begin at 0. An unknown length sets no upper limit.
  if (clip_->Frames() > 0) frame = std::min(frame, clip_->Frames() - 1);
  if (streaming_) {
    active_ = StartStreamLocked(frame);
    return;
  }
  alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

std::int64_t Voice::StreamPositionLocked() {
  if (queued_.empty()) return 0;
  ALint offset = 0;
  // For a queue, OpenAL counts this offset from the start of the first block still queued,
  // including blocks already played but not yet taken off.
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  std::int64_t off = std::max<ALint>(offset, 0);
  for (const Queued& q : queued_) {
    if (off < q.frames) {
      std::int64_t pos = q.start + off;
      // With a 10000-frame clip and blocks starting at 0 and 8192, offset 11192 lies 3000 frames
      // into the second block. 8192 + 3000 = 11192, which is past the end, so the position is 1192
      // in the next pass.
      if (passLength_ > 0 && pos >= passLength_) pos %= passLength_;
      return pos;
    }
    off -= q.frames;
  }
  const Queued& last = queued_.back();
  return last.start + last.frames;
}

std::int64_t Voice::FramePosition() {
  std::lock_guard lock(mu_);
  if (!source_ || !active_) return 0;
  if (streaming_) return FinishedLocked() ? 0 : StreamPositionLocked();
  int state = StateLocked();
  if (state != AL_PLAYING && state != AL_PAUSED) return 0;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  return offset;
}

// Also updates the state: a voice found to have ended is marked inactive, and a stream drops its
// queue and reader. Being asked is how an in-memory voice notices its end.
bool Voice::FinishedLocked() {
  if (!active_) return true;
  if (paused_) return false;
  if (!streaming_) {
    int state = StateLocked();
    if (state == AL_PLAYING || state == AL_PAUSED) return false;
    active_ = false;
    return true;
  }
  if (!eof_) return false;  // starved at worst; the next pump resumes it
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  // The stream is over only when the source has stopped and every queued block has been played.
  if (StateLocked() == AL_PLAYING || static_cast<std::size_t>(processed) < queued_.size()) return false;
  ClearQueueLocked();
  reader_.reset();
  active_ = false;
  return true;
}

bool Voice::IsActive() {
  std::lock_guard lock(mu_);
  if (!source_) return false;
  return !FinishedLocked();
}

void Voice::Pump() {
  std::lock_guard lock(mu_);
  if (!source_ || !streaming_ || !active_) return;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  // OpenAL gives blocks back in the order they were queued, so taking the front of `queued_` keeps
  // both lists in step.
  while (processed-- > 0 && !queued_.empty()) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    queued_.pop_front();
    spare_.push_back(b);
  }
  FillQueueLocked();
  if (queued_.empty()) {
    if (eof_) {
      reader_.reset();
      active_ = false;
    }
    return;
  }
  if (!paused_) {
    int state = StateLocked();
    // A source that ran dry stops by itself and does not resume when blocks are added. The played
    // ones were taken off above, so playing again starts with new sound.
    if (state == AL_STOPPED || state == AL_INITIAL) alSourcePlay(source_);  // starved: carry on
  }
}

}  // namespace detail

void AudioEngine::Prepare(const AudioClip& clip) {
  EnsureOpen();
  // Uploads the samples ahead of time so the first Start finds the buffer ready. Streamed and
  // empty clips have nothing to upload.
  if (!clip.IsStreaming() && clip.Frames() > 0) detail::BufferFor(clip);
}

}  // namespace rb

/*
 * Delivers the best sound stream of a video file as interleaved 16-bit samples, mono or stereo,
 * decoded only as they are asked for. Read copies from pending_; when that runs dry, Decode moves
 * packets through the codec and Append converts each decoded frame into pending_. Open builds the
 * whole FFmpeg chain and Close frees it. The constructor and Seek share this pair, so a seek is a
 * fresh start followed by decoding and throwing away samples up to the target.
 */
#include "platform/video/FfmpegModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>

namespace rb {
namespace {

// Calls on one reader must not overlap: they share the FFmpeg chain and pending_ without a lock.
class VideoAudioReader final : public PcmReader {
 public:
  explicit VideoAudioReader(std::filesystem::path path) : path_(std::move(path)) {
    try {
      Open();
    } catch (...) {
      // A constructor that throws gets no destructor call, so whatever Open had built is freed
      // here.
      Close();
      throw;
    }
  }
  ~VideoAudioReader() override { Close(); }

  int Channels() const override { return channels_; }
  int SampleRate() const override { return rate_; }
  std::int64_t Frames() const override { return frames_; }

  // Counts are in frames, one sample per channel. With 600 stereo samples pending and 1000 frames
  // wanted, the first round copies 300 frames and Decode then refills for the other 700. A result
  // below the request means the sound has ended.
  std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
    std::int64_t done = 0;
    while (done < frames) {
      if (pendingPos_ < pending_.size()) {
        std::size_t available = (pending_.size() - pendingPos_) / static_cast<std::size_t>(channels_);
        std::size_t n = std::min<std::size_t>(available, static_cast<std::size_t>(frames - done));
        std::memcpy(out + done * channels_, pending_.data() + pendingPos_, n * static_cast<std::size_t>(channels_) * 2);
        pendingPos_ += n * static_cast<std::size_t>(channels_);
        done += static_cast<std::int64_t>(n);
        continue;
      }
      if (!Decode()) break;
    }
    position_ += done;
    return done;
  }

  bool Seek(std::int64_t frame) override {
    if (frame < 0) return false;
    // Back to the start, then forward by decoding: exact, and video sound tracks are short.
    Close();
    try {
      Open();
    } catch (const VideoError& e) {
      detail::ModuleLogLine(2, std::string("Video sound stops: ") + e.what());
      return false;
    }
    std::vector<std::int16_t> skip(4096 * static_cast<std::size_t>(channels_));
    while (position_ < frame) {
      // The minimum stops the skip exactly on the target: frame 10000 takes reads of 4096, 4096
      // and 1808. A target past the end runs out of samples and gives false.
      std::int64_t n = Read(skip.data(), std::min<std::int64_t>(4096, frame - position_));
      if (n <= 0) return false;
    }
    return true;
  }

 private:
  void Open() {
    detail::RouteFfmpegLog();
    AVFormatContext* raw = nullptr;
    int err = avformat_open_input(&raw, path_.c_str(), nullptr, nullptr);
    if (err < 0) throw VideoError(fmt::format("video {} cannot be read: {}", path_.string(), detail::FfmpegError(err)));
    fmt_ = raw;
    if ((err = avformat_find_stream_info(fmt_, nullptr)) < 0)
      throw VideoError(fmt::format("video {} cannot be read: {}", path_.string(), detail::FfmpegError(err)));
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) throw VideoError(fmt::format("video {} has no sound", path_.string()));
    // Spares the demuxer the pictures and other tracks; Decode still checks the stream index of
    // what arrives.
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
      if (static_cast<int>(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    AVStream* s = fmt_->streams[stream_];
    codec_ = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec_, s->codecpar);
    if ((err = avcodec_open2(codec_, decoder, nullptr)) < 0)
      throw VideoError(fmt::format("video {}: its sound cannot be decoded: {}", path_.string(), detail::FfmpegError(err)));

    AVChannelLayout in{};
    // The resampler needs a definite speaker layout, so a stream that gives just a channel count
    // gets the default layout for it, with at least one channel.
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec_->ch_layout.nb_channels <= 0)
      av_channel_layout_default(&in, std::max(codec_->ch_layout.nb_channels, 1));
    else
      av_channel_layout_copy(&in, &codec_->ch_layout);
    // More than two channels are mixed down: 6 become 2, while 1 stays 1. The rate is kept, so the
    // resampler changes only sample format and channels.
    channels_ = in.nb_channels >= 2 ? 2 : 1;
    rate_ = codec_->sample_rate;
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, channels_);
    err = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, rate_, &in, codec_->sample_fmt, codec_->sample_rate,
                              0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&outLayout);
    if (err < 0 || swr_init(swr_) < 0)
      throw VideoError(fmt::format("video {}: its sound cannot be converted", path_.string()));
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    // The stream's own length comes first, in its time base: 5000 ticks of 1/1000 s at 48000 Hz
    // are 240000 frames. The container's length is the fallback, and with neither frames_ keeps
    // its value.
    if (s->duration > 0)
      frames_ = static_cast<std::int64_t>(static_cast<double>(s->duration) * av_q2d(s->time_base) * rate_);
    else if (fmt_->duration > 0)
      frames_ = static_cast<std::int64_t>(static_cast<double>(fmt_->duration) / AV_TIME_BASE * rate_);
    // Seek comes through here with a used reader. Old end marks would make Decode stop at once,
    // and old samples would be heard at the new place.
    position_ = 0;
    draining_ = false;
    flushed_ = false;
    drainErrors_ = 0;
    pending_.clear();
    pendingPos_ = 0;
  }

  // The FFmpeg calls accept null and clear the pointer they are given, so this works on a
  // half-opened reader and may run twice.
  void Close() {
    swr_free(&swr_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (fmt_) avformat_close_input(&fmt_);
  }

  // Converts one decoded frame (or the resampler's tail) into pending_.
  void Append(const uint8_t** data, int samples) {
    // An upper bound that includes samples the resampler still holds. pending_ is sized to it,
    // then cut to what was really written; a failed conversion leaves it empty and Decode goes on.
    int room = swr_get_out_samples(swr_, samples);
    if (room <= 0) return;
    pending_.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(channels_));
    uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
    int got = swr_convert(swr_, &out, room, data, samples);
    pending_.resize(static_cast<std::size_t>(std::max(got, 0)) * static_cast<std::size_t>(channels_));
    pendingPos_ = 0;
  }

  // Fills pending_ with the next samples. False at the end.
  bool Decode() {
    pending_.clear();
    pendingPos_ = 0;
    // A frame may convert to no samples at all, hence the loop until something is pending.
    while (pending_.empty()) {
      if (!codec_) return false;
      int err = avcodec_receive_frame(codec_, frame_);
      if (err == 0) {
        Append(const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        av_frame_unref(frame_);
        continue;
      }
      bool damaged = err != AVERROR(EAGAIN) && err != AVERROR_EOF;
      // While draining there is no more input, so a codec asking for some is finished too. The
      // limit of 64 errors keeps a codec that fails again and again from looping forever.
      if (err == AVERROR_EOF || (draining_ && (!damaged || ++drainErrors_ > 64))) {
        // The resampler's tail is handed out once; the next call ends here.
        if (flushed_) return false;
        flushed_ = true;
        Append(nullptr, 0);  // what the resampler still holds
        return !pending_.empty();
      }
      if (draining_) continue;  // a damaged packet at the very end: take the next frame
      err = av_read_frame(fmt_, packet_);
      // A read error counts as the end of the file. The null packet makes the codec give out the
      // frames it still holds.
      if (err < 0) {
        draining_ = true;
        avcodec_send_packet(codec_, nullptr);
        continue;
      }
      if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);  // damaged packets are skipped
      av_packet_unref(packet_);
    }
    return true;
  }

  std::filesystem::path path_;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  int channels_ = 1;
  int rate_ = 48000;
  std::int64_t frames_ = -1;
  // Frames delivered since the last Open; Seek measures its progress by it.
  std::int64_t position_ = 0;
  bool draining_ = false;
  bool flushed_ = false;
  int drainErrors_ = 0;
  std::vector<std::int16_t> pending_;
  // Counts samples, not frames, so it advances by channels_ for each frame read.
  std::size_t pendingPos_ = 0;
};

}  // namespace

std::unique_ptr<PcmReader> OpenAudio(const std::filesystem::path& path) {
  return std::make_unique<VideoAudioReader>(path);
}

}  // namespace rb

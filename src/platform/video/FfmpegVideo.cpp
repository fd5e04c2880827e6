/*
 * Reads a video file's headers and decodes its pictures to RGBA, and exports both, together with
 * the sound reader, as a table of functions. Probe opens the file just long enough to fill a
 * VideoInfo. FfmpegDecoder probes first, then keeps a context of its own and turns packets into
 * one picture per Next, until Rewind seeks back or reopens the file. The entry point at the end
 * stores the log function that ModuleLogLine needs.
 */
#include "platform/video/FfmpegModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include <fmt/format.h>

namespace rb {

namespace detail {

namespace {
// Null until the entry point runs; lines logged before that are dropped.
ModuleLog gLog = nullptr;
}  // namespace

void ModuleLogLine(int level, const std::string& text) {
  if (gLog) gLog(level, text);
}

}  // namespace detail

namespace {

// The deleters take the pointer by value, so the FFmpeg calls, which want its address, clear just
// this copy.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

FormatPtr OpenFormat(const std::filesystem::path& path) {
  detail::RouteFfmpegLog();
  std::error_code ec;
  // Gives a missing file or a directory a plain message. The error_code form keeps filesystem
  // exceptions out, so callers see VideoError.
  if (!std::filesystem::is_regular_file(path, ec))
    throw VideoError(fmt::format("video {} does not exist", path.string()));
  AVFormatContext* raw = nullptr;
  int err = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (err < 0) throw VideoError(fmt::format("video {} cannot be read: {}", path.string(), detail::FfmpegError(err)));
  // Owned from here on, so the throw below closes the file. After a failed open there is nothing
  // to own.
  FormatPtr fmt(raw);
  err = avformat_find_stream_info(fmt.get(), nullptr);
  if (err < 0)
    throw VideoError(fmt::format("video {} cannot be read: {}", path.string(), detail::FfmpegError(err)));
  return fmt;
}

// Tries the average rate first, then the stream's base rate, and takes the first between 0.5 and
// 1000: 30000/1001 gives about 29.97, while 90000/1 is passed over. The fallback of 25 keeps the
// result above zero, which matters because frame durations divide by it.
double FrameRateOf(const AVStream* s) {
  for (AVRational r : {s->avg_frame_rate, s->r_frame_rate})
    if (r.num > 0 && r.den > 0) {
      double fps = av_q2d(r);
      if (fps > 0.5 && fps < 1000) return fps;
    }
  return 25.0;
}

}  // namespace

// Throws VideoError for a file without pictures, with a side outside 1 to 8192, or with a codec
// that has no decoder here. Sound is optional and never makes it fail.
VideoInfo Probe(const std::filesystem::path& path) {
  FormatPtr fmt = OpenFormat(path);
  VideoInfo info;
  int v = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (v < 0) throw VideoError(fmt::format("video {} has no pictures", path.string()));
  const AVStream* vs = fmt->streams[v];
  const AVCodecParameters* vp = vs->codecpar;
  if (vp->width <= 0 || vp->height <= 0 || vp->width > 8192 || vp->height > 8192)
    throw VideoError(fmt::format("video {} has an unusable picture size {}x{}", path.string(), vp->width, vp->height));
  if (!avcodec_find_decoder(vp->codec_id))
    throw VideoError(fmt::format("video {} uses {}, which this FFmpeg cannot decode", path.string(),
                                 avcodec_get_name(vp->codec_id)));
  info.width = vp->width;
  info.height = vp->height;
  AVRational sar = av_guess_sample_aspect_ratio(fmt.get(), const_cast<AVStream*>(vs), nullptr);
  double aspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
  // Pixels that are not square stretch one side and shrink neither: 720x576 at 16:15 shows as
  // 768x576, and a height of 480 at 1:2 becomes 960. An unknown ratio counts as square.
  info.displayWidth = aspect >= 1.0 ? static_cast<int>(std::lround(info.width * aspect)) : info.width;
  info.displayHeight = aspect < 1.0 ? static_cast<int>(std::lround(info.height / aspect)) : info.height;
  info.frameRate = FrameRateOf(vs);
  // The container counts in units of AV_TIME_BASE, the stream in its own time base, so each needs
  // its own conversion to seconds.
  if (fmt->duration > 0)
    info.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
  else if (vs->duration > 0)
    info.duration = static_cast<double>(vs->duration) * av_q2d(vs->time_base);
  info.codec = avcodec_get_name(vp->codec_id);

  // Passing v prefers sound that belongs with the chosen pictures.
  int a = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0);
  if (a >= 0) {
    const AVCodecParameters* ap = fmt->streams[a]->codecpar;
    // A track that cannot be decoded, or lacks a rate or channels, is reported as no sound rather
    // than as an error.
    if (avcodec_find_decoder(ap->codec_id) && ap->sample_rate > 0 && ap->ch_layout.nb_channels > 0) {
      info.hasAudio = true;
      info.audioChannels = ap->ch_layout.nb_channels >= 2 ? 2 : 1;
      info.audioSampleRate = ap->sample_rate;
      info.audioCodec = avcodec_get_name(ap->codec_id);
    }
  }
  return info;
}

// Gives the pictures in order; after the last one Next stays false until Rewind.
class FfmpegDecoder final : public detail::DecoderBackend {
 public:
  explicit FfmpegDecoder(const std::filesystem::path& file) : path(file) {
    try {
      Open();
    } catch (...) {
      Close();
      throw;
    }
  }
  const VideoInfo& Info() const override { return info; }
  bool Next(VideoFrame& frame) override { return Decode(frame); }
  void Rewind() override { Restart(); }
  int DamagedPackets() const override { return damaged; }

  ~FfmpegDecoder() override { Close(); }

 private:
  std::filesystem::path path;
  VideoInfo info;
  FormatPtr fmt;
  CodecPtr codec;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  int stream = -1;
  double timeBase = 0;
  std::int64_t startPts = 0;
  // Pictures converted since the start or the last rewind; it also stands in for the time when a
  // picture has no timestamp.
  std::int64_t index = 0;
  bool draining = false;
  bool ended = false;
  // Restart leaves this alone, so it adds up over repeated passes.
  int damaged = 0;
  int drainErrors = 0;

  void Close() {
    sws_freeContext(sws);
    // Unlike the two calls below, sws_freeContext does not clear the pointer; a second Close would
    // free it again.
    sws = nullptr;
    av_packet_free(&packet);
    av_frame_free(&picture);
  }

  void Open() {
    // Probe opens and closes the file by itself and makes the checks on size and codec before a
    // decoder is built.
    info = Probe(path);
    fmt = OpenFormat(path);
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) throw VideoError(fmt::format("video {} has no pictures", path.string()));
    AVStream* s = fmt->streams[stream];
    // Only the picture stream is read; the sound is read by its own reader.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
      if (static_cast<int>(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec) throw VideoError("out of memory opening a video decoder");
    avcodec_parameters_to_context(codec.get(), s->codecpar);
    codec->thread_count = 2;
    int err = avcodec_open2(codec.get(), decoder, nullptr);
    if (err < 0)
      throw VideoError(fmt::format("video {} cannot be decoded: {}", path.string(), detail::FfmpegError(err)));
    timeBase = av_q2d(s->time_base);
    startPts = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    packet = av_packet_alloc();
    picture = av_frame_alloc();
    if (!packet || !picture) throw VideoError("out of memory opening a video decoder");
  }

  void Convert(VideoFrame& out) {
    int w = picture->width, h = picture->height;
    // Reuses the converter while size and format stay the same and replaces it when they change in
    // mid-stream. That is why the sizes come from the picture and not from info.
    sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(picture->format), w, h, AV_PIX_FMT_RGBA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!sws) {
      std::fill(out.rgba.begin(), out.rgba.end(), 0);
      return;
    }
    uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(sws, picture->data, picture->linesize, 0, h, dst, dstStride);
    std::int64_t pts = picture->best_effort_timestamp;
    double frameDuration = 1.0 / info.frameRate;
    // Times count from the stream's start: with startPts 9000, a pts of 12600 and ticks of 1/90000
    // s, the picture is at 0.04 s. Without a timestamp, picture 10 at 25 per second is at 0.4 s.
    out.time = pts != AV_NOPTS_VALUE ? std::max(0.0, static_cast<double>(pts - startPts) * timeBase)
                                     : static_cast<double>(index) * frameDuration;
    out.index = index++;
  }

  bool Decode(VideoFrame& out) {
    if (ended) return false;
    for (;;) {
      int err = avcodec_receive_frame(codec.get(), picture);
      if (err == 0) {
        Convert(out);
        av_frame_unref(picture);
        return true;
      }
      if (err == AVERROR_EOF) break;
      if (err != AVERROR(EAGAIN)) ++damaged;  // a picture that cannot be decoded: skip it
      // With no input left, a decoder that asks for more is done, and over 64 errors also end the
      // loop.
      if (draining) {
        if (err == AVERROR(EAGAIN) || ++drainErrors > 64) break;
        continue;
      }
      err = av_read_frame(fmt.get(), packet);
      // Any read failure is taken as the end; the null packet starts the draining of pictures
      // still held in the decoder.
      if (err < 0) {
        draining = true;
        avcodec_send_packet(codec.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream) {
        int sent = avcodec_send_packet(codec.get(), packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) ++damaged;
      }
      av_packet_unref(packet);
    }
    ended = true;
    return false;
  }

  void Restart() {
    AVStream* s = fmt->streams[stream];
    // Seeking backward lands on a point at or before the start, from which decoding can begin.
    int err = av_seek_frame(fmt.get(), stream, s->start_time != AV_NOPTS_VALUE ? s->start_time : 0,
                            AVSEEK_FLAG_BACKWARD);
    if (err < 0) {
      // Some files cannot seek: open them again.
      fmt.reset();
      // Everything Open allocates is freed first, or the old packet and picture would leak. Open
      // may throw VideoError here.
      codec.reset();
      sws_freeContext(sws);
      sws = nullptr;
      av_packet_free(&packet);
      av_frame_free(&picture);
      Open();
    } else {
      // Drops pictures held from the old position and ends the draining state, without which the
      // decoder would accept no new packets.
      avcodec_flush_buffers(codec.get());
    }
    index = 0;
    draining = false;
    drainErrors = 0;
    ended = false;
  }
};

std::unique_ptr<detail::DecoderBackend> OpenDecoder(const std::filesystem::path& path) {
  return std::make_unique<FfmpegDecoder>(path);
}

std::unique_ptr<PcmReader> OpenAudio(const std::filesystem::path& path);  // FfmpegAudio.cpp

}  // namespace rb

// C linkage keeps the name plain for dlsym, and default visibility keeps it exported. The table is
// static, so the returned pointer holds as long as the library stays loaded.
extern "C" __attribute__((visibility("default"))) const rb::detail::FfmpegModule* runeboard_ffmpeg_module(rb::detail::ModuleLog log) {
  rb::detail::gLog = log;
  static const rb::detail::FfmpegModule module{&rb::Probe, &rb::OpenDecoder, &rb::OpenAudio};
  return &module;
}

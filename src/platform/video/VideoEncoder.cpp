/*
 * Converts RGBA pictures to YUV 4:2:0, compresses them with libvpx-vp9 and writes the packets to a
 * WebM file. The constructor sets everything up through Open. AddFrame converts a picture into the
 * one reused AVFrame and hands it to Encode, and Finish drains the encoder before it writes the
 * trailer. Impl holds the FFmpeg objects, and Close releases them, either after a failed
 * constructor or in the destructor. Check turns a negative FFmpeg code into a VideoError.
 */
#include "platform/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <system_error>

#include "platform/core/Log.h"
#include "platform/video/FfmpegModule.h"

namespace rb {

namespace detail {
// The encoder runs inside the game or a tool, not in the video module: FFmpeg's messages go
// straight to the log.
void ModuleLogLine(int level, const std::string& text) {
  // The text is passed as an argument, not as the format string, so braces inside an FFmpeg
  // message are printed as they are.
  if (level >= 2) Log::Error("{}", text);
  else if (level == 1) Log::Warning("{}", text);
  else Log::Debug("{}", text);
}
}  // namespace detail

// The pointers start out null so that Close can run after Open has failed at any step.
struct VideoEncoder::Impl {
  std::filesystem::path path;
  VideoEncoderSettings settings;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::int64_t frames = 0;
  bool finished = false;
  bool headerWritten = false;

  // Code 0 means there is no FFmpeg error to explain, and the message then ends with `what`.
  [[noreturn]] void Fail(const std::string& what, int code = 0) const {
    std::string reason = code ? ": " + detail::FfmpegError(code) : "";
    throw VideoError("cannot write video " + path.string() + ": " + what + reason);
  }

  void Check(int code, const char* what) const {
    if (code < 0) Fail(what, code);
  }

  // Sends one frame (or nullptr to flush) and writes every packet the encoder has ready.
  void Encode(AVFrame* input) {
    // The loop below empties the encoder after each picture, so there is room for the next one
    // here. A null input starts draining, after which the loop runs to AVERROR_EOF.
    Check(avcodec_send_frame(codec, input), "encoding a picture");
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      // Both codes are negative but normal: the encoder wants another picture, or it is fully
      // drained. They must be tested before Check, which would throw on them.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      Check(r, "encoding a picture");
      // The encoder counts in pictures, the WebM stream in milliseconds. At 30 pictures per
      // second, timestamp 3 becomes 100.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves the packet blank, so the same AVPacket
      // serves the next round.
      Check(av_interleaved_write_frame(format, packet), "writing a packet");
    }
  }

  void Open() {
    detail::RouteFfmpegLog();
    const AVCodec* vp9 = avcodec_find_encoder_by_name("libvpx-vp9");
    if (!vp9) Fail("this FFmpeg has no VP9 encoder (libvpx)");
    // The container is named outright, so the file's extension does not decide the format.
    Check(avformat_alloc_output_context2(&format, nullptr, "webm", path.string().c_str()), "preparing the file");
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(vp9);
    if (!stream || !codec) Fail("out of memory");
    codec->width = settings.width;
    codec->height = settings.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, settings.frameRate};
    codec->framerate = {settings.frameRate, 1};
    // At most two seconds between key frames, for example 60 pictures at 30 per second.
    codec->gop_size = settings.frameRate * 2;
    codec->bit_rate = settings.maxBitRate;
    codec->rc_max_rate = settings.maxBitRate;
    codec->rc_buffer_size = static_cast<int>(settings.maxBitRate * 2);
    // Must be set before avcodec_open2: it makes the encoder put its stream headers into
    // extradata, for the container's header, instead of into the packets.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set_int(codec->priv_data, "crf", settings.quality, 0);
    av_opt_set_int(codec->priv_data, "cpu-used", 5, 0);
    av_opt_set(codec->priv_data, "deadline", "good", 0);
    Check(avcodec_open2(codec, vp9, nullptr), "opening the VP9 encoder");
    // Copied after opening, because avcodec_open2 completes the codec's parameters.
    Check(avcodec_parameters_from_context(stream->codecpar, codec), "describing the stream");
    // A request only: avformat_write_header may choose another time base, which is why Encode
    // rescales.
    stream->time_base = codec->time_base;
    Check(avio_open(&format->pb, path.string().c_str(), AVIO_FLAG_WRITE), "creating the file");
    Check(avformat_write_header(format, nullptr), "writing the header");
    headerWritten = true;
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet) Fail("out of memory");
    // av_frame_get_buffer works out the plane sizes from these three fields, so they come first.
    frame->format = codec->pix_fmt;
    frame->width = settings.width;
    frame->height = settings.height;
    Check(av_frame_get_buffer(frame, 0), "making a picture buffer");
    scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                            AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) Fail("cannot convert RGBA pictures");
  }

  // The FFmpeg free functions used for the frame, packet and codec accept null and clear the
  // pointer. After Finish, pb is already null, so the file is not closed twice. Freeing the format
  // context frees the stream too.
  void Close() {
    if (scaler) sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    scaler = nullptr;
    format = nullptr;
  }
};

VideoEncoder::VideoEncoder(const std::filesystem::path& path, VideoEncoderSettings settings) : impl_(new Impl) {
  impl_->path = path;
  impl_->settings = settings;
  // Checked before the try block, so bad settings throw without touching a file already at this
  // path.
  if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2 || settings.frameRate <= 0)
    impl_->Fail("the picture size must be even and the frame rate positive");
  try {
    impl_->Open();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the cleanup happens here. The file
    // is closed before it is removed, and the error_code overload keeps a failed removal from
    // replacing the original exception.
    impl_->Close();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    throw;
  }
}

VideoEncoder::~VideoEncoder() {
  if (!impl_->finished && impl_->headerWritten) {
    try {
      Finish();
    } catch (...) {  // a destructor cannot report; the file is removed as unfinished
      std::error_code ec;
      std::filesystem::remove(impl_->path, ec);
    }
  }
  impl_->Close();
}

void VideoEncoder::AddFrame(const std::uint8_t* rgba) {
  if (impl_->finished) impl_->Fail("the video is already finished");
  // The encoder may still hold a reference to the previous picture's buffer. In that case the
  // frame gets a new buffer, and the conversion below does not overwrite a picture still in use.
  impl_->Check(av_frame_make_writable(impl_->frame), "making a picture writable");
  const std::uint8_t* src[1] = {rgba};
  // Rows are tightly packed: a width of 640 gives 2560 bytes per row.
  const int stride[1] = {impl_->settings.width * 4};
  sws_scale(impl_->scaler, src, stride, 0, impl_->settings.height, impl_->frame->data, impl_->frame->linesize);
  // The timestamp is the picture's index in units of 1 / frameRate: at 30 per second, index 45 is
  // shown at 1.5 s.
  impl_->frame->pts = impl_->frames++;
  impl_->Encode(impl_->frame);
}

void VideoEncoder::Finish() {
  if (impl_->finished) return;
  // Set before the flush, so a second call returns at once even if this one throws.
  impl_->finished = true;
  // Pictures the encoder still holds back come out here and must be written before the trailer.
  impl_->Encode(nullptr);
  impl_->Check(av_write_trailer(impl_->format), "writing the end of the file");
  avio_closep(&impl_->format->pb);
}

// Counts pictures as AddFrame hands them over, so some may still be waiting inside the encoder.
std::int64_t VideoEncoder::FramesWritten() const { return impl_->frames; }

}  // namespace rb

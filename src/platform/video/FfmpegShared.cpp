// FFmpeg's error texts and its messages routed to our log: in the video module and in the
// encoder library alike (each has its own ModuleLogLine).
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "platform/video/FfmpegModule.h"

namespace rb::detail {

std::string FfmpegError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

void RouteFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_callback([](void* avcl, int level, const char* format, va_list args) {
      if (level > AV_LOG_WARNING) return;
      char line[512];
      int prefix = 1;
      av_log_format_line2(avcl, level, format, args, line, sizeof line, &prefix);
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (!text.empty()) ModuleLogLine(0, "ffmpeg: " + text);
    });
  });
}

}  // namespace rb::detail

/*
 * Finds and loads the FFmpeg module on first use and passes the public video calls on to it.
 * Ffmpeg tries the paths of Candidates in order and keeps the function table of the first library
 * with the entry point, handing it ForwardLog so its messages reach the game's log. VideoDecoder
 * itself holds just the path and the module's decoder.
 */
#include "platform/video/VideoDecoder.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/video/FfmpegModule.h"

namespace rb {

namespace detail {

namespace {

constexpr const char* kModuleFile = "libruneboard_ffmpeg.so";

void ForwardLog(int level, const std::string& text) {
  if (level >= 2) Log::Error("{}", text);
  else if (level == 1) Log::Warning("{}", text);
  else Log::Debug("{}", text);
}

// Beside the game, in an installed game's library folder, on its run path, then where the build
// made it.
std::vector<std::string> Candidates() {
  std::vector<std::string> paths;
  std::error_code ec;
  // If the link cannot be read, the paths relative to the program are left out and the others are
  // still tried.
  if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) {
    paths.push_back((exe.parent_path() / kModuleFile).string());
#ifdef RUNEBOARD_ENGINE_DIR_FROM_BIN
    paths.push_back((exe.parent_path() / RUNEBOARD_ENGINE_DIR_FROM_BIN / kModuleFile).lexically_normal().string());
#endif
  }
  // A name without a slash makes dlopen search the run path and the system's library folders.
  paths.emplace_back(kModuleFile);
#ifdef RUNEBOARD_FFMPEG_MODULE_BUILD_PATH
  paths.emplace_back(RUNEBOARD_FFMPEG_MODULE_BUILD_PATH);
#endif
  return paths;
}

}  // namespace

const FfmpegModule& Ffmpeg() {
  static std::once_flag once;
  static const FfmpegModule* module = nullptr;
  static std::string error;
  // Runs once for the whole process, so a failed search is not repeated and later calls throw the
  // same text. The failure is stored, not thrown in here, because an exception would leave the
  // flag unset.
  std::call_once(once, [] {
    std::string tried;
    for (const std::string& candidate : Candidates()) {
      ::dlerror();
      // Never closed: FFmpeg keeps threads and callbacks of its own.
      void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
      // Read at once, since a later dl call would replace the message. It stays null when the
      // library loads but lacks the symbol.
      const char* why = handle ? nullptr : ::dlerror();
      auto entry = handle ? reinterpret_cast<const FfmpegModule* (*)(ModuleLog)>(::dlsym(handle, "runeboard_ffmpeg_module"))
                          : nullptr;
      if (entry) {
        module = entry(&ForwardLog);
        Log::Debug("video module loaded from {}", candidate);
        return;
      }
      tried += "\n  " + candidate + ": " + (why ? why : "no entry point");
    }
    error = "the video module " + std::string(kModuleFile) + " cannot be loaded; tried:" + tried;
    Log::Error("{}", error);
  });
  if (!module) throw VideoError(error);
  return *module;
}

}  // namespace detail

VideoInfo ProbeVideo(const std::filesystem::path& path) { return detail::Ffmpeg().probe(path); }

VideoDecoder::VideoDecoder(const std::filesystem::path& path) : path_(path), impl_(detail::Ffmpeg().openDecoder(path)) {}

VideoDecoder::~VideoDecoder() = default;

const VideoInfo& VideoDecoder::Info() const { return impl_->Info(); }
const std::filesystem::path& VideoDecoder::Path() const { return path_; }
// In seconds: 25 pictures per second give 0.04.
double VideoDecoder::FrameDuration() const { return 1.0 / impl_->Info().frameRate; }
bool VideoDecoder::Next(VideoFrame& frame) { return impl_->Next(frame); }
void VideoDecoder::Rewind() { impl_->Rewind(); }
int VideoDecoder::DamagedPackets() const { return impl_->DamagedPackets(); }

}  // namespace rb

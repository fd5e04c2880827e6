// Shared by the fuzz targets: a silent log, a scratch folder of this process, and the input as
// text or as a file where a reader wants a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace rb::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Once per process: no log lines (they would drown the fuzzer's own output and slow it down).
inline void Quiet() {
  static const bool done = [] {
    Log::SetMinimumLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1));
    return true;
  }();
  (void)done;
}

// A folder of this process, removed when it ends.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "runeboard-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

// Writes the input to `relative` below the scratch folder and returns the file.
inline std::filesystem::path WriteInput(const std::filesystem::path& relative, const std::uint8_t* data,
                                        std::size_t size) {
  const std::filesystem::path file = Scratch() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return file;
}

}  // namespace rb::fuzz

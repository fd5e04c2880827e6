// The sound libraries (OpenAL Soft, and ALSA below it) print their own complaints straight to
// the terminal, for instance ten lines when there is no sound card. A call wrapped in
// InLogAtDebugLevel has the process's error output taken into a temporary file while it runs;
// every line it wrote goes to our log at debug level afterwards, none to the terminal.
//
//   ALCdevice* device = InLogAtDebugLevel([&] { return alcOpenDevice(nullptr); });
//
// Main thread, at the few moments a device is opened: anything else printed meanwhile lands
// in the log too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rb {

namespace detail {
// Starts taking stderr; returns a token for EndTakingStderr (-1: could not, nothing taken).
int BeginTakingStderr();
// Restores stderr and returns the lines written meanwhile.
std::vector<std::string> EndTakingStderr(int token);
void LogLibraryLines(const std::vector<std::string>& lines);
}  // namespace detail

template <class Call>
auto InLogAtDebugLevel(Call&& call) {
  struct Restore {
    int token;
    ~Restore() { detail::LogLibraryLines(detail::EndTakingStderr(token)); }
  } restore{detail::BeginTakingStderr()};
  return std::forward<Call>(call)();
}

}  // namespace rb

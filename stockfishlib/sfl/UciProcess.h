// One engine process driven over its standard input and output through pipes. No shell is
// involved: the program is started with posix_spawn and the argument list is just its path.
// It runs in a process group of its own, and killing it kills the whole group, so an engine
// started through a wrapper script takes everything it started with it.
//
// Threading: Send() and ReadLine() may run on different threads at the same time (they use
// different pipes), but each of them on one thread at a time. Kill() and Alive() may be called
// from any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace rb::sfl {

class UciProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the program; on failure returns null and says why in `error`.
  static std::unique_ptr<UciProcess> Start(const std::string& path, std::string& error);
  ~UciProcess();  // asks the engine to quit, kills it if it lingers, and reaps it

  UciProcess(const UciProcess&) = delete;
  UciProcess& operator=(const UciProcess&) = delete;

  // Writes one line (the newline is added). False if the engine no longer reads.
  bool Send(std::string_view line);

  enum class Read { Line, Timeout, Closed, Woken };
  // Reads the next output line, waiting until `deadline`. When `wakeFd` (an eventfd or pipe)
  // becomes readable first, returns Woken without consuming anything from the engine.
  Read ReadLine(std::string& line, Clock::time_point deadline, int wakeFd = -1);

  bool Alive();
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  UciProcess() = default;
  void Reap(bool wait);

  pid_t pid_ = -1;
  int toEngine_ = -1;
  int fromEngine_ = -1;
  std::string buffer_;
  std::mutex pidMutex_;
  bool reaped_ = false;
};

}  // namespace rb::sfl

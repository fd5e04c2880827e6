// The game's log: stderr plus a log file ("runeboard.log") in the user's data folder. Stack
// traces (lines "  at ...") reach the file and the sinks, never stderr.
//
//   rb::Log::Info("loaded {} puzzles", n);
//   rb::LogAndPassOn("BoardModel.MovePiece", [&] { ... });  // logs a failure with its stack, rethrows it
//
// Sinks can be added (tests capture lines with ScopedLogCapture). Thread-safe.
#pragma once

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  template <class... Args>
  static void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view message);

  // Lines below this level are dropped everywhere (default: Info; RUNEBOARD_LOG_LEVEL=debug lowers it).
  static void SetMinimumLevel(LogLevel level);
  // Lines below this level reach the file and the sinks but not stderr (default: Info).
  static void SetConsoleLevel(LogLevel level);

  // Sinks receive every line that passes the minimum level. Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Closes the log file; the next line reopens it (in the user data folder of that moment).
  static void CloseFile();

  // The current call stack, one frame a line, for error reports.
  static std::string StackTrace(int skipFrames = 1);
};

// Logs the exception currently being handled, with where it happened and the stack. The stack
// goes to the log file and the sinks only; the terminal shows the plain words.
void LogCurrentException(std::string_view where);
// The words of the exception currently being handled (empty for one that is no std::exception).
std::string CurrentExceptionText();

// Runs `body`; if it throws, logs the error with its stack trace and rethrows it unchanged.
template <class Body>
decltype(auto) LogAndPassOn(std::string_view where, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    LogCurrentException(where);
    throw;
  }
}

// Runs `body`; if it throws, logs the error with its stack trace and carries on.
// Returns whether the body finished without an error.
template <class Body>
bool LogAndContinue(std::string_view where, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    LogCurrentException(where);
    return false;
  }
}

// Collects log lines while it lives (for tests).
class ScopedLogCapture {
 public:
  explicit ScopedLogCapture(LogLevel minimum = LogLevel::Debug);
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // Lines at `level` or above that contain `needle`.
  int Count(std::string_view needle, LogLevel level = LogLevel::Debug) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  int id_;
};

}  // namespace rb

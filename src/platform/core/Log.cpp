/*
 * Sends log messages to the terminal, a log file and registered sinks, and offers stack traces and
 * captured log lines on top. A message is filtered, printed and written under one mutex, then
 * handed to copies of the sinks after the mutex is released. The settings live in one process-wide
 * state built on first use, and the file is opened by the first message that passes the filter. A
 * ScopedLogCapture is itself a sink, registered for as long as the object lives.
 */
#include "platform/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

#include "platform/core/Paths.h"

namespace rb {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel minimum = LogLevel::Info;
  LogLevel console = LogLevel::Info;
  std::ofstream file;
  bool fileTried = false;
  std::map<int, Log::Sink> sinks;
  int nextSinkId = 1;

  LogState() {
    // Read once, when the state is built. Any other value keeps Info, and the setters can change
    // both levels later.
    if (const char* env = std::getenv("RUNEBOARD_LOG_LEVEL")) {
      if (std::strcmp(env, "debug") == 0) minimum = console = LogLevel::Debug;
      if (std::strcmp(env, "warning") == 0) minimum = console = LogLevel::Warning;
      if (std::strcmp(env, "error") == 0) minimum = console = LogLevel::Error;
    }
  }
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging must work during static teardown
  return *state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void OpenFileLocked(LogState& s) {
  // Set before trying, so that a failed open is not repeated for each message.
  s.fileTried = true;
  std::error_code ec;
  auto path = paths::UserDataDir() / "runeboard.log";
  // Keep the previous run's log next to the new one.
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path.string() + ".1", ec);
  s.file.open(path, std::ios::out | std::ios::trunc);
  if (!s.file) std::cerr << "[warning] cannot write the log file " << path << '\n';
}

std::string Timestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part within the current second; the format below pads it, so 7 ms prints
  // as ".007".
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return fmt::format("{}.{:03}", buf, ms);
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    // `minimum` holds for the file and the sinks too, while `console` narrows only the terminal:
    // with Info and Error, a warning is written to the file but not shown.
    if (level < s.minimum) return;
    std::string line = fmt::format("{} [{}] {}", Timestamp(), LevelName(level), message);
    if (level >= s.console) {
      // A player reads the terminal: the words, not the stack.
      std::string_view shown = line;
      // Matches the prefix StackTrace() puts before each entry. The file and the sinks still get
      // the full text.
      if (std::size_t at = shown.find("\n  at "); at != std::string_view::npos) shown = shown.substr(0, at);
      std::cerr << shown << '\n';
    }
    if (!s.fileTried) OpenFileLocked(s);
    if (s.file) {
      s.file << line << '\n';
      // Flushed after each line so that the last messages are in the file if the process crashes.
      s.file.flush();
    }
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that they may log themselves.
  for (auto& sink : sinks) sink(level, message);
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().console = level;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextSinkId++;
  State().sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  State().file.close();
  // The next message that passes the filter opens the file anew, which first renames the one just
  // closed to ".1".
  State().fileTried = false;
}

std::string Log::StackTrace(int skipFrames) {
  void* frames[64];
  int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  std::string out;
  // Entry 0 is StackTrace itself, so a skip of 1 starts at its caller.
  for (int i = skipFrames; i < count; ++i) {
    std::string entry = symbols ? symbols[i] : "?";
    // "binary(mangled+0x12) [0x...]": demangle the part between '(' and '+'.
    auto open = entry.find('(');
    auto plus = entry.find('+', open);
    // An entry without a symbol name, such as "game(+0x12)", has nothing between the two marks and
    // stays as it is.
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = entry.substr(open + 1, plus - open - 1);
      int status = 0;
      char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
      if (status == 0 && demangled) entry = entry.substr(0, open + 1) + demangled + entry.substr(plus);
      std::free(demangled);
    }
    out += "  at " + entry + '\n';
  }
  // backtrace_symbols allocates one block for the array and its strings, so this single free
  // releases both.
  std::free(symbols);
  return out;
}

std::string CurrentExceptionText() {
  try {
    // Rethrows the exception being handled to learn its type. Call this only while one is being
    // handled: a bare throw without one ends the program.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

void LogCurrentException(std::string_view where) {
  // Kept for exceptions not derived from std::exception, which carry no readable text.
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("{}: {}\n{}", where, what, Log::StackTrace(3));
}

// Has its own mutex because sinks run outside the log's lock, possibly on several threads at once.
struct ScopedLogCapture::State {
  std::mutex mutex;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

ScopedLogCapture::ScopedLogCapture(LogLevel minimum) : state_(std::make_shared<State>()) {
  // Write() may have copied this sink just before the capture was destroyed and call it
  // afterwards; the weak pointer then fails to lock and the message is dropped.
  std::weak_ptr<State> weak = state_;
  id_ = Log::AddSink([weak, minimum](LogLevel level, std::string_view message) {
    if (level < minimum) return;
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->lines.emplace_back(level, std::string(message));
    }
  });
}

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(id_); }

std::vector<std::string> ScopedLogCapture::Lines() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (auto& [level, line] : state_->lines) out.push_back(line);
  return out;
}

// Counts lines, not occurrences, at `level` or above: Warning also counts errors.
int ScopedLogCapture::Count(std::string_view needle, LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  int n = 0;
  for (auto& [l, line] : state_->lines)
    if (l >= level && line.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace rb

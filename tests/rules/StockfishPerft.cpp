/*
 * Runs a chess engine as a child process and turns its perft answer into a total and a count per
 * first move. Commands go down one pipe; replies come back through another, gather in a buffer and
 * leave it as whole lines. StockfishPerft starts a new engine for each call, so nothing carries
 * over from one position to the next, and the engine ends with the object that owns it.
 */
#include "StockfishPerft.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

extern char** environ;

namespace rb::testing {

StockfishProcess::StockfishProcess() {
  const char* env = std::getenv("RUNEBOARD_STOCKFISH");
  std::string path = env && *env ? env : "/usr/games/stockfish";
  int toChild[2];
  int fromChild[2];
  // Close-on-exec keeps the spare pipe ends out of the engine, which would otherwise hold its own
  // input open and miss its end. The dup2 copies do not carry the flag.
  if (pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  char* argv[] = {path.data(), nullptr};
  int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With a copy of the write end still open here, read would not report the engine's exit.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  // posix_spawn returns the error instead of setting errno. No destructor runs after a throwing
  // constructor, so the pipes are closed here.
  if (rc != 0) {
    pid_ = -1;
    close(in_);
    close(out_);
    in_ = out_ = -1;
    throw std::runtime_error(fmt::format("cannot start {}: {}", path, std::strerror(rc)));
  }
  // Writing to a dead engine now fails and makes Send throw, where the signal would end the whole
  // test program.
  signal(SIGPIPE, SIG_IGN);
}

StockfishProcess::~StockfishProcess() {
  if (in_ >= 0) {
    const char quit[] = "quit\n";
    (void)!write(in_, quit, sizeof quit - 1);
    close(in_);
  }
  if (out_ >= 0) close(out_);
  if (pid_ > 0) {
    int status = 0;
    // Waits up to 50 times 10 ms for the engine to quit. Once it is reaped, the next waitpid
    // returns -1 and no kill follows.
    for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

void StockfishProcess::Send(const std::string& line) {
  std::string text = line + "\n";
  for (std::size_t sent = 0; sent < text.size();) {
    ssize_t n = write(in_, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot talk to the engine");
    sent += static_cast<std::size_t>(n);
  }
}

std::vector<std::string> StockfishProcess::ReadUntil(const std::string& prefix, double deadlineSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
  std::vector<std::string> lines;
  while (true) {
    std::size_t eol;
    // Lines behind the match stay in buffer_ for the next call.
    while ((eol = buffer_.find('\n')) != std::string::npos) {
      std::string line = buffer_.substr(0, eol);
      buffer_.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      if (line.rfind(prefix, 0) == 0) return lines;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error(fmt::format("the engine did not answer '{}' in time", prefix));
    pollfd pfd{out_, POLLIN, 0};
    int ready = poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[4096];
    ssize_t n = read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the engine closed its output");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

StockfishPerftResult StockfishPerft(const std::string& fen, const std::string& moves, int depth,
                                    double deadlineSeconds) {
  StockfishProcess engine;
  engine.Send("position fen " + fen + (moves.empty() ? "" : " moves " + moves));
  engine.Send(fmt::format("go perft {}", depth));
  StockfishPerftResult result;
  constexpr std::string_view kTotal = "Nodes searched: ";
  for (const std::string& line : engine.ReadUntil(std::string(kTotal), deadlineSeconds)) {
    if (line.rfind(kTotal, 0) == 0) {
      result.total = std::stoull(line.substr(kTotal.size()));
      continue;
    }
    auto colon = line.find(": ");
    // Takes "e2e4: 20" (colon at 4) and the promotion "a7a8q: 1" (colon at 5). A missing colon
    // gives npos, which fails the upper bound.
    if (colon >= 4 && colon <= 5 && line.find(' ') == colon + 1) {
      result.divide[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
    }
  }
  return result;
}

}  // namespace rb::testing

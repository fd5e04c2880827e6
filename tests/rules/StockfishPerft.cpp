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
#include <vector>

#include <fmt/format.h>

extern char** environ;

namespace rb::testing {
namespace {

std::string EnginePath() {
  const char* env = std::getenv("RUNEBOARD_STOCKFISH");
  return env && *env ? env : "/usr/games/stockfish";
}

struct Engine {
  pid_t pid = -1;
  int in = -1;   // we write
  int out = -1;  // we read
  ~Engine() {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (pid > 0) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
  }
};

}  // namespace

StockfishPerftResult StockfishPerft(const std::string& fen, const std::string& moves, int depth,
                                    double deadlineSeconds) {
  std::string path = EnginePath();
  int toChild[2];
  int fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  Engine engine;
  char* argv[] = {path.data(), nullptr};
  int rc = posix_spawn(&engine.pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  engine.in = toChild[1];
  engine.out = fromChild[0];
  if (rc != 0) {
    engine.pid = -1;
    throw std::runtime_error(fmt::format("cannot start {}: {}", path, std::strerror(rc)));
  }

  std::string position = "position fen " + fen;
  if (!moves.empty()) position += " moves " + moves;
  std::string commands = fmt::format("{}\ngo perft {}\n", position, depth);
  signal(SIGPIPE, SIG_IGN);
  for (std::size_t sent = 0; sent < commands.size();) {
    ssize_t n = write(engine.in, commands.data() + sent, commands.size() - sent);
    if (n <= 0) throw std::runtime_error("cannot talk to the engine");
    sent += static_cast<std::size_t>(n);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
  StockfishPerftResult result;
  std::string buffer;
  while (true) {
    std::size_t eol;
    while ((eol = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, eol);
      buffer.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      constexpr std::string_view kTotal = "Nodes searched: ";
      if (line.rfind(kTotal, 0) == 0) {
        result.total = std::stoull(line.substr(kTotal.size()));
        const char quit[] = "quit\n";
        (void)!write(engine.in, quit, sizeof quit - 1);
        return result;
      }
      auto colon = line.find(": ");
      if (colon >= 4 && colon <= 5 && line.find(' ') == colon + 1) {
        result.divide[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the engine did not finish its perft in time");
    pollfd pfd{engine.out, POLLIN, 0};
    int ready = poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[4096];
    ssize_t n = read(engine.out, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("the engine closed its output before answering");
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace rb::testing

#include "sfl/UciProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace rb::sfl {
namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Writes everything, never letting SIGPIPE end the host program when the engine has gone:
// the signal is blocked on this thread for the write and a pending one is swallowed.
bool WriteAll(int fd, const char* data, size_t size) {
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

  bool ok = true;
  bool broken = false;
  // An engine that stopped reading fills the pipe; give up on it rather than block for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      broken = errno == EPIPE;
      ok = false;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  if (broken && !wasPending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  return ok;
}

}  // namespace

std::unique_ptr<UciProcess> UciProcess::Start(const std::string& path, std::string& error) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(in[0]);
    ::close(in[1]);
    return nullptr;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own: an engine started through a wrapper script ends with all it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    error = std::strerror(rc);
    ::close(in[1]);
    ::close(out[0]);
    return nullptr;
  }

  std::unique_ptr<UciProcess> process(new UciProcess());
  process->pid_ = pid;
  process->toEngine_ = in[1];
  process->fromEngine_ = out[0];
  ::fcntl(process->fromEngine_, F_SETFL, ::fcntl(process->fromEngine_, F_GETFL) | O_NONBLOCK);
  ::fcntl(process->toEngine_, F_SETFL, ::fcntl(process->toEngine_, F_GETFL) | O_NONBLOCK);
  return process;
}

UciProcess::~UciProcess() {
  if (Alive()) {
    Send("quit");
    CloseFd(toEngine_);  // end of input also makes the engine quit
    for (int i = 0; i < 50 && Alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Kill();
  Reap(true);
  // What the engine started may outlive it; the group is still ours until its last member ends.
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
  CloseFd(toEngine_);
  CloseFd(fromEngine_);
}

bool UciProcess::Send(std::string_view line) {
  if (toEngine_ < 0) return false;
  std::string text(line);
  text += '\n';
  return WriteAll(toEngine_, text.data(), text.size());
}

UciProcess::Read UciProcess::ReadLine(std::string& line, Clock::time_point deadline, int wakeFd) {
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      line.assign(buffer_, 0, nl);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      buffer_.erase(0, nl + 1);
      return Read::Line;
    }
    if (fromEngine_ < 0) return Read::Closed;

    const auto now = Clock::now();
    if (now >= deadline) return Read::Timeout;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    pollfd fds[2] = {{fromEngine_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int rc = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return Read::Closed;
    }
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return Read::Woken;
    if (rc == 0) continue;

    char chunk[4096];
    const ssize_t n = ::read(fromEngine_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      CloseFd(fromEngine_);
    } else if (errno != EAGAIN && errno != EINTR) {
      CloseFd(fromEngine_);
    }
  }
}

bool UciProcess::Alive() {
  std::lock_guard lock(pidMutex_);
  if (reaped_ || pid_ <= 0) return false;
  int status = 0;
  const pid_t rc = ::waitpid(pid_, &status, WNOHANG);
  if (rc == pid_) {
    reaped_ = true;
    return false;
  }
  // rc < 0 with ECHILD: someone else reaped it (or SIGCHLD is ignored). We cannot tell from
  // here; a dead engine then shows itself as a closed pipe.
  return true;
}

void UciProcess::Kill() {
  std::lock_guard lock(pidMutex_);
  if (!reaped_ && pid_ > 0 && ::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
}

void UciProcess::Reap(bool wait) {
  std::lock_guard lock(pidMutex_);
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t rc;
  do {
    rc = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (rc < 0 && errno == EINTR);
  if (rc == pid_ || (rc < 0 && errno == ECHILD)) reaped_ = true;
}

}  // namespace rb::sfl

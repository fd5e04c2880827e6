/*
 * Keeps the game's process-wide state, a quit flag and an optional data folder override, and wraps
 * the system calls for opening web addresses, finding the data folder and reading files. DataPath
 * and FindDataPath both run SearchDataPath afresh on each call, so a later SetDataPath or a
 * changed environment takes effect at once; they differ in how they report a failure. OpenURL lets
 * an address through IsOpenableAddress before it starts another program. ReadAllLines builds on
 * ReadAllText and so shares its size limit and its errors.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace rb {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> gQuitRequested{false};
// Guards gDataOverride alone; the search copies the path under the lock and touches the disk after
// releasing it.
std::mutex gDataMutex;
fs::path gDataOverride;

// The prefix must be given in lower case, since only the text is lowered. The cast matters because
// tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A folder that holds the game's data has at least one of these.
bool LooksLikeDataFolder(const fs::path& folder) {
  // With an error code, a missing or unreadable folder counts as "no" instead of throwing.
  std::error_code ec;
  for (const char* part : {"content", "localization", "puzzles"})
    if (fs::is_directory(folder / part, ec)) return true;
  return false;
}

// The outcome of one search: at most one of found and explicitError is set. When neither is,
// looked lists every candidate that was tried.
struct Search {
  std::optional<fs::path> found;
  std::vector<std::string> looked;
  std::string explicitError;  // a folder given by the option or the variable that is not there
};

Search SearchDataPath() {
  Search s;
  std::error_code ec;
  fs::path chosen;
  std::string source;
  {
    std::lock_guard lock(gDataMutex);
    chosen = gDataOverride;
  }
  if (!chosen.empty()) {
    source = "the --data-dir option";
  } else if (const char* env = std::getenv("RUNEBOARD_DATA_DIR"); env && *env) {
    chosen = env;
    source = "RUNEBOARD_DATA_DIR";
  }
  if (!chosen.empty()) {
    // A folder that was given explicitly only has to exist. If it does not, the search ends here,
    // so a mistyped path is reported and not hidden by falling back to another data folder.
    if (fs::is_directory(chosen, ec)) {
      s.found = fs::absolute(chosen, ec);
    } else {
      s.explicitError = fmt::format("the data folder {} given by {} does not exist", chosen.string(), source);
    }
    return s;
  }
  std::vector<fs::path> candidates;
  // An unknown executable folder is skipped, because joining "data" to an empty path would search
  // the current directory. For /opt/g/bin/game the candidates are /opt/g/bin/data and
  // /opt/g/share/runeboard/data.
  if (fs::path exe = Application::ExecutableDir(); !exe.empty()) {
    candidates.push_back(exe / "data");
    candidates.push_back(exe / ".." / "share" / "runeboard" / "data");
  }
#ifdef RUNEBOARD_SOURCE_DATA_DIR
  candidates.emplace_back(RUNEBOARD_SOURCE_DATA_DIR);
#endif
  for (const fs::path& c : candidates) {
    s.looked.push_back(c.lexically_normal().string());
    if (LooksLikeDataFolder(c)) {
      s.found = fs::weakly_canonical(c, ec);
      // On an error weakly_canonical returns an empty path, so the path is tidied by its text
      // alone.
      if (ec) s.found = c.lexically_normal();
      return s;
    }
  }
  return s;
}

}  // namespace

std::string Application::Version() {
#ifdef RUNEBOARD_APP_VERSION
  return RUNEBOARD_APP_VERSION;
#else
  return "0.0.0";
#endif
}

void Application::Quit() {
  // The flag is set before the event is raised, so handlers already see QuitRequested() as true
  // and a handler's CancelQuit() sticks. Repeated calls log once but raise Quitting again.
  bool already = gQuitRequested.exchange(true);
  if (!already) Log::Info("Quit requested");
  Quitting.Raise();
}

bool Application::QuitRequested() { return gQuitRequested.load(); }
void Application::CancelQuit() { gQuitRequested = false; }

bool Application::IsOpenableAddress(std::string_view address) {
  if (address.size() > 4096) return false;
  std::size_t schemeEnd;
  if (StartsWithNoCase(address, "https://")) {
    schemeEnd = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    schemeEnd = 7;
  } else {
    return false;
  }
  // The whole address is checked, not just the host. Bytes from 0x80 up pass.
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters
  }
  std::string_view rest = address.substr(schemeEnd);
  std::size_t hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  return !authority.empty() && authority[0] != ':';
}

bool Application::OpenURL(std::string_view address) {
  if (!IsOpenableAddress(address)) {
    Log::Warning("Refused to open \"{}\": only http and https addresses are opened", address);
    return false;
  }
  const char* opener = std::getenv("RUNEBOARD_URL_OPENER");
  if (!opener || !*opener) opener = "xdg-open";
  // Copies are needed because a string_view need not end in a null character and argv takes
  // pointers to writable characters.
  std::string url(address);
  std::string program(opener);
  char* argv[] = {program.data(), url.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp looks the program up in PATH and returns the error number itself, so the messages
  // below use rc and not errno.
  int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("Could not open {}: {} failed to start ({}){}", url, opener, std::strerror(rc),
               rc == ENOENT ? "; install xdg-utils or set RUNEBOARD_URL_OPENER" : "");
    return false;
  }
  // Reap the handler when it ends so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error ends the thread.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  Log::Info("Opened {}", url);
  return true;
}

std::optional<fs::path> Application::FindDataPath() { return SearchDataPath().found; }

fs::path Application::DataPath() {
  Search s = SearchDataPath();
  if (s.found) return *s.found;
  if (!s.explicitError.empty()) throw FileReadError("Cannot find the game's data: " + s.explicitError);
  std::string looked;
  for (const auto& l : s.looked) looked += (looked.empty() ? "" : ", ") + l;
  throw FileReadError(fmt::format(
      "Cannot find the game's data folder (looked in: {}); pass --data-dir or set RUNEBOARD_DATA_DIR", looked));
}

void Application::SetDataPath(const fs::path& folder) {
  std::lock_guard lock(gDataMutex);
  gDataOverride = folder;
}

std::string Application::ReadAllText(const fs::path& file) {
  std::error_code ec;
  // Checked first because opening a folder as a stream can succeed and only fail on reading, with
  // a less helpful reason.
  if (fs::is_directory(file, ec)) throw FileReadError(fmt::format("Cannot read {}: it is a folder", file.string()));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileReadError(fmt::format("Cannot read {}: {}", file.string(), std::strerror(errno)));
  // If the size cannot be told, the check is passed over and the loop below enforces the limit. A
  // file of exactly 16 MiB is accepted.
  if (std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes)
    throw FileReadError(fmt::format("Cannot read {}: it is {} MiB, and a file of the game has at most {} MiB",
                                    file.string(), size >> 20, kMaxFileBytes >> 20));
  // The size may grow while reading (or lie, for a pipe): stop at the limit all the same.
  std::string text;
  char buffer[1 << 16];
  // The last, short block makes read() fail yet still delivers bytes, so gcount() must be tested
  // too. A file of 70000 bytes arrives as 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes)
      throw FileReadError(fmt::format("Cannot read {}: it is larger than {} MiB, the most a file of the game has",
                                      file.string(), kMaxFileBytes >> 20));
  }
  // The loop ends both at the end of the file and on a device error; only bad() tells them apart.
  if (in.bad()) throw FileReadError(fmt::format("Cannot read {}: read error", file.string()));
  return text;
}

std::vector<std::string> Application::ReadAllLines(const fs::path& file) {
  std::string text = ReadAllText(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without an ending runs to the end of the text; start then lands past the end and
    // stops the loop. "a\r\n\nb" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

fs::path Application::ExecutableDir() {
  std::error_code ec;
  // This link names the real program file, whatever the current directory or the way the game was
  // started.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace rb

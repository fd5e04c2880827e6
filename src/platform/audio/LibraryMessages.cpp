/*
 * Diverts the process's stderr into a temporary file and later returns what was written as lines
 * for the debug log. A token links each start to its saved descriptor and file in a locked table.
 * Overlapping takings must end in reverse order, since each restores the stderr it found.
 */
#include "platform/audio/LibraryMessages.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace rb::detail {
namespace {

struct Taking {
  int savedFd = -1;
  std::FILE* file = nullptr;
};
std::mutex gMu;
std::unordered_map<int, Taking> gTaking;
int gNext = 0;

}  // namespace

int BeginTakingStderr() {
  std::FILE* file = std::tmpfile();
  if (!file) return -1;
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  if (saved < 0 || dup2(fileno(file), STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    std::fclose(file);
    return -1;
  }
  std::lock_guard lock(gMu);
  gTaking[++gNext] = {saved, file};
  return gNext;
}

std::vector<std::string> EndTakingStderr(int token) {
  std::vector<std::string> lines;
  Taking taking;
  {
    std::lock_guard lock(gMu);
    auto it = gTaking.find(token);
    // Tokens start at 1, so the failure value -1 ends here with no lines.
    if (it == gTaking.end()) return lines;
    taking = it->second;
    gTaking.erase(it);
  }
  // Pushes buffered text into the file before stderr points back to its old target.
  std::fflush(stderr);
  dup2(taking.savedFd, STDERR_FILENO);
  close(taking.savedFd);
  // The duplicated descriptor shares its offset with the file, which therefore stands after the
  // captured text.
  std::rewind(taking.file);
  std::string line;
  for (int c; (c = std::fgetc(taking.file)) != EOF;) {
    if (c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::fclose(taking.file);
  return lines;
}

void LogLibraryLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Log::Debug("sound library: {}", line);
}

}  // namespace rb::detail

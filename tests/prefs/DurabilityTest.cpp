// A store killed with SIGKILL in the middle of a loop of writes keeps every write that had
// returned before the kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

// The child writes three values per round and then reports the round number. It never stops
// by itself.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int reportFd) {
  auto store = PreferenceStore::Open(file);
  for (int i = 0;; ++i) {
    store->SetInt("round" + std::to_string(i), i);
    store->SetString("name" + std::to_string(i), std::string(static_cast<std::size_t>(i % 97), 'n'));
    store->SetInt("last", i);
    if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

TEST(PreferenceStoreDurability, EveryWriteCommittedBeforeASigkillIsThere) {
  const auto file = testing::MakeScratchDir("sigkill") / "preferences.sqlite3";
  for (int killAfter : {1, 700, 2500}) {
    SCOPED_TRACE("killed after round " + std::to_string(killAfter));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    int reported = -1, value = 0;
    while (reported < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
      reported = value;
    kill(child, SIGKILL);  // lands somewhere inside the next writes
    // Rounds reported between our decision and the kill were committed too.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) reported = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer must die by the kill";
    ASSERT_GE(reported, killAfter);

    auto store = PreferenceStore::Open(file);
    EXPECT_FALSE(store->SetAsideFile().has_value()) << "a killed writer leaves no damage";
    int missing = 0;
    for (int i = 0; i <= reported; ++i) {
      if (store->GetInt("round" + std::to_string(i), -1) != i) ++missing;
      if (store->GetString("name" + std::to_string(i), "?") != std::string(static_cast<std::size_t>(i % 97), 'n'))
        ++missing;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_GE(store->GetInt("last", -1), reported);
    store->DeleteAll();
  }
}

}  // namespace
}  // namespace rb

// Application: opening addresses without a shell, the data folder search, reading files, quitting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the scope.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The name is kept as a pointer, so it has to
  // outlive the object; the string literals used here do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, because the memory getenv points to may change with
    // the setenv that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  // A variable that was not set before is removed again rather than left empty, since the two can
  // mean different things to the code that reads it.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The opener runs as a process of its own, so its record turns up some time after OpenURL returns.
// This looks every 10 ms for at most 5 s; if the file never comes, reading it throws and the test
// fails.
std::vector<std::string> WaitForLines(const fs::path& file) {
  for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Application::ReadAllLines(file);
}

// A stand-in for xdg-open that writes down the arguments it was given.
struct RecordingOpener {
  // The three paths are initialised in this order, and script and record are built from dir.
  fs::path dir = testing::MakeScratchDir("opener");
  fs::path script = dir / "opener.sh";
  fs::path record = dir / "record.txt";
  RecordingOpener() {
    // The script writes the number of its arguments and then one argument a line. It writes to a
    // temporary name and renames it, so once the record exists it is complete and WaitForLines
    // needs no further check.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" << record.string()
                          << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
};

TEST(ApplicationOpenURL, HandsWebAddressesOverAsOneUntouchedArgument) {
  RecordingOpener opener;
  ScopedEnv env("RUNEBOARD_URL_OPENER", opener.script.c_str());
  // A file that would appear only if a shell worked through the third address. That address uses
  // ${IFS} where a command needs a space, because an address with a space is refused before it
  // gets this far.
  const fs::path trap = opener.dir / "pwned";
  const std::string addresses[] = {
      "https://lichess.org/training",
      "HTTP://Example.org:8080/path?q=1#top",
      "https://example.org/;touch${IFS}" + trap.string() + ";$(touch${IFS}" + trap.string() + ")`id`'\"|&",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    // Without this the record of the address before would end the wait at once, and the old lines
    // would be compared.
    fs::remove(opener.record);
    ASSERT_TRUE(Application::OpenURL(address));
    auto lines = WaitForLines(opener.record);
    // One line for the count and one for the address. It is an ASSERT because the lines are
    // indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1") << "exactly one argument";
    EXPECT_EQ(lines[1], address);
  }
  EXPECT_FALSE(fs::exists(trap)) << "nothing in the address was run";
}

TEST(ApplicationOpenURL, RefusesEverythingButHttpAndHttps) {
  RecordingOpener opener;
  ScopedEnv env("RUNEBOARD_URL_OPENER", opener.script.c_str());
  // Besides other schemes, the list covers addresses without a host, with a space, tab or line
  // break inside, and with something in front of the scheme.
  const char* refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/",
      "example.org",
      "http://",
      "https:///path-without-host",
      "https://:8080/",
      "https://exa mple.org/",
      "https://example.org/\nrm -rf ~",
      "https://example.org/\t",
      " https://example.org/",
      "-https://example.org/",
      "xdg-open://example.org",
  };
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    // A new capture for each address, so the count of one is for this address alone.
    ScopedLogCapture capture;
    EXPECT_FALSE(Application::OpenURL(address));
    EXPECT_EQ(capture.Count("Refused to open", LogLevel::Warning), 1);
  }
  // The handler would start in the background, so one started by mistake gets a moment to write
  // its record before the check that there is none.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(opener.record)) << "the handler was never started";
  // The scheme and host characters are fine here; at 5008 characters the address is refused for
  // its length.
  EXPECT_FALSE(Application::IsOpenableAddress(std::string(5000, 'a').insert(0, "https://")));
}

TEST(ApplicationOpenURL, AMissingHandlerIsReportedNotFatal) {
  ScopedEnv env("RUNEBOARD_URL_OPENER", "/nonexistent/opener");
  ScopedLogCapture capture;
  EXPECT_FALSE(Application::OpenURL("https://example.org/"));
  EXPECT_EQ(capture.Count("RUNEBOARD_URL_OPENER", LogLevel::Error), 1);
}

TEST(ApplicationDataPath, FollowsTheOptionThenTheVariableThenTheSourceTree) {
  // The canonical form has no links or dot parts left, so it can be compared as a path with what
  // DataPath finds.
  const fs::path repoData = fs::canonical(testing::DataDir());
  fs::path mine = testing::MakeScratchDir("data");
  {
    ScopedEnv env("RUNEBOARD_DATA_DIR", mine.c_str());
    EXPECT_EQ(Application::DataPath(), mine);
    Application::SetDataPath(repoData);
    EXPECT_EQ(Application::DataPath(), repoData) << "the option wins over the variable";
    // An empty path takes the option back. It would otherwise win in the blocks below as well, and
    // the variable would not be tested.
    Application::SetDataPath({});
  }
  {
    // The variable is removed in case the shell that runs the tests has set it.
    ScopedEnv env("RUNEBOARD_DATA_DIR", nullptr);
    EXPECT_EQ(Application::DataPath(), repoData) << "run from the build: the source tree's data";
  }
  {
    ScopedEnv env("RUNEBOARD_DATA_DIR", (mine / "missing").c_str());
    // FindDataPath reports the missing folder as an empty result, while DataPath throws for it,
    // naming the folder and the variable it came from.
    EXPECT_FALSE(Application::FindDataPath().has_value());
    try {
      Application::DataPath();
      FAIL() << "a folder that is not there must not be replaced by another";
    } catch (const FileReadError& e) {
      EXPECT_NE(std::string(e.what()).find((mine / "missing").string()), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("RUNEBOARD_DATA_DIR"), std::string::npos);
    }
  }
}

TEST(ApplicationFiles, ReadsTextAndLinesAndNamesAFileItCannotRead) {
  fs::path dir = testing::MakeScratchDir("files");
  struct Case {
    const char* text;
    // A line break at the end closes the last line and does not start another, so "one\ntwo\n" is
    // two lines, yet "\n" alone is one empty line.
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Binary mode keeps "\r\n" as it stands. ReadAllText must give it back unchanged, while
    // ReadAllLines drops the "\r".
    std::ofstream(dir / "f.txt", std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(Application::ReadAllText(dir / "f.txt"), c.text);
    EXPECT_EQ(Application::ReadAllLines(dir / "f.txt"), c.lines);
  }
  // The second path is the folder itself: it exists, but reading it as a file has to fail with the
  // same error.
  for (const fs::path& bad : {dir / "absent.csv", dir}) {
    try {
      Application::ReadAllText(bad);
      FAIL() << bad;
    } catch (const FileReadError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos);
    }
  }
}

TEST(Application, QuitIsAnnouncedAndRemembered) {
  // The quit request belongs to the whole process, so it is cleared before the test and again
  // after it.
  Application::CancelQuit();
  int heard = 0;
  // The address of heard is the key that RemoveAll uses below. The callback refers to a local
  // variable, so it must be removed before the test returns.
  Application::Quitting.Add(&heard, [&heard] { ++heard; });
  EXPECT_FALSE(Application::QuitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_EQ(heard, 1);
  Application::Quitting.RemoveAll(&heard);
  Application::CancelQuit();
  EXPECT_FALSE(Application::Version().empty());
}

}  // namespace
}  // namespace rb

// The preference store: values and types across reopening, damaged files, the process-wide store.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "support/TestSupport.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so the comparisons below see the exact bytes. A file that cannot
// be opened gives an empty string, so a match with an expected text that is not empty also proves
// that the file is there.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content and creates the file if it is missing, but not the folder above it. A
// failed write raises nothing here; it shows only in the checks that follow.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST(PreferenceStore, ValuesOfEveryTypeSurviveReopening) {
  fs::path file = testing::MakeScratchDir("prefs") / "nested" / "preferences.sqlite3";
  const std::string unicode = "Edelgart \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x99\x9E";
  // The length is given because the constructor from a plain C string would stop at the NUL and
  // keep only "a".
  const std::string withNul("a\0b", 3);
  {
    // The store lives in its own block so that it is closed before the file is opened again. The
    // reads further down therefore come from the disk and not from this object's memory. The
    // "nested" folder does not exist yet, so Open has to create it.
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("Difficulty", 40);
    store->SetInt("Lowest", INT_MIN);
    store->SetInt("Highest", INT_MAX);
    store->SetFloat("MusicVolume", 0.3f);
    // This is the smallest normal float. Storing it with too few digits, or rounding it to zero,
    // would show up in the exact comparison after reopening.
    store->SetFloat("Tiny", 1.17549435e-38f);
    store->SetString("LastName_P1", unicode);
    store->SetString("Empty", "");
    store->SetString("Binary", withNul);
    store->SetInt("01_01_01", -1);
  }
  auto store = PreferenceStore::Open(file);
  EXPECT_EQ(store->GetInt("Difficulty", 0), 40);
  EXPECT_EQ(store->GetInt("Lowest", 0), INT_MIN);
  EXPECT_EQ(store->GetInt("Highest", 0), INT_MAX);
  EXPECT_EQ(store->GetFloat("MusicVolume", 0), 0.3f) << "a float comes back bit for bit";
  EXPECT_EQ(store->GetFloat("Tiny", 0), 1.17549435e-38f);
  EXPECT_EQ(store->GetString("LastName_P1", ""), unicode);
  EXPECT_TRUE(store->HasKey("Empty"));
  EXPECT_EQ(store->GetString("Empty", "fallback"), "") << "an empty stored text is a value, not a missing key";
  EXPECT_EQ(store->GetString("Binary", ""), withNul);
  // The default differs from the stored -1, so a lost key cannot pass as the saved value.
  EXPECT_EQ(store->GetInt("01_01_01", 7), -1);
  EXPECT_FALSE(store->SetAsideFile().has_value());
}

TEST(PreferenceStore, MissingKeysAndOtherTypesReadAsTheDefault) {
  auto store = PreferenceStore::Open(testing::MakeScratchDir("prefs") / "p.sqlite3");
  // The defaults are not 0 or empty, so the result can only be the caller's own default.
  EXPECT_EQ(store->GetInt("PlayerLevel", 50), 50);
  EXPECT_EQ(store->GetFloat("BoardAlpha", 0.5f), 0.5f);
  EXPECT_EQ(store->GetString("BoardOrientation", "JRPG"), "JRPG");
  EXPECT_FALSE(store->HasKey("PlayerLevel"));

  // A key holds one value together with its type, and reading it as another type converts nothing:
  // 2.5 comes back neither as 2 nor as "2.5" but as the default, 9 or "x".
  store->SetFloat("Mixed", 2.5f);
  EXPECT_EQ(store->GetInt("Mixed", 9), 9);
  EXPECT_EQ(store->GetString("Mixed", "x"), "x");
  EXPECT_EQ(store->GetFloat("Mixed", 0), 2.5f);
  store->SetString("Mixed", "now text");  // another type replaces the value
  EXPECT_EQ(store->GetFloat("Mixed", -1), -1);
  EXPECT_EQ(store->GetString("Mixed", ""), "now text");
}

TEST(PreferenceStore, DeletionsAndOverwritesAreSaved) {
  fs::path file = testing::MakeScratchDir("prefs") / "p.sqlite3";
  {
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < 10; ++i) store->SetInt("k" + std::to_string(i), i);
    store->SetInt("k3", 33);
    store->DeleteKey("k4");
    // Deleting a key that does not exist must be harmless and must not disturb the deletions and
    // writes before it.
    store->DeleteKey("never-there");
  }
  {
    auto store = PreferenceStore::Open(file);
    EXPECT_EQ(store->GetInt("k3", 0), 33);
    EXPECT_FALSE(store->HasKey("k4"));
    // Ten keys were written, k3 was overwritten in place and k4 was deleted, which leaves 9.
    EXPECT_EQ(store->Keys().size(), 9u);
    store->DeleteAll();
  }
  EXPECT_TRUE(PreferenceStore::Open(file)->Keys().empty());
}

TEST(PreferenceStore, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
  auto store = PreferenceStore::InMemory();
  store->SetFloat("MusicVolume", 0.7f);
  // Capturing starts after the valid write, so the count of 2 below stands for one warning per
  // refused value, NaN and infinity.
  ScopedLogCapture capture;
  store->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN());
  store->SetFloat("MusicVolume", std::numeric_limits<float>::infinity());
  EXPECT_EQ(store->GetFloat("MusicVolume", 0), 0.7f);
  EXPECT_EQ(capture.Count("MusicVolume", LogLevel::Warning), 2);
}

// Writes a real store, then damages it in the given way.
struct Damage {
  // Also becomes the test's name suffix, so names must stay distinct once everything but letters
  // and digits has turned into an underscore.
  const char* name;
  // Receives a path where no file exists yet and must leave one there. A plain function pointer is
  // enough because the lambdas in the table capture nothing.
  void (*apply)(const fs::path& file);
};

// The store is closed on return, so the caller can read and change the file's raw bytes without an
// open connection behind it.
void MakeStoreWith(const fs::path& file, int entries) {
  auto store = PreferenceStore::Open(file);
  for (int i = 0; i < entries; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
}

// Goes to SQLite directly, past PreferenceStore, to build databases the store itself would not
// write. sqlite3_open creates a missing file, so the statement runs on a new, empty database. It
// returns void because the ASSERT macros need that.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Each entry is opened by its own run of DamagedStore. The first three harm the bytes, while the
// last two are sound SQLite databases that the store must still refuse for their content. The
// length 19 in "truncated header" counts the embedded NULs and the literal's closing one, which a
// plain C string would lose.
const Damage kDamages[] = {
    {"plain text", [](const fs::path& f) { WriteBytes(f, "this is not a database\n"); }},
    {"truncated header", [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0\x10\0", 19)); }},
    {"overwritten pages",
     [](const fs::path& f) {
       MakeStoreWith(f, 400);
       std::string bytes = ReadBytes(f);
       // 400 values of 200 characters come to 80000 bytes, well above the 12288 asked for here.
       // The check makes sure the loop below has pages to damage.
       ASSERT_GT(bytes.size(), 3 * 4096u);
       // The first 4196 bytes stay as they are, including SQLite's 100-byte header, so the file
       // still looks like a database and the damage has to be found deeper inside. After that
       // every seventh byte is overwritten.
       for (std::size_t i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(f, bytes);
     }},
    {"a foreign table of the same name",
     [](const fs::path& f) { RunSql(f, "CREATE TABLE preferences (name TEXT, score REAL)"); }},
    {"a newer format", [](const fs::path& f) { RunSql(f, "PRAGMA user_version=7"); }},
};

class DamagedStore : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsSetAsideUntouchedReportedAndReplacedByAFreshStore) {
  fs::path dir = testing::MakeScratchDir("damaged");
  fs::path file = dir / "preferences.sqlite3";
  GetParam().apply(file);
  // Taken before Open, because opening moves the file away from this path.
  const std::string before = ReadBytes(file);

  ScopedLogCapture capture;
  auto store = PreferenceStore::Open(file);
  ASSERT_TRUE(store->SetAsideFile().has_value());
  const fs::path aside = *store->SetAsideFile();
  EXPECT_NE(aside, file);
  EXPECT_EQ(aside.parent_path(), dir);
  EXPECT_NE(aside.filename().string().find("preferences.sqlite3.damaged-"), std::string::npos);
  EXPECT_TRUE(ReadBytes(aside) == before) << "the damaged file is kept byte for byte";
  EXPECT_EQ(capture.Count(aside.string(), LogLevel::Error), 1) << "one line names where the file went";

  EXPECT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->Keys().empty());
  store->SetInt("FirstStart", 1);
  // Closes the store first, so the value read next must come from the fresh file.
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("FirstStart", 0), 1) << "the fresh store saves";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, ::testing::ValuesIn(kDamages),
                         [](const auto& param) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "truncated header" becomes "truncated_header".
                           std::string n = param.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(PreferenceStore, ASecondDamageIsSetAsideUnderANewName) {
  fs::path dir = testing::MakeScratchDir("damaged");
  fs::path file = dir / "preferences.sqlite3";
  WriteBytes(file, "first damage");
  // The temporary store is gone at the end of this statement, so the next write does not hit a
  // file that is still open. The path is copied out before that.
  auto first = PreferenceStore::Open(file)->SetAsideFile();
  WriteBytes(file, "second damage");  // the fresh file got damaged again within the same second
  auto second = PreferenceStore::Open(file)->SetAsideFile();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(ReadBytes(*first), "first damage");
  EXPECT_EQ(ReadBytes(*second), "second damage");
}

TEST(PreferenceStore, AFileThatCannotBeCreatedGivesASessionOnlyStore) {
  fs::path dir = testing::MakeScratchDir("blocked");
  // An ordinary file stands where the parent folder should be. Creating the folder then fails for
  // every user, even root, which file permissions alone would not achieve.
  WriteBytes(dir / "not-a-folder", "x");
  ScopedLogCapture capture;
  auto store = PreferenceStore::Open(dir / "not-a-folder" / "preferences.sqlite3");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(capture.Count("this session only", LogLevel::Error), 1);
  store->SetInt("Difficulty", 5);
  EXPECT_EQ(store->GetInt("Difficulty", 0), 5) << "the game goes on with the value in memory";
  EXPECT_EQ(ReadBytes(dir / "not-a-folder"), "x");
}

TEST(PreferenceStore, AFolderInItsPlaceIsLeftAloneAndTheSessionGoesOn) {
  fs::path dir = testing::MakeScratchDir("folder");
  fs::create_directories(dir / "preferences.sqlite3" / "inside");
  ScopedLogCapture capture;
  auto store = PreferenceStore::Open(dir / "preferences.sqlite3");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_FALSE(store->SetAsideFile().has_value());
  EXPECT_TRUE(fs::exists(dir / "preferences.sqlite3" / "inside")) << "a folder is never renamed";
  EXPECT_EQ(capture.Count("this session only", LogLevel::Error), 1);
  store->SetInt("Difficulty", 5);
  EXPECT_EQ(store->GetInt("Difficulty", 0), 5);
}

// The user folder deleted while the game runs: the next write makes the file again with every
// value of the session; when even that cannot be, the game is told. (Before, SQLite went on
// writing to the deleted file and the whole progress was gone at the next start.)
TEST(PreferenceStore, AFileRemovedWhileInUseIsMadeAgainOrTheFailureIsTold) {
  struct Case {
    const char* name;
    bool folderBecomesAFile;  // the folder cannot be made again
  };
  for (const Case& c : {Case{"folder deleted", false}, Case{"folder replaced by a file", true}}) {
    SCOPED_TRACE(c.name);
    fs::path dir = testing::MakeScratchDir("vanishing") / "user";
    fs::path file = dir / "preferences.sqlite3";
    {
      auto store = PreferenceStore::Open(file);
      store->SetInt("CollectedUnlockPoints", 7);
      store->SetString("LastName_P1", "Ada");
      fs::remove_all(dir);
      // With a file under the folder's own name, neither the folder nor the store inside it can be
      // made again.
      if (c.folderBecomesAFile) WriteBytes(dir, "x");
      ScopedLogCapture capture;
      // The first write after the removal has to notice the loss. The second one must add no
      // further message, which is why the count below is 1 for two writes.
      store->SetInt("01_02_03", 1);
      store->SetFloat("MusicVolume", 0.4f);
      EXPECT_EQ(store->GetInt("CollectedUnlockPoints", 0), 7) << "the session keeps every value";
      EXPECT_EQ(store->GetInt("01_02_03", -1), 1);
      EXPECT_EQ(store->HasFailedWrites(), c.folderBecomesAFile);
      EXPECT_EQ(capture.Count(c.folderBecomesAFile ? "could not be saved" : "made again"), 1);
    }
    // In this case nothing was saved on disk, so there is no store to reopen.
    if (c.folderBecomesAFile) continue;
    auto reopened = PreferenceStore::Open(file);
    EXPECT_EQ(reopened->GetInt("CollectedUnlockPoints", 0), 7);
    EXPECT_EQ(reopened->GetString("LastName_P1"), "Ada");
    EXPECT_EQ(reopened->GetInt("01_02_03", -1), 1);
    EXPECT_FLOAT_EQ(reopened->GetFloat("MusicVolume", 0), 0.4f);
    EXPECT_FALSE(reopened->HasFailedWrites());
  }
}

// Root may write anything, so the store is opened by a child that has given up root.
TEST(PreferenceStore, AReadOnlyStoreIsReadAndNeverRenamedOrReset) {
  fs::path dir = testing::MakeScratchDir("readonly");
  fs::path file = dir / "preferences.sqlite3";
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("Difficulty", 40);
    store->SetString("NameP1", "Ada");
  }
  const std::string before = ReadBytes(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder loses its write permission too, since renaming the store or creating a file beside
  // it needs write access to the folder, not to the file. The execute bits stay because the child
  // must still reach the file.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Exit code 3
    // shares no bit with the flags below.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    ScopedLogCapture capture;
    auto store = PreferenceStore::Open(file);
    // Each failed check sets its own bit, so one exit code can report several: 20 means 4 and 16.
    // All four add up to 60, which fits into the 8 bits of an exit status.
    int bad = 0;
    if (!store->IsReadOnly() || store->IsPersistent() || store->SetAsideFile()) bad |= 4;
    if (store->GetInt("Difficulty", 0) != 40 || store->GetString("NameP1") != "Ada") bad |= 8;
    store->SetInt("Difficulty", 70);
    if (store->GetInt("Difficulty", 0) != 70) bad |= 16;
    if (capture.Count("read-only") != 1) bad |= 32;
    // Leaves without running destructors or exit handlers, so the forked copy does not carry on
    // with the test run.
    _exit(bad);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Write access comes back before the first ASSERT can end the test, so the scratch folder can be
  // removed later.
  fs::permissions(dir, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: not read-only or set aside, 8: values lost, 16: no session value, "
                                        "32: not one log line";
  EXPECT_EQ(ReadBytes(file), before) << "the store is not changed";
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

TEST(Preferences, FollowsTheChosenFileAndTheEnvironment) {
  fs::path dir = testing::MakeScratchDir("facade");
  ScopedPreferenceStore keepOthersAside(nullptr);

  setenv("RUNEBOARD_PREFS_FILE", (dir / "from-env.sqlite3").c_str(), 1);
  EXPECT_EQ(Preferences::DefaultFile(), dir / "from-env.sqlite3");
  Preferences::SetInt("CurrentSeason", 2);
  // Closes the shared store before the same file is opened directly to check what was saved.
  Preferences::Close();
  unsetenv("RUNEBOARD_PREFS_FILE");
  EXPECT_EQ(PreferenceStore::Open(dir / "from-env.sqlite3")->GetInt("CurrentSeason", 0), 2);

  Preferences::UseFile(dir / "chosen.sqlite3");
  constexpr IntPreference season{"CurrentSeason", 0};
  EXPECT_EQ(Preferences::Get(season), 0) << "a different file, a different store";
  Preferences::Set(season, 5);
  EXPECT_EQ(Preferences::Store().File(), dir / "chosen.sqlite3");
  // An empty path withdraws the choice. As the variable is unset by now, the default file name
  // applies again.
  Preferences::UseFile({});
  EXPECT_EQ(Preferences::DefaultFile().filename(), "preferences.sqlite3");
  EXPECT_EQ(PreferenceStore::Open(dir / "chosen.sqlite3")->GetInt("CurrentSeason", 0), 5);
  Preferences::Close();
}

TEST(Preferences, AScopedStoreIsolatesAndRestores) {
  ScopedPreferenceStore outer;
  Preferences::SetString("ChosenLanguage", "German");
  {
    ScopedPreferenceStore inner;
    EXPECT_EQ(Preferences::GetString("ChosenLanguage", "English"), "English");
    Preferences::SetString("ChosenLanguage", "French");
  }
  // The inner store took "French" with it, and the outer one is back with its own value.
  EXPECT_EQ(Preferences::GetString("ChosenLanguage", "English"), "German");
}

}  // namespace
}  // namespace rb

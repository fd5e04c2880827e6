/*
 * Keeps typed values in a map and mirrors each change into an SQLite table. Opening first tries
 * the file for writing; the reason for a failure then decides whether it is read without being
 * written, renamed and replaced, or left alone while the map works by itself. Getters read just
 * the map. Setters check that the file is still on disk, write the row and then update the map,
 * whether or not the row was saved. A null db_ marks a session whose changes stay in memory.
 * Getters and setters hold mutex_, and the private helpers they call rely on that.
 */
#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Stored in the "kind" column.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };
// Compared with the file's user_version: a new file reports 0 and passes, a file reporting 2 is
// refused. The SQL that creates the table writes the number as a literal, so the two must change
// together.
constexpr int kFormatVersion = 1;

// Why a file could not be used.
enum class OpenFailure {
  Damaged,      // not a store we can trust: move it aside, start afresh
  ReadOnly,     // a store we may read but not write: use its values for this session
  Unavailable,  // the file may be fine (locked by another program, disk full): leave it alone
};

// Decides what Open does next: rename the file, read it without writing, or leave it where it is.
OpenFailure Classify(int rc) {
  // The low byte of an extended result code is its primary code: SQLITE_READONLY_DIRECTORY is
  // 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. a table of the same name but another shape
      return OpenFailure::Damaged;
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return OpenFailure::ReadOnly;
    // Busy, full, I/O and out-of-memory errors land here. They may pass, so they must not cause a
    // rename.
    default:
      return OpenFailure::Unavailable;
  }
}

// A file we may not write (or whose folder takes no -wal file): judged before SQLite touches it.
bool CannotWrite(const fs::path& file) {
  std::error_code ec;
  // A missing file is not write-protected; answering false lets SQLite create it.
  if (!fs::exists(file, ec)) return false;
  // A bare name such as "prefs.db" has an empty parent, and access() on an empty path fails, which
  // would make the file look write-protected.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return ::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}

// "file:" URI of a path for SQLite, with the characters a URI gives meaning escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
  std::string out = "file:";
  for (char c : fs::absolute(file).string()) {
    // '%' starts an escape, '?' the query and '#' the fragment. "/p/a#1.db" with the query
    // "mode=ro" becomes "file:/p/a%231.db?mode=ro".
    if (c == '%' || c == '?' || c == '#') {
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out + "?" + std::string(query);
}

// Local time to the second, such as 20240131-184502. Two calls within one second give the same
// text, which is why SetAside can add a number.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the file (and its WAL, which may hold committed data) out of the way without ever
// replacing an existing file. Returns the new name of the main file.
std::optional<fs::path> SetAside(const fs::path& file) {
  std::error_code ec;
  const std::string base = file.string() + ".damaged-" + Timestamp();
  fs::path target;
  // The first candidate has no number, the next ones end in -2, -3 and so on up to -999.
  for (int n = 1; n < 1000; ++n) {
    fs::path candidate = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // symlink_status does not follow links, so a dangling link also counts as a taken name;
    // rename() would replace it. The "-wal" name must be free too, because SQLite finds a WAL by
    // the name of its main file.
    if (!fs::exists(fs::symlink_status(candidate, ec)) &&
        !fs::exists(fs::symlink_status(candidate.string() + "-wal", ec))) {
      target = candidate;
      break;
    }
  }
  if (target.empty()) return std::nullopt;
  // The main file goes first: if it cannot be moved, its WAL stays beside it and the pair is still
  // complete.
  fs::rename(file, target, ec);
  if (ec) return std::nullopt;
  const fs::path wal = file.string() + "-wal";
  if (fs::exists(fs::symlink_status(wal, ec))) fs::rename(wal, target.string() + "-wal", ec);
  // The shared-memory index is rebuilt from the WAL; a stale one must not meet the new file.
  fs::remove(file.string() + "-shm", ec);
  return target;
}

}  // namespace

// The constructor is private, so std::make_unique cannot call it. db_ stays null, and Write() then
// returns without reporting a failure.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

// Returns a store in every case; callers learn from IsPersistent(), IsReadOnly() and
// SetAsideFile() how the opening went.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->file_ = file;
  std::error_code ec;
  // An error here is dropped because the opening that follows fails too and supplies the reason to
  // log.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  // On failure this has already closed its connection, so the file can be renamed or reopened
  // below.
  OpenResult first = store->TryOpenFile();
  if (first.ok) return store;

  const bool exists = fs::exists(fs::symlink_status(file, ec));
  if (exists && first.readOnly) {
    // On success the values are in the map and the connection is closed again, so IsPersistent()
    // is false while IsReadOnly() is true.
    if (store->TryReadOnly()) {
      store->readOnly_ = true;
      Log::Warning("The preference file {} is read-only: its settings are used, and changes are kept for this "
                   "session only",
                   file.string());
      return store;
    }
    Log::Error("The preference file {} is read-only and could not be read either ({}); it is left untouched and "
               "settings are kept for this session only",
               file.string(), first.reason);
  } else if (exists && first.damaged) {
    if (auto aside = SetAside(file)) {
      store->setAside_ = aside;
      Log::Error("The preference file {} could not be used ({}); it was moved to {} and a fresh one is used",
                 file.string(), first.reason, aside->string());
      // One more try, now that the name is free and SQLite can create the file. setAside_ stays
      // set even if this fails, since the old file has moved either way.
      OpenResult fresh = store->TryOpenFile();
      if (fresh.ok) return store;
      Log::Error("A fresh preference file {} could not be created either ({}); settings are kept for this session only",
                 file.string(), fresh.reason);
    } else {
      Log::Error("The preference file {} could not be used ({}) and could not be moved aside; it is left untouched "
                 "and settings are kept for this session only",
                 file.string(), first.reason);
    }
  } else {
    Log::Error("The preference file {} could not be opened ({}); settings are kept for this session only",
               file.string(), first.reason);
  }
  // Each path that did not return above ends here with no connection and no values. file_ keeps
  // the requested path, so File() still names it.
  store->CloseDb();
  store->values_.clear();
  return store;
}

PreferenceStore::~PreferenceStore() { CloseDb(); }

void PreferenceStore::CloseDb() {
  // Statements go before the connection: sqlite3_close() refuses to close while prepared
  // statements remain. The pointers are nulled so that this can be called again at any time.
  if (upsert_) sqlite3_finalize(upsert_);
  if (remove_) sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Leaves the store either fully open (connection, values and both write statements) or closed and
// empty. It clears values_ at the start, so a caller that needs them must move them out first.
PreferenceStore::OpenResult PreferenceStore::TryOpenFile() {
  CloseDb();
  values_.clear();
  auto fail = [&](OpenFailure kind, std::string message) {
    CloseDb();
    values_.clear();
    return OpenResult{false, kind == OpenFailure::Damaged, kind == OpenFailure::ReadOnly, std::move(message)};
  };
  auto sqlFail = [&](int rc, std::string_view step) {
    // The text is copied before fail() closes the connection that owns it. db_ is null if SQLite
    // could not even allocate a connection, and the general text for the code is used then.
    std::string message = fmt::format("{}: {}", step, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return fail(Classify(rc), message);
  };

  std::error_code ec;
  // A folder is somebody's folder, never a damaged store.
  if (fs::is_directory(file_, ec)) return fail(OpenFailure::Unavailable, "it is a folder, not a file");
  if (CannotWrite(file_)) return fail(OpenFailure::ReadOnly, "the file or its folder is write-protected");

  // NOMUTEX turns off SQLite's own lock on the connection, so calls on db_ must be serialized by
  // mutex_.
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return sqlFail(rc, "open");
  sqlite3_extended_result_codes(db_, 0);
  // A locked file is retried for up to a second. After that SQLite reports busy, which Classify()
  // counts as Unavailable, so a file in use is not renamed.
  sqlite3_busy_timeout(db_, 1000);  // another copy of the game may be writing right now
  // SQLite opens a write-protected file for reading without an error, so a successful open does
  // not prove that writing is possible.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(OpenFailure::ReadOnly, "the file is write-protected");

  // Everything is judged before the first write: a file we reject must stay as it was (even
  // switching to WAL rewrites its header). The first statement reads the header, so a file
  // that is no database fails here.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return sqlFail(rc, "checking the file");
  // quick_check gives one row "ok", or a row for each problem. The first row is enough to judge
  // the file and to give a reason.
  std::string verdict;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    if (verdict.empty() && text) verdict = reinterpret_cast<const char*>(text);
  }
  sqlite3_finalize(stmt);
  // The loop also ends on an error, such as a lock held too long. Such a check says nothing about
  // the content, so the result code is judged before the verdict.
  if (rc != SQLITE_DONE) return sqlFail(rc, "checking the file");
  if (verdict != "ok") return fail(OpenFailure::Damaged, "integrity check: " + verdict);

  rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr);
  int version = 0;
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
  // After a failed prepare stmt is null, and finalizing null does nothing; that is why the result
  // code can be checked afterwards.
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return sqlFail(rc, "reading the format version");
  if (version > kFormatVersion)
    return fail(OpenFailure::Damaged, fmt::format("written by a newer version of the game (format {})", version));

  // A file without the table, such as a new one, skips the shape check and gets its table further
  // down.
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'preferences'",
                          -1, &stmt, nullptr);
  bool hasTable = false;
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) hasTable = sqlite3_column_int(stmt, 0) > 0;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return sqlFail(rc, "reading the tables");
  if (hasTable) {
    // Preparing is enough to make SQLite look up the three columns, so the statement is never
    // stepped. A table without "kind" fails here; one with extra columns passes.
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM preferences LIMIT 0", -1, &stmt, nullptr);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(OpenFailure::Damaged, "its table has another shape than ours");
  }

  // Now it is ours: WAL, and a commit that survives the process being killed.
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (mode != "wal") Log::Warning("The preference file {} runs in {} mode instead of WAL", file_.string(), mode);
      // A row is the normal answer, so it is turned into the success code that the check below
      // expects.
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return sqlFail(rc, "switching to WAL");
  // This setting belongs to the connection and is not kept in the file, so each opening must
  // repeat it.
  rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlFail(rc, "setting up");

  // "value" has no declared type, so SQLite keeps each value in the form it was bound: integer,
  // real or text. LoadValues() compares that form with "kind".
  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS preferences ("
                    " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                    "PRAGMA user_version=1;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlFail(rc, "creating the table");

  rc = LoadValues();
  if (rc != SQLITE_OK) return sqlFail(rc, "reading the values");

  // Kind and value are replaced together, so a key that changes from int to string keeps no trace
  // of its old type. Both statements stay prepared until CloseDb().
  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                          -1, &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM preferences WHERE key = ?1", -1, &remove_, nullptr);
  if (rc != SQLITE_OK) return sqlFail(rc, "preparing writes");
  return OpenResult{true, false, false, {}};
}

// Fills values_ from the file and closes it again. With db_ null, later setters skip both the
// write and the check for a vanished file.
bool PreferenceStore::TryReadOnly() {
  // Read as it is; "immutable" also reads a store whose -shm file cannot be made, without
  // the last writes of its -wal file (a cleanly closed store has none).
  for (const char* query : {"mode=ro", "immutable=1"}) {
    // A failed first try can leave an open handle and some of the rows behind; the second must
    // start without them.
    CloseDb();
    values_.clear();
    const std::string uri = FileUri(file_, query);
    // Without SQLITE_OPEN_URI the name could be taken as a plain file name, query included.
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK &&
        LoadValues() == SQLITE_OK) {
      CloseDb();  // nothing is written to it
      return true;
    }
  }
  CloseDb();
  values_.clear();
  return false;
}

// Adds to values_ without clearing it and may stop half-way on an error; the callers clear the map
// before and after such a failure.
int PreferenceStore::LoadValues() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM preferences", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // A store that never had a value written has no table yet.
    bool noTable = std::string_view(sqlite3_errmsg(db_)).find("no such table") != std::string_view::npos;
    // A missing table is accepted only on a read-only connection. The writable path has just
    // created it, so there its absence is a real error.
    return noTable && sqlite3_db_readonly(db_, "main") == 1 ? SQLITE_OK : rc;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(stmt, 0);
    // The length comes from SQLite, not from a terminating zero, so keys with embedded zero
    // characters survive.
    std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    int kind = sqlite3_column_int(stmt, 1);
    int type = sqlite3_column_type(stmt, 2);
    // Kind and stored form must agree: an int row holding the text '5' is skipped, not converted.
    if (kind == kInt && type == SQLITE_INTEGER) {
      values_[key] = sqlite3_column_int(stmt, 2);
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      // A float row may hold a whole number stored as an integer; 1 then reads as 1.0.
      values_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
    } else if (kind == kString && type == SQLITE_TEXT) {
      const unsigned char* text = sqlite3_column_text(stmt, 2);
      values_[key] = std::string(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
    } else {
      // The row stays in the file, and a later write to the same key replaces it.
      ++skipped;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (skipped > 0) Log::Warning("The preference file {} has {} unreadable entries; they read as missing", file_.string(), skipped);
  return SQLITE_OK;
}

// Tells whether a connection is open, not whether the last write succeeded; HasFailedWrites()
// tells that.
bool PreferenceStore::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

bool PreferenceStore::HasFailedWrites() const {
  std::lock_guard lock(mutex_);
  return writeFailed_;
}

void PreferenceStore::ReportWriteFailure(std::string_view what) {
  // Only the first failure is logged; otherwise a full disk would add a line for each setting
  // changed.
  if (writeFailed_) return;
  writeFailed_ = true;
  Log::Error("Preferences could not be saved to {} ({}); changes are kept for this session", file_.string(), what);
}

// SQLite goes on writing to a file that was deleted while open, and everything written is gone
// when the game closes: the file is made again, with every value of this session in it.
void PreferenceStore::RemakeVanishedFile() {
  // Only "no such file" and "a part of the path is no folder" count as vanished. After another
  // error, such as a denied folder, the file may still be there. errno must be read before another
  // call can change it.
  if (!db_ || ::access(file_.c_str(), F_OK) == 0 || (errno != ENOENT && errno != ENOTDIR)) return;
  // TryOpenFile() clears values_, so this session's values are moved out first and put back on
  // both paths below.
  std::map<std::string, Value, std::less<>> kept = std::move(values_);
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  OpenResult again = TryOpenFile();
  if (!again.ok) {
    CloseDb();
    values_ = std::move(kept);
    // db_ stays null from here on, so later changes go to memory alone and this is not tried
    // again.
    ReportWriteFailure(fmt::format("the file was removed and cannot be made again: {}", again.reason));
    return;
  }
  // One transaction makes the copy all or nothing, and saves a commit for each value.
  bool saved = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  // After the first failed write the remaining ones are skipped; Write() has already reported the
  // reason.
  for (const auto& [key, value] : kept) saved = saved && Write(key, value);
  saved = saved && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!saved) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  values_ = std::move(kept);
  if (saved) Log::Warning("The preference file {} was removed while the game ran; it was made again with the settings of this session", file_.string());
}

bool PreferenceStore::Write(std::string_view key, const Value& value) {
  // A store in memory has nothing to write, so this is not reported as a failure.
  if (!db_) return false;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  // A string_view need not end in a zero, so its length is passed. SQLITE_TRANSIENT makes SQLite
  // take its own copy.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert_, 2, kFloat);
    // Each finite float fits a double exactly, so the cast back on loading gives the same float.
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_int(upsert_, 2, kString);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  // Commits by itself, unless RemakeVanishedFile() has a transaction open, which it then joins.
  int rc = sqlite3_step(upsert_);
  // The reset ends the statement so that it holds no lock between writes. It repeats the error of
  // a failed step, so the message read below is still the right one.
  sqlite3_reset(upsert_);
  if (rc != SQLITE_DONE) {
    ReportWriteFailure(sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the key holds another type, which leads to the default.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

// True for a value of either type: with "5" stored as a string, this is true while GetInt() gives
// its default.
bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

// A copy in the map's sorted order; later changes to the store do not affect it.
std::vector<std::string> PreferenceStore::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  RemakeVanishedFile();
  // The result is not needed: Write() has recorded a failure, and the map takes the value either
  // way.
  Write(key, value);
  values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // SQLite stores NaN as NULL, which would read as missing after the next start. The key keeps its
  // earlier value.
  if (!std::isfinite(value)) {
    Log::Warning("Preference \"{}\" was not changed: {} is not a number that can be stored", key, value);
    return;
  }
  std::lock_guard lock(mutex_);
  RemakeVanishedFile();
  Write(key, value);
  values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  RemakeVanishedFile();
  Value v = std::string(value);
  // Must come before the move below, which empties v.
  Write(key, v);
  values_.insert_or_assign(std::string(key), std::move(v));
}

void PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  RemakeVanishedFile();
  if (db_) {
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    // Deleting a key that has no row also ends in SQLITE_DONE, so it is no failure.
    if (rc != SQLITE_DONE) ReportWriteFailure(sqlite3_errmsg(db_));
  }
  // Erasing through an iterator avoids building a std::string; std::map accepts a string_view in
  // erase() only from C++23.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  RemakeVanishedFile();
  if (db_ && sqlite3_exec(db_, "DELETE FROM preferences", nullptr, nullptr, nullptr) != SQLITE_OK)
    ReportWriteFailure(sqlite3_errmsg(db_));
  values_.clear();
}

}  // namespace rb

// PreferenceStore: one file of the player's settings and progress (ints, floats and strings
// under text keys), kept in SQLite.
//
//   auto store = PreferenceStore::Open(dir / "preferences.sqlite3");
//   store->SetInt("Difficulty", 40);          // committed before it returns
//   int d = store->GetInt("Difficulty", 0);   // the default when the key is missing
//
// Durability: the file runs in WAL mode with synchronous=NORMAL and every write is its own
// transaction, so a write that has returned survives the game being killed at any moment
// (a power cut may lose the last few).
//
// Reads never fail: the store keeps a copy of every value in memory, loaded when it opens, and
// writes go to the file first and then to the copy. A file removed underneath (its folder
// deleted while the game runs) is made anew from that copy at the next write, so nothing is lost.
// If a write cannot reach the file (disk full), the value is still kept for this session, one
// error is logged and HasFailedWrites() tells the game.
//
// A read-only file (or one in a read-only folder) is used read-only: its values are read, changes
// stay in memory for this session, one line is logged, nothing is renamed. Only a file that
// really is damaged (no database, a corrupt one, a table of another shape, a newer format) is
// renamed to "<name>.damaged-<date>-<time>" (its -wal file likewise), the reason is logged, and a
// fresh file takes its place; a folder, a locked or an unreadable file is left alone. If no file
// can be used the store lives in memory for this session.
//
// Types: a key holds one type at a time. Reading it as another type gives the default, as if
// the key were missing; writing it with another type replaces it. Thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

class PreferenceStore {
 public:
  // Opens (or creates) the store in `file`, creating its folder. Never throws: damage and
  // failures are handled as described above.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
  // A store that lives only in memory (nothing is saved).
  static std::unique_ptr<PreferenceStore> InMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  std::vector<std::string> Keys() const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The file this store was asked to use (empty for an in-memory store).
  const std::filesystem::path& File() const { return file_; }
  // True when writes reach the file; false for an in-memory store or after falling back to one.
  bool IsPersistent() const;
  // The file's values were read but it is not written (write-protected).
  bool IsReadOnly() const { return readOnly_; }
  // A write or deletion did not reach the file since it was opened (the session's value is kept).
  bool HasFailedWrites() const;
  // Where a damaged or unreadable file was moved when this store was opened, if that happened.
  const std::optional<std::filesystem::path>& SetAsideFile() const { return setAside_; }

 private:
  using Value = std::variant<int, float, std::string>;
  PreferenceStore() = default;

  struct OpenResult {
    bool ok = false;
    bool damaged = false;   // not a store we can trust: set it aside (else: leave it alone)
    bool readOnly = false;  // readable, not writable
    std::string reason;
  };
  OpenResult TryOpenFile();
  bool TryReadOnly();
  int LoadValues();  // an SQLite result code
  void CloseDb();
  bool Write(std::string_view key, const Value& value);
  void ReportWriteFailure(std::string_view what);
  void RemakeVanishedFile();

  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
  std::filesystem::path file_;
  std::optional<std::filesystem::path> setAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  bool writeFailed_ = false;
  bool readOnly_ = false;
};

}  // namespace rb

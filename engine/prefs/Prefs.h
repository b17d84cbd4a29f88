#pragma once
// Preference store: a small SQLite database of per-key integers and texts, one
// database file in the game's per-user data folder (with SQLite's write-ahead
// log beside it while it is open). Every write is its own transaction and is on
// storage when the call returns.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store cannot be created, read or written.
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrefsStore {
 public:
  // Opens or creates the database file. A file that cannot serve as a store
  // (not a database, damaged, a header SQLite cannot work with) is moved aside
  // (to "<file>.corrupt-<UTC time>") with a line on the error log, and a fresh
  // store is created in its place holding every row of the damaged one that
  // could still be read. A log index that is no file, or log files left
  // read-only beside a store that may be written, are put right first.
  // Throws PrefsError when the file cannot be created, opened or written (a
  // store that may only be read, a full disk, a lock held elsewhere).
  static std::unique_ptr<PrefsStore> OpenFile(const std::filesystem::path& file);
  // A private store that lives as long as the object; for tests.
  static std::unique_ptr<PrefsStore> OpenInMemory();
  // The same, holding every row of `file` that can be read, changes still in its
  // write-ahead log included (none when there is no such file): for a store the
  // game may read but not write.
  static std::unique_ptr<PrefsStore> OpenInMemoryCopyOf(const std::filesystem::path& file);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A key holds either an integer or a text; setting one replaces the other.
  // Writes throw PrefsError when the store cannot be written.
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string_view value);
  // A value for one key.
  struct Change {
    std::string key;
    std::variant<std::int32_t, std::string> value;
  };
  // Writes every change in one transaction, in the order given: storage then
  // holds all of them or, when it refuses (PrefsError), none.
  void SetAll(const std::vector<Change>& changes);
  // The value, or nothing when the key is absent or holds the other type.
  std::optional<std::int32_t> FindInt(std::string_view key) const;
  std::optional<std::string> FindString(std::string_view key) const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;
  // Every key starting with `prefix` that holds an integer, with its value, in
  // key order (byte by byte), read in one query.
  using IntRows = std::vector<std::pair<std::string, std::int32_t>>;
  IntRows IntsWithPrefix(std::string_view prefix) const;
  void DeleteAll();

  // Empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

  // Runs after every write a file-backed store committed, with the store's
  // file, before the write returns. A platform whose files are not durable by
  // themselves (a browser keeps them in memory) copies the file to its durable
  // storage here. It runs on the writing thread, under the store's lock; it
  // should not throw. An empty hook turns it off.
  using CommitHook = std::function<void(const std::filesystem::path& file)>;
  static void SetCommitHook(CommitHook hook);

 private:
  PrefsStore(sqlite3* db, std::filesystem::path file);
  void Prepare();
  [[noreturn]] void Fail(std::string_view what, std::string_view key) const;
  [[noreturn]] void Fail(std::string_view what, std::string_view key, std::string_view why) const;
  void Write(sqlite3_stmt* statement, std::string_view key);
  void Bind(const Change& change);
  // After a write refused for want of room: copies the log into the database so
  // the log's room can be written over. True when it did.
  bool MakeRoom();
  void Committed();

  // The game uses the store from its main thread; the lock only keeps a stray
  // call from another thread (an SDK callback) from sharing a statement.
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

// The process-wide store the game uses. Opened lazily on first use as
// "prefs.sqlite" in DataDir::Get(), unless a test or the app chose another.
//
// The game plays on whatever happens to storage. When the store cannot be
// opened (the folder is unusable, the file is no file), it runs on a store in
// memory for the rest of the process. A write that cannot reach storage (a
// full disk) is kept in memory, read back from there, and tried again with
// every later write and on RetryUnsaved(): all kept writes in one transaction,
// a later value of a key in the place of the earlier. Either way the notice
// handler hears of it once, so the player can be told.
class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  // Values that belong together, in one transaction: storage holds all of them or
  // none (kept in memory together when it refuses them).
  static void SetAll(std::vector<PrefsStore::Change> changes);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteAll();
  // The integers under keys starting with `prefix` (see PrefsStore::IntsWithPrefix),
  // writes still kept in memory included.
  static PrefsStore::IntRows IntsWithPrefix(std::string_view prefix);
  // Goes up with every write and whenever another store takes over, so a caller
  // can keep what it read until this changes.
  static std::uint64_t WriteSerial();

  // Opens "prefs.sqlite" in the given data folder (created when missing).
  // Throws PrefsError; the lazy default store falls back to memory instead.
  static void Open(const std::filesystem::path& dataDir);
  static void OpenFile(const std::filesystem::path& file);
  // A fresh in-memory store for the rest of the process (or until Open).
  static void UseInMemoryForTests();
  // Tries the kept writes a last time, closes the store and forgets what is still
  // unsaved (with an error line); the next use opens the default one again.
  static void Close();
  static PrefsStore& Store();

  enum class Notice {
    NotSaving,    // the store could not be opened: nothing is kept after this run
    WriteFailed,  // a write could not be saved yet; it is kept and tried again
  };
  // Called on the thread that met the problem, once per problem (a failed write
  // again only after the unsaved writes have been saved). A notice raised before
  // a handler is set is handed to the next handler set.
  using NoticeHandler = std::function<void(Notice)>;
  static void SetNoticeHandler(NoticeHandler handler);
  // Writes kept in memory because storage refused them.
  static bool HasUnsavedWrites();
  // Tries the kept writes again; true when none is left.
  static bool RetryUnsaved();
  // True when the store lives in memory because the file could not be opened.
  static bool IsMemoryOnly();
};

// The game's per-user data folder: the preference store, analytics and crash
// files live here. SDL's per-user preference path for the game unless the app
// was given another (--data-dir).
class DataDir {
 public:
  static void Set(const std::filesystem::path& dir);
  // Creates the folder when missing; throws PrefsError when it cannot.
  static std::filesystem::path Get();
  // Forgets a folder set with Set().
  static void Reset();
  // The names SDL's per-user folder takes (the program's organisation and its
  // own name), used when no folder was set.
  static void SetProgramNames(std::string org, std::string app);
};

}  // namespace engine

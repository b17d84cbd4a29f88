#include "engine/prefs/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// The journal is the platform's (a write-ahead log where the file is durable
// by itself: one sync per commit instead of the rollback journal's several);
// every commit is synced.
const std::string& Schema() {
  static const std::string schema =
      std::string("PRAGMA journal_mode=") + platform::StoreJournalMode() +
      ";"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  return schema;
}

// The write-ahead log is copied into the database every few pages and cut back
// to a small size after that, so the store needs little room beside its data (a
// phone's storage is often nearly full). The log's file keeps that room and is
// written over in place, so a write still fits once the disk has filled up.
constexpr int kCheckpointPages = 8;
constexpr int kLogBytesKept = 64 * 1024;

std::string LogLimits() {
  return "PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) +
         ";PRAGMA journal_size_limit=" + std::to_string(kLogBytesKept) + ";";
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

struct Problem {
  int code;  // primary SQLite result code; SQLITE_OK when the check itself found damage
  std::string message;
};

std::optional<Problem> Run(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
  Problem problem{sqlite3_errcode(db) & 0xFF, message ? message : sqlite3_errmsg(db)};
  sqlite3_free(message);
  return problem;
}

// Whether the store can take a write: SQLite opens a file it may not write
// read-only without a word, and a log index it may not write refuses the
// first write. Takes the write lock and gives it back, changing nothing.
std::optional<Problem> CheckWritable(sqlite3* db) {
  if (sqlite3_db_readonly(db, "main") == 1) return Problem{SQLITE_READONLY, "the database was opened read-only"};
  if (std::optional<Problem> problem = Run(db, "BEGIN IMMEDIATE")) return problem;
  return Run(db, "ROLLBACK");
}

// Runs the schema, a consistency check and a write check.
std::optional<Problem> CheckDatabase(sqlite3* db) {
  if (std::optional<Problem> problem = Run(db, Schema().c_str())) return problem;
  if (std::optional<Problem> problem = Run(db, LogLimits().c_str())) return problem;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    return Problem{sqlite3_errcode(db) & 0xFF, sqlite3_errmsg(db)};
  }
  std::optional<Problem> problem;
  const int rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (result == nullptr || std::string_view(result) != "ok")
      problem = Problem{SQLITE_OK, result ? result : "damaged"};
  } else {
    problem = Problem{rc & 0xFF, sqlite3_errmsg(db)};
  }
  sqlite3_finalize(check);
  return problem ? problem : CheckWritable(db);
}

sqlite3* OpenRaw(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails. Its message has to be read before
    // the close, and the close is needed to free it.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw PrefsError("preference store " + Quoted(name) + " cannot be opened: " + message);
  }
  // Waits up to two seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  // Sixteen characters without colons, so the stamp can go into a file name.
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Moves a damaged store (and the log files beside it) out of the way.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt-" + UtcStamp();
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    throw PrefsError("preference store " + Quoted(file.string()) +
                     " is damaged and cannot be moved aside: " + ec.message());
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = file;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
    }
  }
  return aside;
}

// One key and its value read back from a damaged store.
struct SalvagedRow {
  std::string key;
  // An owned duplicate, independent of the statement it was read from, so rows outlive the
  // connection that Salvage closes.
  std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)> value{nullptr, &sqlite3_value_free};
};

// A read-only connection to an in-memory copy of a damaged store, so reading it
// leaves the file and its surroundings as they are. The copy's header is made to
// fit what is there: the format line, the page count of the bytes present, and
// no write-ahead log. Null when the file has no usable page size (no database).
sqlite3* OpenCopyForSalvage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kHeaderSize = 100;
  static constexpr char kFormat[] = "SQLite format 3";  // and its closing zero: 16 bytes
  if (bytes.size() < kHeaderSize) return nullptr;
  const auto byteAt = [&bytes](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
  };
  std::uint32_t pageSize = (byteAt(16) << 8) | byteAt(17);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return nullptr;
  bytes.resize((bytes.size() + pageSize - 1) / pageSize * pageSize, '\0');
  const auto pages = static_cast<std::uint32_t>(bytes.size() / pageSize);
  std::copy(std::begin(kFormat), std::end(kFormat), bytes.begin());
  bytes[18] = bytes[19] = 1;  // legacy journal: the copy needs no log files
  // Fields with one sound value, or a few, are put back when they hold another.
  bytes[21] = 64;
  bytes[22] = 32;
  bytes[23] = 32;
  if (byteAt(44) != 0 || byteAt(45) != 0 || byteAt(46) != 0 || byteAt(47) < 1 || byteAt(47) > 4) {
    bytes[44] = bytes[45] = bytes[46] = 0;
    bytes[47] = 4;  // the schema format SQLite writes
  }
  if (byteAt(56) != 0 || byteAt(57) != 0 || byteAt(58) != 0 || byteAt(59) < 1 || byteAt(59) > 3) {
    bytes[56] = bytes[57] = bytes[58] = 0;
    bytes[59] = 1;  // UTF-8
  }
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xFF);

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (image == nullptr) {
    sqlite3_close(db);
    return nullptr;
  }
  std::copy(bytes.begin(), bytes.end(), image);
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(db, "main", image, size, size,
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    sqlite3_close(db);  // the image was freed by the failed call
    return nullptr;
  }
  return db;
}

// Reads every row of a damaged store that can still be read. Rows are fetched
// one at a time in key order, first from the lowest key up and then from the
// highest down, so a damaged stretch costs only the rows inside it. Gives
// nothing for a file that is no database.
std::vector<SalvagedRow> Salvage(const std::filesystem::path& file) {
  std::vector<SalvagedRow> rows;
  sqlite3* db = OpenCopyForSalvage(file);
  if (db == nullptr) return rows;
  // A damaged store could send the walk round in circles; no store holds this many rows.
  constexpr std::size_t kMostRows = 100000;
  const auto walk = [&](const char* firstSql, const char* nextSql,
                        const std::function<bool(const std::string&)>& seen) {
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* next = nullptr;
    if (sqlite3_prepare_v2(db, firstSql, -1, &first, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, nextSql, -1, &next, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = first;
      while (rows.size() < kMostRows && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (text == nullptr) break;
        std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        if (seen(key)) break;
        SalvagedRow row;
        row.value.reset(sqlite3_value_dup(sqlite3_column_value(statement, 1)));
        if (!row.value) break;
        row.key = key;
        rows.push_back(std::move(row));
        sqlite3_reset(statement);
        statement = next;
        sqlite3_bind_text(next, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      }
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
  };
  walk("SELECT key, value FROM prefs ORDER BY key LIMIT 1",
       "SELECT key, value FROM prefs WHERE key > ?1 ORDER BY key LIMIT 1", [](const std::string&) { return false; });
  const std::size_t upward = rows.size();
  const std::string highestUp = upward > 0 ? rows.back().key : std::string();
  walk("SELECT key, value FROM prefs ORDER BY key DESC LIMIT 1",
       "SELECT key, value FROM prefs WHERE key < ?1 ORDER BY key DESC LIMIT 1",
       [&](const std::string& key) { return upward > 0 && key <= highestUp; });
  sqlite3_close(db);
  return rows;
}

// Every row of a store that can be read, through a read-only connection (which
// reads the write-ahead log too); nothing when it cannot be read that way.
std::optional<std::vector<SalvagedRow>> ReadAll(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  std::vector<SalvagedRow> rows;
  sqlite3_stmt* all = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    SalvagedRow row;
    row.value.reset(sqlite3_value_dup(sqlite3_column_value(all, 1)));
    if (text == nullptr || !row.value) break;
    row.key.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
    rows.push_back(std::move(row));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(all);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) return std::nullopt;
  return rows;
}

// Writes salvaged rows into the fresh store in one transaction; the count written.
std::size_t Restore(sqlite3* db, const std::vector<SalvagedRow>& rows) {
  // A row the store refuses is skipped and not counted. If the commit fails, the rollback leaves
  // the store without the rows and the count is 0.
  if (rows.empty()) return 0;
  sqlite3_stmt* insert = nullptr;
  std::size_t written = 0;
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &insert, nullptr) ==
      SQLITE_OK) {
    for (const SalvagedRow& row : rows) {
      // SQLITE_STATIC makes no copy; the rows stay alive and unchanged until the statement has
      // run.
      sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
      sqlite3_bind_value(insert, 2, row.value.get());
      if (sqlite3_step(insert) == SQLITE_DONE) ++written;
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
  }
  return written;
}

// One hook for the whole process, shared by the stores that have a file.
PrefsStore::CommitHook& Hook() {
  static PrefsStore::CommitHook hook;
  return hook;
}

std::unique_ptr<PrefsStore>& DefaultStore() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

std::optional<std::filesystem::path>& ChosenDataDir() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

// The program's organisation and own name, which SDL's per-user folder is named after.
std::pair<std::string, std::string>& ProgramNames() {
  static std::pair<std::string, std::string> names;
  return names;
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {
  Prepare();
}

PrefsStore::~PrefsStore() {
  // Statements go first: sqlite3_close refuses to close a connection that still has open ones.
  for (sqlite3_stmt* s : {set_, get_, has_, clear_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

namespace {

bool MayWrite(const std::filesystem::path& path) {
  return access(path.c_str(), W_OK) == 0;
}

// Whether a problem met opening the store is the file's own: then the file
// cannot serve as a store however often it is opened. Problems of the
// surroundings (no room, no permission, a lock, the log's place taken) are not.
bool IsDamage(const Problem& problem, const std::filesystem::path& file) {
  switch (problem.code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_AUTH: return false;
    case SQLITE_READONLY: {
      // A file we may write that SQLite still will not: its header names a
      // newer write format than it knows.
      if (!MayWrite(file)) return false;
      std::ifstream in(file, std::ios::binary);
      char header[20] = {};
      return in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2;
    }
    default: return true;  // not a database, damaged, a format SQLite does not know
  }
}

// Puts right what a run that could not write the store left beside it: a log
// index that is no file, or log files it may not write (SQLite makes them with
// the database's mode, so a read-only database leaves read-only ones). The log
// itself holds saved changes and only has its mode put right. True when
// anything changed.
bool RepairLogFiles(const std::filesystem::path& file) {
  if (!MayWrite(file)) return false;
  bool repaired = false;
  for (const char* suffix : {"-shm", "-wal"}) {
    std::filesystem::path side = file;
    side += suffix;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(side, ec);
    if (ec || !std::filesystem::exists(status)) continue;
    if (std::filesystem::is_regular_file(status)) {
      if (MayWrite(side)) continue;
      std::filesystem::permissions(side, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    } else if (std::string_view(suffix) == "-shm") {
      // The index is rebuilt from the log; what is in its place is kept aside.
      if (!std::filesystem::remove(side, ec)) {
        std::filesystem::path aside = side;
        aside += ".corrupt-" + UtcStamp();
        std::filesystem::rename(side, aside, ec);
      }
    } else {
      continue;
    }
    if (ec) {
      Log::Error("preference store: " + Quoted(side.string()) + " cannot be put right: " + ec.message());
    } else {
      Log::Info("preference store: put right " + Quoted(side.string()) + ", left over from an earlier run");
      repaired = true;
    }
  }
  return repaired;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = OpenRaw(file.string(), flags);
  std::optional<Problem> problem = CheckDatabase(db);
  if (problem && problem->code == SQLITE_READONLY && RepairLogFiles(file)) {
    sqlite3_close(db);
    db = OpenRaw(file.string(), flags);
    problem = CheckDatabase(db);
  }
  if (problem) {
    sqlite3_close(db);
    if (!IsDamage(*problem, file)) {
      throw PrefsError("preference store " + Quoted(file.string()) + " cannot be used: " + problem->message);
    }
    // What can still be read comes along into the fresh store.
    const std::vector<SalvagedRow> rows = Salvage(file);
    const std::filesystem::path aside = MoveAside(file);
    db = OpenRaw(file.string(), flags);
    if (std::optional<Problem> again = CheckDatabase(db)) {
      sqlite3_close(db);
      throw PrefsError("preference store " + Quoted(file.string()) + " cannot be created: " + again->message);
    }
    const std::size_t salvaged = Restore(db, rows);
    std::string why = problem->message;  // the check's findings on one line
    std::replace(why.begin(), why.end(), '\n', ' ');
    Log::Error("preference store " + Quoted(file.string()) + " is not a readable database (" + why + "); moved it to " +
               Quoted(aside.string()) + ", salvaged " + std::to_string(salvaged) + (salvaged == 1 ? " row" : " rows") +
               " from it and starting with fresh defaults for the rest");
  }
  return std::unique_ptr<PrefsStore>(new PrefsStore(db, file));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemoryCopyOf(const std::filesystem::path& file) {
  std::unique_ptr<PrefsStore> store = OpenInMemory();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return store;
  // Read through SQLite first: changes still in the write-ahead log count too.
  std::optional<std::vector<SalvagedRow>> rows = ReadAll(file);
  Restore(store->db_, rows ? std::move(*rows) : Salvage(file));
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  sqlite3* db = OpenRaw(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (std::optional<Problem> problem = CheckDatabase(db)) {
    sqlite3_close(db);
    throw PrefsError("in-memory preference store: " + problem->message);
  }
  // The empty path marks a store in memory: Write then skips the commit hook and Fail words its
  // message accordingly.
  return std::unique_ptr<PrefsStore>(new PrefsStore(db, {}));
}

void PrefsStore::Prepare() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&set_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
      {&get_, "SELECT value FROM prefs WHERE key = ?1"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&clear_, "DELETE FROM prefs"},
  };
  for (auto [slot, sql] : statements) {
    // The persistent flag tells SQLite that these statements are kept for long; they are reused
    // until the destructor finalizes them.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
      Fail("cannot be prepared", {});
    }
  }
}

void PrefsStore::Fail(std::string_view what, std::string_view key) const {
  Fail(what, key, sqlite3_errmsg(db_));
}

void PrefsStore::Fail(std::string_view what, std::string_view key, std::string_view why) const {
  std::string where =
      file_.empty() ? std::string("in-memory preference store") : "preference store " + Quoted(file_.string());
  if (!key.empty()) where += " (key " + Quoted(key) + ")";
  throw PrefsError(where + " " + std::string(what) + ": " + std::string(why));
}

bool PrefsStore::MakeRoom() {
  if (file_.empty()) return false;
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK;
}

void PrefsStore::Committed() {
  if (!file_.empty() && Hook()) Hook()(file_);
}

void PrefsStore::Write(sqlite3_stmt* statement, std::string_view key) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if ((rc & 0xFF) == SQLITE_FULL && MakeRoom()) {
    rc = sqlite3_step(statement);  // the bindings are still in place
    sqlite3_reset(statement);
  }
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) Fail("cannot be written", key);
  Committed();
}

void PrefsStore::Bind(const Change& change) {
  sqlite3_bind_text(set_, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
  if (const auto* number = std::get_if<std::int32_t>(&change.value)) {
    sqlite3_bind_int(set_, 2, *number);
  } else {
    const std::string& text = std::get<std::string>(change.value);
    sqlite3_bind_text(set_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

void PrefsStore::SetAll(const std::vector<Change>& changes) {
  if (changes.empty()) return;
  const std::lock_guard lock(mutex_);
  std::string why;
  const auto attempt = [&]() -> int {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) {
      Bind(changes[i]);
      rc = sqlite3_step(set_);
      sqlite3_reset(set_);
      sqlite3_clear_bindings(set_);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      // SQLite may have rolled the transaction back itself (a full disk does).
      if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
  };
  int rc = attempt();
  if ((rc & 0xFF) == SQLITE_FULL && MakeRoom()) rc = attempt();
  if (rc != SQLITE_OK) {
    Fail("cannot be written", changes.size() == 1 ? std::string_view(changes.front().key) : std::string_view(), why);
  }
  Committed();
}

void PrefsStore::SetCommitHook(CommitHook hook) {
  Hook() = std::move(hook);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
  SetAll({{std::string(key), value}});
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  SetAll({{std::string(key), std::string(value)}});
}

std::optional<std::int32_t> PrefsStore::FindInt(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(get_);
  std::optional<std::int32_t> value;
  // The type is tested first because SQLite would otherwise convert: a text value counts as not
  // found instead of turning into a number. The value is read before the reset, which ends the
  // row.
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) value = sqlite3_column_int(get_, 0);
  sqlite3_reset(get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot be read", key);
  return value;
}

std::optional<std::string> PrefsStore::FindString(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(get_);
  std::optional<std::string> value;
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    // Takes the length from SQLite, so text with zero bytes inside comes back whole.
    value.emplace(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
  }
  sqlite3_reset(get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot be read", key);
  return value;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return FindInt(key).value_or(defaultValue);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<std::string> value = FindString(key);
  return value ? std::move(*value) : std::string(defaultValue);
}

// Looks at the key alone: it can be true while GetInt returns its default because the value is
// text.
bool PrefsStore::HasKey(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(has_);
  sqlite3_reset(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot be read", key);
  return rc == SQLITE_ROW;
}

PrefsStore::IntRows PrefsStore::IntsWithPrefix(std::string_view prefix) const {
  // The keys from `prefix` up to the first text that no longer starts with it:
  // the prefix with its last byte below 0xFF raised by one (no upper end when
  // every byte is 0xFF, or the prefix is empty).
  std::string end(prefix);
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
  if (!end.empty()) end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
  const char* sql = end.empty() ? "SELECT key, value FROM prefs WHERE key >= ?1 ORDER BY key"
                                : "SELECT key, value FROM prefs WHERE key >= ?1 AND key < ?2 ORDER BY key";
  const std::lock_guard lock(mutex_);
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) != SQLITE_OK) Fail("cannot be read", prefix);
  sqlite3_bind_text(query, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
  if (!end.empty()) sqlite3_bind_text(query, 2, end.data(), static_cast<int>(end.size()), SQLITE_STATIC);
  IntRows rows;
  int rc;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
    if (sqlite3_column_type(query, 1) != SQLITE_INTEGER) continue;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    rows.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(query, 0))),
                      sqlite3_column_int(query, 1));
  }
  sqlite3_finalize(query);
  if (rc != SQLITE_DONE) Fail("cannot be read", prefix);
  return rows;
}

void PrefsStore::DeleteAll() {
  const std::lock_guard lock(mutex_);
  Write(clear_, {});
}

namespace {

// What the process-wide store could not save yet, and who hears of problems.
struct Unsaved {
  std::mutex mutex;
  // In the order made; a later value of a key takes the place of the earlier.
  std::vector<PrefsStore::Change> writes;
  bool memoryOnly = false;
  Prefs::NoticeHandler handler;
  // Holds one notice until a handler is set; a newer one replaces it.
  std::optional<Prefs::Notice> undelivered;
};

Unsaved& U() {
  static Unsaved u;
  return u;
}

std::atomic<std::uint64_t> g_writeSerial{0};

// The kept value of a key, or null.
const PrefsStore::Change* FindKept(std::string_view key) {
  const auto& writes = U().writes;
  const auto it = std::find_if(writes.begin(), writes.end(), [key](const auto& c) { return c.key == key; });
  return it == writes.end() ? nullptr : &*it;
}

void Keep(PrefsStore::Change change) {
  auto& writes = U().writes;
  std::erase_if(writes, [&change](const auto& c) { return c.key == change.key; });
  writes.push_back(std::move(change));
}

// Called without the lock held: the handler may use the store.
void Tell(Prefs::Notice notice) {
  Prefs::NoticeHandler handler;
  {
    const std::lock_guard lock(U().mutex);
    if (!U().handler) {
      U().undelivered = notice;
      return;
    }
    // Copied so that the call below happens after unlocking. A handler that saves a preference
    // locks this same mutex again.
    handler = U().handler;
  }
  handler(notice);
}

// Writes every kept value in one transaction, so storage goes at once from the
// last state it holds to the game's current one and never holds a state the
// game did not have. True when none is left.
bool FlushLocked(PrefsStore& store) {
  try {
    store.SetAll(U().writes);
  } catch (const PrefsError&) {
    return false;
  }
  U().writes.clear();
  return true;
}

void WriteOrKeep(std::vector<PrefsStore::Change> changes) {
  PrefsStore& store = Prefs::Store();
  ++g_writeSerial;
  bool firstFailure = false;
  {
    const std::lock_guard lock(U().mutex);
    if (!U().writes.empty()) {
      // Later values are saved together with the waiting ones, never before them.
      for (auto& change : changes) Keep(std::move(change));
      if (FlushLocked(store)) Log::Info("preference store: the changes kept in memory are saved now");
      return;
    }
    try {
      store.SetAll(changes);
      return;
    } catch (const PrefsError& e) {
      for (auto& change : changes) Keep(std::move(change));
      firstFailure = true;
      Log::Error(std::string(e.what()) + "; keeping the change in memory and trying again later");
    }
  }
  if (firstFailure) Tell(Prefs::Notice::WriteFailed);
}

}  // namespace

void Prefs::SetInt(std::string_view key, std::int32_t value) {
  WriteOrKeep({{std::string(key), value}});
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  WriteOrKeep({{std::string(key), std::string(value)}});
}

void Prefs::SetAll(std::vector<PrefsStore::Change> changes) {
  if (!changes.empty()) WriteOrKeep(std::move(changes));
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  PrefsStore& store = Store();
  {
    const std::lock_guard lock(U().mutex);
    if (const PrefsStore::Change* kept = FindKept(key)) {
      const auto* number = std::get_if<std::int32_t>(&kept->value);
      return number ? *number : defaultValue;
    }
  }
  return store.GetInt(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  PrefsStore& store = Store();
  {
    const std::lock_guard lock(U().mutex);
    if (const PrefsStore::Change* kept = FindKept(key)) {
      const auto* text = std::get_if<std::string>(&kept->value);
      return text ? *text : std::string(defaultValue);
    }
  }
  return store.GetString(key, defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
  PrefsStore& store = Store();
  {
    const std::lock_guard lock(U().mutex);
    if (FindKept(key) != nullptr) return true;
  }
  return store.HasKey(key);
}

void Prefs::DeleteAll() {
  PrefsStore& store = Store();
  const std::lock_guard lock(U().mutex);
  ++g_writeSerial;
  U().writes.clear();
  store.DeleteAll();
}

PrefsStore::IntRows Prefs::IntsWithPrefix(std::string_view prefix) {
  PrefsStore& store = Store();
  PrefsStore::IntRows rows = store.IntsWithPrefix(prefix);
  const std::lock_guard lock(U().mutex);
  for (const PrefsStore::Change& kept : U().writes) {
    if (!kept.key.starts_with(prefix)) continue;
    // The kept value stands in for the stored one: a kept text hides a stored integer.
    const auto at = std::lower_bound(rows.begin(), rows.end(), kept.key,
                                     [](const auto& row, const std::string& key) { return row.first < key; });
    const bool stored = at != rows.end() && at->first == kept.key;
    const auto* number = std::get_if<std::int32_t>(&kept.value);
    if (number && stored) {
      at->second = *number;
    } else if (number) {
      rows.emplace(at, kept.key, *number);
    } else if (stored) {
      rows.erase(at);
    }
  }
  return rows;
}

std::uint64_t Prefs::WriteSerial() {
  return g_writeSerial.load();
}

void Prefs::SetNoticeHandler(NoticeHandler handler) {
  std::optional<Notice> undelivered;
  {
    const std::lock_guard lock(U().mutex);
    U().handler = std::move(handler);
    // Taken out only when there is a handler to receive it, so passing an empty handler leaves the
    // notice waiting. Delivery follows after unlocking.
    if (U().handler) undelivered = std::exchange(U().undelivered, std::nullopt);
  }
  if (undelivered) Tell(*undelivered);
}

bool Prefs::HasUnsavedWrites() {
  const std::lock_guard lock(U().mutex);
  return !U().writes.empty();
}

bool Prefs::RetryUnsaved() {
  const std::lock_guard lock(U().mutex);
  // Does not open a store: without one the answer is just whether nothing is waiting.
  if (U().writes.empty() || !DefaultStore()) return U().writes.empty();
  const bool saved = FlushLocked(*DefaultStore());
  if (saved) Log::Info("preference store: the changes kept in memory are saved now");
  return saved;
}

bool Prefs::IsMemoryOnly() {
  const std::lock_guard lock(U().mutex);
  return U().memoryOnly;
}

void Prefs::Open(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) throw PrefsError("data folder " + Quoted(dataDir.string()) + " cannot be created: " + ec.message());
  OpenFile(dataDir / kFileName);
}

void Prefs::OpenFile(const std::filesystem::path& file) {
  std::unique_ptr<PrefsStore> store = PrefsStore::OpenFile(file);
  DefaultStore() = std::move(store);
  ++g_writeSerial;
  const std::lock_guard lock(U().mutex);
  U().writes.clear();
  U().memoryOnly = false;
}

void Prefs::UseInMemoryForTests() {
  DefaultStore() = PrefsStore::OpenInMemory();
  ++g_writeSerial;
  const std::lock_guard lock(U().mutex);
  U().writes.clear();
  U().memoryOnly = false;
}

void Prefs::Close() {
  {
    const std::lock_guard lock(U().mutex);
    // Kept writes get a last try; what storage still refuses is lost, and said so.
    if (!U().writes.empty() && DefaultStore() && !FlushLocked(*DefaultStore())) {
      Log::Error("preference store: " + std::to_string(U().writes.size()) +
                 (U().writes.size() == 1 ? " change" : " changes") + " could not be saved before closing");
    }
    U().writes.clear();
    U().memoryOnly = false;
  }
  DefaultStore().reset();
  ++g_writeSerial;
}

PrefsStore& Prefs::Store() {
  std::unique_ptr<PrefsStore>& store = DefaultStore();
  if (store) return *store;
  std::optional<std::filesystem::path> dir;
  try {
    dir = DataDir::Get();
    Open(*dir);
  } catch (const PrefsError& e) {
    // No store on storage: the game still plays, from a store in memory that
    // starts with what a read-only store still holds.
    Log::Error(std::string(e.what()) + "; playing on without saving progress");
    store = dir ? PrefsStore::OpenInMemoryCopyOf(*dir / kFileName) : PrefsStore::OpenInMemory();
    ++g_writeSerial;
    {
      const std::lock_guard lock(U().mutex);
      U().memoryOnly = true;
    }
    Tell(Notice::NotSaving);
  }
  return *store;
}

void DataDir::Set(const std::filesystem::path& dir) {
  ChosenDataDir() = dir;
}

void DataDir::Reset() {
  ChosenDataDir().reset();
}

void DataDir::SetProgramNames(std::string org, std::string app) {
  ProgramNames() = {std::move(org), std::move(app)};
}

std::filesystem::path DataDir::Get() {
  std::filesystem::path dir;
  if (ChosenDataDir()) {
    dir = *ChosenDataDir();
  } else {
    const auto& [org, app] = ProgramNames();
    if (app.empty()) throw PrefsError("per-user data folder cannot be found: the program has not named it");
    char* pref = SDL_GetPrefPath(org.c_str(), app.c_str());
    if (pref == nullptr) throw PrefsError(std::string("per-user data folder cannot be found: ") + SDL_GetError());
    dir = pref;
    SDL_free(pref);
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw PrefsError("data folder " + Quoted(dir.string()) + " cannot be created: " + ec.message());
  return dir;
}

}  // namespace engine

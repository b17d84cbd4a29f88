#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "decant/build_settings.h"
#include "engine/prefs/ErrorLog.h"

namespace engine {
namespace {

constexpr const char* kSchema =
    // Write-ahead log with a sync on every commit: each write is durable when it
    // returns, at the cost of one sync instead of the rollback journal's several.
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct Problem {
  int code;  // primary SQLite result code; SQLITE_OK when the check itself found damage
  std::string message;
};

// Runs the schema and a consistency check.
std::optional<Problem> CheckDatabase(sqlite3* db) {
  char* message = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    Problem problem{sqlite3_errcode(db) & 0xFF, message ? message : sqlite3_errmsg(db)};
    sqlite3_free(message);
    return problem;
  }
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    return Problem{sqlite3_errcode(db) & 0xFF, sqlite3_errmsg(db)};
  }
  std::optional<Problem> problem;
  const int rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (result == nullptr || std::string_view(result) != "ok") problem = Problem{SQLITE_OK, result ? result : "damaged"};
  } else {
    problem = Problem{rc & 0xFF, sqlite3_errmsg(db)};
  }
  sqlite3_finalize(check);
  return problem;
}

sqlite3* OpenRaw(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw PrefsError("preference store " + Quoted(name) + " cannot be opened: " + message);
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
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
    throw PrefsError("preference store " + Quoted(file.string()) + " is damaged and cannot be moved aside: " +
                     ec.message());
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

std::unique_ptr<PrefsStore>& DefaultStore() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

std::optional<std::filesystem::path>& ChosenDataDir() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) { Prepare(); }

PrefsStore::~PrefsStore() {
  for (sqlite3_stmt* s : {set_, get_, has_, clear_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = OpenRaw(file.string(), flags);
  if (std::optional<Problem> problem = CheckDatabase(db)) {
    sqlite3_close(db);
    const bool damaged = problem->code == SQLITE_OK || problem->code == SQLITE_NOTADB || problem->code == SQLITE_CORRUPT;
    if (!damaged) {
      throw PrefsError("preference store " + Quoted(file.string()) + " cannot be used: " + problem->message);
    }
    const std::filesystem::path aside = MoveAside(file);
    prefs_detail::ReportError("preference store " + Quoted(file.string()) + " is not a readable database (" +
                              problem->message + "); moved it to " + Quoted(aside.string()) +
                              " and starting with fresh defaults");
    db = OpenRaw(file.string(), flags);
    if (std::optional<Problem> again = CheckDatabase(db)) {
      sqlite3_close(db);
      throw PrefsError("preference store " + Quoted(file.string()) + " cannot be created: " + again->message);
    }
  }
  return std::unique_ptr<PrefsStore>(new PrefsStore(db, file));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  sqlite3* db = OpenRaw(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (std::optional<Problem> problem = CheckDatabase(db)) {
    sqlite3_close(db);
    throw PrefsError("in-memory preference store: " + problem->message);
  }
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
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
      Fail("cannot be prepared", {});
    }
  }
}

void PrefsStore::Fail(std::string_view what, std::string_view key) const {
  std::string where = file_.empty() ? std::string("in-memory preference store") : "preference store " + Quoted(file_.string());
  if (!key.empty()) where += " (key " + Quoted(key) + ")";
  throw PrefsError(where + " " + std::string(what) + ": " + sqlite3_errmsg(db_));
}

void PrefsStore::Write(sqlite3_stmt* statement, std::string_view key) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) Fail("cannot be written", key);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, value);
  Write(set_, key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  Write(set_, key);
}

std::optional<std::int32_t> PrefsStore::FindInt(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(get_);
  std::optional<std::int32_t> value;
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

bool PrefsStore::HasKey(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(has_);
  sqlite3_reset(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot be read", key);
  return rc == SQLITE_ROW;
}

void PrefsStore::DeleteAll() {
  const std::lock_guard lock(mutex_);
  Write(clear_, {});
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
}

void Prefs::UseInMemoryForTests() { DefaultStore() = PrefsStore::OpenInMemory(); }

void Prefs::Close() { DefaultStore().reset(); }

PrefsStore& Prefs::Store() {
  std::unique_ptr<PrefsStore>& store = DefaultStore();
  if (!store) Open(DataDir::Get());
  return *store;
}

void DataDir::Set(const std::filesystem::path& dir) { ChosenDataDir() = dir; }

void DataDir::Reset() { ChosenDataDir().reset(); }

std::filesystem::path DataDir::Get() {
  std::filesystem::path dir;
  if (ChosenDataDir()) {
    dir = *ChosenDataDir();
  } else {
    char* pref = SDL_GetPrefPath(decant::build::kOrgName, decant::build::kAppName);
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

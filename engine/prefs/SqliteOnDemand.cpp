// The SQLite functions the preference store calls, forwarded to the library
// opened on the first call: a start reads no preferences before its first
// frame, so the library is not loaded (nor its symbols bound) before then.
// When the library cannot be loaded, opening a store fails with a message that
// says so; nothing else can be reached without an open store.
#include <sqlite3.h>

#include <string>

#include "engine/core/OnDemandLibrary.h"

namespace {

// The function-local static builds the library object on the first call, and C++ makes that safe
// when two threads arrive together. The forwarders and LoadError share this one object.
engine::OnDemandLibrary& Sqlite() {
  static auto* lib = new engine::OnDemandLibrary("libsqlite3.so.0");  // never destroyed: stores close at exit
  return *lib;
}

// Supplies the text for the sqlite3_errstr and sqlite3_errmsg forwarders, whose callers expect a
// pointer they need not free.
const char* LoadError() {
  // The text is copied into storage that outlives the call, one copy per thread, so the returned
  // pointer stays valid until the same thread asks again.
  thread_local std::string message;
  message = Sqlite().error();
  return message.c_str();
}

}  // namespace

// Defines one forwarder under SQLite's own name, so callers link against it unchanged. The static
// looks the symbol up once and keeps the result, null included: a failed lookup is not tried
// again. `params` and `args` carry their own parentheses, which lets their commas pass as one
// macro argument and makes `fn args` a complete call. `fallback` is evaluated only when the symbol
// is null; void functions pass `void()`, since `return void();` is legal there.
#define DECANT_SQLITE_FORWARD(R, name, params, args, fallback)    \
  extern "C" R name params {                                      \
    static auto* const fn = Sqlite().Find<decltype(name)>(#name); \
    if (!fn) return fallback;                                     \
    return fn args;                                               \
  }

// Written out by hand because failure here must also set the caller's handle, which the macro's
// single fallback expression has no place for.
extern "C" int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  static auto* const fn = Sqlite().Find<decltype(sqlite3_open_v2)>("sqlite3_open_v2");
  if (!fn) {
    // A null handle keeps the caller's usual clean-up working: SQLite callers close the handle
    // even after a failed open, and the sqlite3_close forwarder answers SQLITE_OK.
    if (db) *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return fn(file, db, flags, vfs);
}

// Each fallback is a value SQLite's callers already handle. Closing and finalizing report success,
// as SQLite does for null; autocommit 1 means no transaction is open; -1 from sqlite3_db_readonly
// means no such database; a null from sqlite3_malloc64 reads as out of memory. sqlite3_errcode
// repeats the code that the failed open returned.
DECANT_SQLITE_FORWARD(const char*, sqlite3_errstr, (int rc), (rc), LoadError())
DECANT_SQLITE_FORWARD(const char*, sqlite3_errmsg, (sqlite3 * db), (db), LoadError())
DECANT_SQLITE_FORWARD(int, sqlite3_errcode, (sqlite3 * db), (db), SQLITE_CANTOPEN)
DECANT_SQLITE_FORWARD(int, sqlite3_close, (sqlite3 * db), (db), SQLITE_OK)
DECANT_SQLITE_FORWARD(int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_db_readonly, (sqlite3 * db, const char* name), (db, name), -1)
DECANT_SQLITE_FORWARD(int, sqlite3_get_autocommit, (sqlite3 * db), (db), 1)
DECANT_SQLITE_FORWARD(int, sqlite3_wal_checkpoint_v2, (sqlite3 * db, const char* name, int mode, int* log, int* done),
                      (db, name, mode, log, done), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_extended_result_codes, (sqlite3 * db, int on), (db, on), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_exec,
                      (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
                       char** error),
                      (db, sql, callback, arg, error), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_prepare_v2,
                      (sqlite3 * db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail),
                      (db, sql, bytes, statement, tail), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_prepare_v3,
                      (sqlite3 * db, const char* sql, int bytes, unsigned int flags, sqlite3_stmt** statement,
                       const char** tail),
                      (db, sql, bytes, flags, statement, tail), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_deserialize,
                      (sqlite3 * db, const char* schema, unsigned char* data, sqlite3_int64 size,
                       sqlite3_int64 capacity, unsigned flags),
                      (db, schema, data, size, capacity, flags), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_step, (sqlite3_stmt * s), (s), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_reset, (sqlite3_stmt * s), (s), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_finalize, (sqlite3_stmt * s), (s), SQLITE_OK)
DECANT_SQLITE_FORWARD(int, sqlite3_clear_bindings, (sqlite3_stmt * s), (s), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_bind_int, (sqlite3_stmt * s, int i, int v), (s, i, v), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_bind_text, (sqlite3_stmt * s, int i, const char* v, int n, void (*d)(void*)),
                      (s, i, v, n, d), SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_bind_value, (sqlite3_stmt * s, int i, const sqlite3_value* v), (s, i, v),
                      SQLITE_MISUSE)
DECANT_SQLITE_FORWARD(int, sqlite3_column_bytes, (sqlite3_stmt * s, int i), (s, i), 0)
DECANT_SQLITE_FORWARD(int, sqlite3_column_int, (sqlite3_stmt * s, int i), (s, i), 0)
DECANT_SQLITE_FORWARD(int, sqlite3_column_type, (sqlite3_stmt * s, int i), (s, i), SQLITE_NULL)
DECANT_SQLITE_FORWARD(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * s, int i), (s, i), nullptr)
DECANT_SQLITE_FORWARD(sqlite3_value*, sqlite3_column_value, (sqlite3_stmt * s, int i), (s, i), nullptr)
DECANT_SQLITE_FORWARD(sqlite3_value*, sqlite3_value_dup, (const sqlite3_value* v), (v), nullptr)
DECANT_SQLITE_FORWARD(void, sqlite3_value_free, (sqlite3_value * v), (v), void())
DECANT_SQLITE_FORWARD(void*, sqlite3_malloc64, (sqlite3_uint64 n), (n), nullptr)
DECANT_SQLITE_FORWARD(void, sqlite3_free, (void* p), (p), void())

/*
 * Sits over SQLite's default file system, forwarding work to it while modelling what storage would
 * keep. Open lays the wrapper's handle and the real one side by side in memory SQLite supplies,
 * and SQLite then works through the wrapper's method table. Growth is charged to an optional
 * budget of free bytes, successful changes are queued per file, and a sync folds the queue into
 * that file's durable bytes, which CutPowerInto copies out. One mutex guards this shared state.
 * Connections must close before the object goes, since their handles point back to it.
 */
#include "tests/data/StorageFaultVfs.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

#include "engine/core/OnDemandLibrary.h"

namespace decant::testing {
namespace {

// The same library the preference store opens: registering a file system there
// is what the store sees.
engine::OnDemandLibrary& Sqlite() {
  // Held by a pointer that is never deleted, so no static destructor unloads it while late cleanup
  // may still call SQLite.
  static auto* lib = new engine::OnDemandLibrary("libsqlite3.so.0");
  return *lib;
}

// Fn is a function type taken by decltype from SQLite's header, so the pointer has the declared
// signature without the test linking to the symbol.
template <typename Fn>
Fn* Function(const char* name) {
  Fn* fn = Sqlite().Find<Fn>(name);
  if (!fn) throw std::runtime_error(Sqlite().error());
  return fn;
}

constexpr int kTracked = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL;

// A file that cannot be opened gives nullopt, not an empty string: an empty file survives a cut, a
// missing one does not.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

struct StorageFaultVfs::File {
  sqlite3_file base;  // first: SQLite sees this
  StorageFaultVfs* owner;
  std::string* path;  // null for files nobody needs after a cut (temporary ones)
  sqlite3_file* real;

  // The cast holds because base is the first member, so both pointers have the same address.
  static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return Of(f).real; }

  // SQLite frees the handle's memory without running a destructor, so the path has to be deleted
  // here.
  static int Close(sqlite3_file* f) {
    File& file = Of(f);
    const int rc = file.real->pMethods ? file.real->pMethods->xClose(file.real) : SQLITE_OK;
    delete file.path;
    file.path = nullptr;
    return rc;
  }
  static int Read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), out, n, at);
  }
  static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    // The budget is asked about the end of the write, so overwriting bytes inside the file is free
    // even on a full disk. With 4096 bytes in the file, 4096 more at offset 4096 ask for size 8192
    // and cost 4096.
    if (!Of(f).owner->Grow(Real(f), at + n)) return SQLITE_FULL;
    const int rc = Real(f)->pMethods->xWrite(Real(f), data, n, at);
    if (rc == SQLITE_OK && Of(f).path)
      Of(f).owner->Record(*Of(f).path, Change{at, std::string(static_cast<const char*>(data), n), std::nullopt});
    return rc;
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // The old length has to be read before the truncation, or the number of bytes given back would
    // be unknown.
    sqlite3_int64 before = 0;
    Real(f)->pMethods->xFileSize(Real(f), &before);
    if (!Of(f).owner->Grow(Real(f), size)) return SQLITE_FULL;
    const int rc = Real(f)->pMethods->xTruncate(Real(f), size);
    if (rc == SQLITE_OK && size < before) Of(f).owner->Freed(before - size);
    if (rc == SQLITE_OK && Of(f).path) Of(f).owner->Record(*Of(f).path, Change{0, {}, size});
    return rc;
  }
  static int Sync(sqlite3_file* f, int flags) {
    // The durable bytes advance only after the real sync succeeds; a failed one leaves the changes
    // pending.
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    if (rc == SQLITE_OK && Of(f).path) Of(f).owner->Synced(*Of(f).path);
    return rc;
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) {
    // Claim nothing (no safe append, no atomic writes), so SQLite syncs as on any disk.
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f)) &
           ~(SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL | SQLITE_IOCAP_POWERSAFE_OVERWRITE |
             SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_BATCH_ATOMIC);
  }
  // The shared-memory log index is neither tracked nor charged: SQLite can rebuild it from the log
  // after a crash.
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  // No memory-mapped reads: every page comes through Read.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null page with SQLITE_OK means "not mapped", not an error, and SQLite falls back to xRead.
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  // The entries are positional. Version 2 brought the shared-memory calls that the write-ahead log
  // needs, version 3 Fetch and Unfetch.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      &Close,
      &Read,
      &Write,
      &Truncate,
      &Sync,
      &FileSize,
      &Lock,
      &Unlock,
      &CheckReservedLock,
      &FileControl,
      &SectorSize,
      &DeviceCharacteristics,
      &ShmMap,
      &ShmLock,
      &ShmBarrier,
      &ShmUnmap,
      &Fetch,
      &Unfetch,
  };
};

StorageFaultVfs::StorageFaultVfs() {
  // A null name asks for the current default, so this must run before this object registers
  // itself.
  base_ = Function<decltype(sqlite3_vfs_find)>("sqlite3_vfs_find")(nullptr);
  if (!base_) throw std::runtime_error("SQLite has no default file system");
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes per handle: File rounded up to a multiple of 8, to align the
  // real handle, then the real handle. A 28-byte File would take 35 / 8 * 8 = 32.
  vfs_.szOsFile = static_cast<int>((sizeof(File) + 7) / 8 * 8) + base_->szOsFile;
  vfs_.mxPathname = base_->mxPathname;
  vfs_.zName = "decant-storage-faults";
  vfs_.pAppData = this;
  vfs_.xOpen = &Open;
  vfs_.xDelete = &Delete;
  vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
    return Base(v)->xAccess(Base(v), name, flags, out);
  };
  vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
    return Base(v)->xFullPathname(Base(v), name, n, out);
  };
  vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Base(v)->xDlOpen(Base(v), name); };
  vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Base(v)->xDlError(Base(v), n, out); };
  vfs_.xDlSym = [](sqlite3_vfs* v, void* lib, const char* name) { return Base(v)->xDlSym(Base(v), lib, name); };
  vfs_.xDlClose = [](sqlite3_vfs* v, void* lib) { Base(v)->xDlClose(Base(v), lib); };
  vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return Base(v)->xRandomness(Base(v), n, out); };
  vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Base(v)->xSleep(Base(v), us); };
  vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Base(v)->xCurrentTime(Base(v), out); };
  vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return Base(v)->xGetLastError(Base(v), n, out); };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) { return Base(v)->xCurrentTimeInt64(Base(v), out); };
  // The 1 makes it the default, so stores opened without naming a file system use it.
  if (Function<decltype(sqlite3_vfs_register)>("sqlite3_vfs_register")(&vfs_, 1) != SQLITE_OK)
    throw std::runtime_error("cannot register the storage-fault file system");
}

StorageFaultVfs::~StorageFaultVfs() {
  Function<decltype(sqlite3_vfs_unregister)>("sqlite3_vfs_unregister")(&vfs_);
  // Registering the old file system again with 1 makes it the default once more.
  Function<decltype(sqlite3_vfs_register)>("sqlite3_vfs_register")(base_, 1);
}

int StorageFaultVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File& file = File::Of(f);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null until
  // there is something to close.
  file.base.pMethods = nullptr;
  file.owner = &Of(vfs);
  file.path = nullptr;
  // This offset must match the rounding used for szOsFile.
  file.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + (sizeof(File) + 7) / 8 * 8);
  // This runs before the real open, which may create the file: a new file would otherwise pass for
  // a stored empty one. Opening a known file again keeps its record, so unsynced bytes do not
  // become durable.
  if (name && (flags & kTracked)) {
    std::lock_guard lock(file.owner->mutex_);
    // A file already there when first opened counts as on storage.
    if (!file.owner->files_.count(name)) file.owner->files_[name].durable = ReadFile(name);
  }
  bool readOnly = false;
  {
    std::lock_guard lock(file.owner->mutex_);
    readOnly = file.owner->readOnly_;
  }
  // Only the main database is downgraded; CREATE goes too, as SQLite does not allow it with
  // READONLY.
  if (readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = Base(vfs)->xOpen(Base(vfs), name, file.real, flags, outFlags);
  // The real handle's pMethods decides, not rc, so whatever needs closing is reached through
  // Close.
  if (!file.real->pMethods) return rc;
  if (name && (flags & kTracked)) file.path = new std::string(name);
  file.base.pMethods = &File::kMethods;
  return rc;
}

int StorageFaultVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  std::error_code ec;
  // The size is read before the file disappears; if that fails, nothing is credited.
  const auto size = static_cast<sqlite3_int64>(std::filesystem::file_size(name, ec));
  const int rc = Base(vfs)->xDelete(Base(vfs), name, syncDir);
  if (rc == SQLITE_OK && !ec) Of(vfs).Freed(size);
  // A removal lasts even without a synced folder, as on journalling file systems,
  // where the next sync of any file carries the removals made before it.
  if (rc == SQLITE_OK) {
    // Locked only here because Freed takes the same non-recursive mutex.
    StorageFaultVfs& self = Of(vfs);
    std::lock_guard lock(self.mutex_);
    self.files_.erase(name);
  }
  return rc;
}

void StorageFaultVfs::Record(const std::string& path, Change change) {
  std::lock_guard lock(mutex_);
  files_[path].pending.push_back(std::move(change));
}

void StorageFaultVfs::Synced(const std::string& path) {
  std::lock_guard lock(mutex_);
  Stored& stored = files_[path];
  std::string bytes = stored.durable.value_or(std::string());
  // Changes are replayed in the order they were made, since later ones may overlap earlier ones.
  // From "abcd", writing "XY" at 3 gives "abcXY", and truncating to 2 then leaves "ab".
  for (const Change& c : stored.pending) {
    if (c.truncateTo) {
      bytes.resize(static_cast<std::size_t>(*c.truncateTo));
      continue;
    }
    const auto end = static_cast<std::size_t>(c.offset) + c.bytes.size();
    // A write beyond the end leaves a gap of zeros, as in a real file: 4 bytes plus 2 written at
    // offset 6 make 8, with zeros at 4 and 5.
    if (bytes.size() < end) bytes.resize(end);
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
  }
  stored.durable = std::move(bytes);
  stored.pending.clear();
  ++syncs_;
}

void StorageFaultVfs::CutPowerInto(const std::filesystem::path& from, const std::filesystem::path& into) const {
  std::lock_guard lock(mutex_);
  // Both sides are resolved, so links or relative spellings of the same folder still match.
  const auto folder = std::filesystem::weakly_canonical(from);
  for (const auto& [path, stored] : files_) {
    const std::filesystem::path file(path);
    // Pending changes are ignored but not discarded, so the running store can go on and be cut
    // again later.
    if (!stored.durable || std::filesystem::weakly_canonical(file.parent_path()) != folder) continue;
    std::ofstream(into / file.filename(), std::ios::binary) << *stored.durable;
  }
}

int StorageFaultVfs::syncCount() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

bool StorageFaultVfs::Grow(sqlite3_file* file, sqlite3_int64 size) {
  std::lock_guard lock(mutex_);
  if (!free_) return true;
  sqlite3_int64 now = 0;
  if (file->pMethods->xFileSize(file, &now) != SQLITE_OK) return false;
  if (size <= now) return true;
  // Growth is granted whole or not at all: with 100 bytes free, 100 pass and leave 0, while 101
  // are refused and leave the 100 untouched.
  if (size - now > *free_) return false;
  *free_ -= size - now;
  return true;
}

void StorageFaultVfs::Freed(sqlite3_int64 bytes) {
  std::lock_guard lock(mutex_);
  if (free_) *free_ += bytes;
}

void StorageFaultVfs::SetFreeBytes(std::optional<sqlite3_int64> bytes) {
  std::lock_guard lock(mutex_);
  // Without a value there is no limit; zero still allows writes inside a file's present length.
  free_ = bytes;
}

std::optional<sqlite3_int64> StorageFaultVfs::freeBytes() const {
  std::lock_guard lock(mutex_);
  return free_;
}

void StorageFaultVfs::SetReadOnly(bool readOnly) {
  std::lock_guard lock(mutex_);
  // Looked at only in Open, so databases already open keep the access they have.
  readOnly_ = readOnly;
}

}  // namespace decant::testing

#pragma once
// An SQLite file system for tests that sits over the default one and plays the
// faults of storage:
// - a power cut: it keeps, for every database, log and journal file, the bytes
//   as they stood at the file's last sync. Writes reach the real file as usual;
//   those no sync of that file followed are dropped by CutPowerInto.
// - a disk with little room left: growing any file uses the room up, shrinking
//   or deleting one gives it back, and a write that does not fit is refused as
//   a full disk refuses it.
// - a store that may only be read: databases open read-only, as SQLite opens a
//   file it may not write (also for a user who could, such as root).
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace decant::testing {

class StorageFaultVfs {
 public:
  // Becomes SQLite's default file system until destroyed.
  StorageFaultVfs();
  ~StorageFaultVfs();
  StorageFaultVfs(const StorageFaultVfs&) = delete;
  StorageFaultVfs& operator=(const StorageFaultVfs&) = delete;

  // Writes into `into` every tracked file of the folder `from` as a power cut now
  // would leave it, under its own name; a file never synced since it was created
  // is not there at all.
  void CutPowerInto(const std::filesystem::path& from, const std::filesystem::path& into) const;
  int syncCount() const;
  // From now on the disk has `bytes` left; nothing: as much as the real disk.
  void SetFreeBytes(std::optional<sqlite3_int64> bytes);
  std::optional<sqlite3_int64> freeBytes() const;
  // Databases opened from now on may only be read.
  void SetReadOnly(bool readOnly);

 private:
  struct Change {
    sqlite3_int64 offset;
    std::string bytes;                        // written at offset
    std::optional<sqlite3_int64> truncateTo;  // or a truncation
  };
  struct Stored {
    std::optional<std::string> durable;  // what survives a power cut; none: the file is lost
    std::vector<Change> pending;         // since the last sync
  };
  struct File;

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
  static StorageFaultVfs& Of(sqlite3_vfs* vfs) { return *static_cast<StorageFaultVfs*>(vfs->pAppData); }
  static sqlite3_vfs* Base(sqlite3_vfs* vfs) { return Of(vfs).base_; }

  void Record(const std::string& path, Change change);
  void Synced(const std::string& path);
  // Whether `file` may grow to `size` bytes; takes the room when it may.
  bool Grow(sqlite3_file* file, sqlite3_int64 size);
  void Freed(sqlite3_int64 bytes);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, Stored> files_;
  int syncs_ = 0;
  std::optional<sqlite3_int64> free_;
  bool readOnly_ = false;
};

}  // namespace decant::testing

#pragma once
// An SQLite file system for tests that sits over the default one and keeps, for
// every database, log and journal file, what a power cut would leave of it: the
// bytes as they stood at the file's last sync. Writes reach the real file as
// usual; those no sync of that file followed are dropped by CutPowerInto.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace decant::testing {

class PowerCutVfs {
 public:
  // Becomes SQLite's default file system until destroyed.
  PowerCutVfs();
  ~PowerCutVfs();
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  // Writes into `into` every tracked file of the folder `from` as a power cut now
  // would leave it, under its own name; a file never synced since it was created
  // is not there at all.
  void CutPowerInto(const std::filesystem::path& from, const std::filesystem::path& into) const;
  int syncCount() const;

 private:
  struct Change {
    sqlite3_int64 offset;
    std::string bytes;               // written at offset
    std::optional<sqlite3_int64> truncateTo;  // or a truncation
  };
  struct Stored {
    std::optional<std::string> durable;  // what survives a power cut; none: the file is lost
    std::vector<Change> pending;         // since the last sync
  };
  struct File;

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
  static PowerCutVfs& Of(sqlite3_vfs* vfs) { return *static_cast<PowerCutVfs*>(vfs->pAppData); }
  static sqlite3_vfs* Base(sqlite3_vfs* vfs) { return Of(vfs).base_; }

  void Record(const std::string& path, Change change);
  void Synced(const std::string& path);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, Stored> files_;
  int syncs_ = 0;
};

}  // namespace decant::testing

#pragma once
// The preference store in a browser page. The page's files live in memory, so
// the store's file is copied whole into the browser's local storage after
// every write (before the write returns) and put back from there when the
// page opens. When the browser refuses storage (a private window, a full
// quota) the game plays on with what it has in memory and the page says once
// that progress will not be kept.
#include <filesystem>
#include <string>

namespace engine::BrowserStorage {

/// Puts the stored copy of the store's file back under `dataDir` (before the
/// store opens) and copies the file out after every write from now on.
void Use(const std::filesystem::path& dataDir);

/// The app goes to the background: copies the store's file again if the last
/// copy failed (the browser may have freed room meanwhile), and asks the page
/// to write the rest of the data folder (analytics log, crash reports) to its
/// IndexedDB copy.
void Save();

/// The browser's storage answered the last copy (or test) with an error.
bool unavailable();

/// The key the copy is kept under in the browser's local storage.
inline constexpr const char* kStorageKey = "decant/prefs.sqlite";

}  // namespace engine::BrowserStorage

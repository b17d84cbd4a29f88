#pragma once
// The preference store in a browser page. The page's files live in memory, so
// after every write the store's file is handed whole to the page's IndexedDB
// copy (web/store.js), which the page reads back before the game starts. A
// copy counts as saved once its transaction completes; until then, and when
// the browser refuses it (full storage, storage switched off), the page keeps
// the newest copy in memory, says why on screen and tries again.
#include <filesystem>
#include <string>

namespace engine::BrowserStorage {

/// Puts the stored copy of the store's file back under `dataDir` (before the
/// store opens) and copies the file out after every write from now on.
void Use(const std::filesystem::path& dataDir);

/// The page plays on a store of its own from now on (an autoplay): the
/// player's copy is no longer written.
void Leave();

/// The app goes to the background: asks the page to write the rest of the
/// data folder (analytics log, crash reports) to its IndexedDB copy (the
/// store's copy is tried again by the page itself).
void Save();

/// The browser's storage refuses copies, or gives the page none.
bool unavailable();

/// Every copy handed to the page is on disk.
bool saved();

/// The key the copy is kept under (also the key of the older local-storage copy).
inline constexpr const char* kStorageKey = "decant/prefs.sqlite";

}  // namespace engine::BrowserStorage

#pragma once
// What a platform supplies the engine. The engine is written against this file;
// each build compiles one back end for it (the build picks the folder):
//   desktop/  an SDL window on a display server, the engine's own paced loop,
//             files that are durable by themselves, libraries (sound mixer,
//             libpng, SQLite) opened when first needed;
//   web/      a browser page's canvas, the page's animation frame owning the
//             loop, files in memory copied out to the browser, everything
//             linked in.
// The headless back end (`--headless`: an offscreen picture and a fixed 1/60 s
// step run as fast as it goes, App::RunHeadless) is the same on either build.
#include <string>

namespace engine {

class App;

namespace platform {

// --- Who owns the loop ------------------------------------------------------

/// True where the platform calls the engine once per displayed frame (a page's
/// animation frame) instead of the engine looping itself.
bool OwnsLoop();

/// A windowed run. Where the engine owns the loop: runs it (paced, asleep while
/// nothing happens) until the window closes or the game quits, and returns the
/// exit code. Where the platform owns it: starts the platform's loop and
/// returns 0 at once; the app then lives on after main returns.
int RunWindowed(App& app);

/// True where a window needs a display server the environment names (DISPLAY,
/// WAYLAND_DISPLAY); a page always has its canvas.
bool WindowNeedsDisplay();

// --- Quitting --------------------------------------------------------------

/// True where the program can end itself (a desktop window closes); a page
/// cannot close its own tab, so a game there offers no Quit.
bool CanQuit();

// --- Storage durability -----------------------------------------------------

/// The preference store's SQLite journal mode. "WAL" where the store's file is
/// itself the durable copy (a write-ahead log synced on every commit); "DELETE"
/// where files live in memory and each commit must be whole in the one file,
/// which the platform hands to durable storage after each commit
/// (web/BrowserStorage.h).
const char* StoreJournalMode();

// --- Hide and show ----------------------------------------------------------
// Where the platform owns the loop it also says when the app goes to the
// background and comes back (the page's visibility): PlatformFrames::Hide and
// Show stop game time and sound and run the app's save step
// (App::SetSaveOnHide). A desktop window is never sent away like that: it
// keeps running, idle.

// --- Audio unlock -----------------------------------------------------------
// Sound opens the same way everywhere (after the first frame). A page may play
// only after a user gesture: until the first tap its audio runs silently, and
// the page resumes it on that tap and holds it while hidden (web/page.js).

/// Called before SDL probes the sound devices: the desktop keeps the sound
/// system's own probe messages off the player's terminal.
void BeforeSoundProbe();

/// Opens the shared library `soname` for OnDemandLibrary: its handle, or null
/// with the reason in `error` (where nothing is loaded at run time: always).
void* OpenLibrary(const char* soname, std::string& error);

// --- Pixel ratio ------------------------------------------------------------
// Windows are made high-DPI everywhere: the picture has the device's own
// pixels (a phone's two or three per page pixel) and pointer positions are
// scaled to them (WindowBackend).

/// The SDL renderer a window draws through when SDL_RENDER_DRIVER names none,
/// or null for the engine's rasterizer straight into the window's surface. A
/// page's canvas has no plain surface worth drawing into: WebGL.
const char* DefaultRenderer();

}  // namespace platform
}  // namespace engine

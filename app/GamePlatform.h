#pragma once
// What the game does differently on each platform. The build compiles one of
// app/DesktopGame.cpp (the desktop and headless runs) and app/BrowserPage.cpp
// (a browser page: its store kept in the browser, the autoplay driven by the
// page's frame loop, `?autoplay=FROM-TO`, and the state the page's tests and
// benchmarks read).
#include "app/autoplay/Autoplay.h"
#include "engine/media/App.h"

namespace decant {

/// Before any scene. In a page: the preference store is put back from the
/// browser's storage and copied there after every write; the app saves on hide.
void PreparePlatform(engine::App& app);

/// Before the first scene: the autoplay's data, a folder of its own holding
/// progress FROM-1 so that the start-up scene opens level FROM. On the desktop
/// a temporary folder (or --data-dir); in a page a folder in the page's memory:
/// the player's stored progress is never touched.
void PrepareAutoplay(autoplay::Options& options);

/// Plays the autoplay's levels from the start-up scene. On the desktop: to the
/// end, then exits with the result. In a page: one frame at a time in the
/// page's loop, returning at once.
void StartAutoplay(engine::App& app, autoplay::Options options);

}  // namespace decant

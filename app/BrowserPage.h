#pragma once
// The game in a browser page: its store kept in the browser, the autoplay
// driven by the page's frame loop (`?autoplay=FROM-TO`), and the state the
// page's tests and benchmarks read.
#include <optional>

#include "app/autoplay/Autoplay.h"
#include "engine/media/App.h"

namespace decant {

/// Before any scene: the preference store is put back from the browser's
/// storage and copied there after every write; the app saves on hide.
void PrepareBrowserPage(engine::App& app);

/// Before the first scene: the page's store holds at least progress FROM-1,
/// so that the start-up scene opens level FROM (or a later one).
void PrepareBrowserAutoplay(const autoplay::Options& options);

/// Plays the autoplay's levels one frame at a time in the page's loop.
void PlayInBrowser(engine::App& app, const autoplay::Options& options);

}  // namespace decant

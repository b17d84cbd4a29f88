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

/// Plays the autoplay's levels one frame at a time in the page's loop.
void PlayInBrowser(engine::App& app, const autoplay::Options& options);

}  // namespace decant

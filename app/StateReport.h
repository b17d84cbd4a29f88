#pragma once
// For tools that play the desktop game from outside (bench/moments): with
// DECANT_STATE_REPORT=FILE set, each SIGUSR1 has the game write to FILE, before
// its next frame, the scene, every active control's tap area and the board's
// tube tap points in window pixels with the pour a shown hint suggests (JSON;
// written to FILE.part, then renamed).

#include "engine/media/App.h"

namespace decant {

void AnswerStateRequests(engine::App& app);

}  // namespace decant

/*
 * Lets an outside tool ask the running game for a JSON snapshot by sending SIGUSR1. The signal
 * handler only raises a flag; the before-frame callback lowers it, builds the text with StateJson
 * and puts it in the file. The game's objects are therefore read between frames, not in the middle
 * of an interrupted update.
 */
#include "app/StateReport.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplay/Player.h"
#include "engine/core/Scene.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/ui/ControlReport.h"
#include "game/ui/HintController.h"

namespace decant {
namespace {

volatile std::sig_atomic_t g_asked = 0;

void OnRequest(int) {
  g_asked = 1;
}

std::string StateJson() {
  nlohmann::json state;
  state["scene"] = engine::SceneManager::activeSceneName();
  nlohmann::json controls = nlohmann::json::array();
  for (const ControlArea& c : ActiveControls()) {
    controls.push_back({{"name", c.name}, {"x", c.rect.x}, {"y", c.rect.y}, {"w", c.rect.width}, {"h", c.rect.height}});
  }
  state["controls"] = controls;
  if (const Board* board = Board::Instance) {
    nlohmann::json tubes = nlohmann::json::array();
    bool moving = false;
    for (std::size_t i = 0; i < board->Tubes().size(); ++i) {
      // A pour or a tube's own move counts, so a tool can wait until the board is still.
      moving = moving || board->Marks(i).pouring || board->Tubes()[i]->IsOwnMoveRunning();
      if (auto p = autoplay::Player::TubePoint(*board, i)) {
        tubes.push_back({p->x, p->y});
      } else {
        // A null holds the place, so that index i here is still tube i in "contents" and in the
        // hint.
        tubes.push_back(nullptr);
      }
    }
    state["board"] = {{"level", board->Level().no},
                      {"playing", board->Phase() == BoardPhase::Playing},
                      {"moving", moving},
                      {"moves", board->MoveCount()},
                      {"tubes", tubes},
                      {"contents", board->State().tubes},
                      {"capacity", board->State().capacity}};
    // The pour a shown hint suggests.
    if (const HintController* hints = HintController::Current(); hints != nullptr && hints->HintShown()) {
      if (const auto& answer = hints->Answer()) state["board"]["hint"] = {answer->move.from, answer->move.to};
    }
  }
  return state.dump();
}

}  // namespace

void AnswerStateRequests(engine::App& app) {
  const char* file = SDL_getenv("DECANT_STATE_REPORT");
  if (file == nullptr || *file == '\0') return;
  const std::string path = file;
  std::signal(SIGUSR1, OnRequest);
  app.SetBeforeFrame([path] {
    if (g_asked == 0) return;
    // Lowered before the report is built: a signal that comes during the writing is answered at
    // the next frame. Several signals before one frame give one report.
    g_asked = 0;
    const std::string part = path + ".part";
    {
      // The inner block closes the stream, so the text is flushed before the rename.
      std::ofstream out(part, std::ios::trunc);
      out << StateJson() << '\n';
    }
    std::rename(part.c_str(), path.c_str());
  });
}

}  // namespace decant

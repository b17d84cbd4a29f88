/*
 * Saves the board in play with its history and remaining undos and hints, and later hands that
 * save to the next board if the level number matches.
 */
#include "game/ui/LevelResume.h"

#include <utility>

#include "game/board/Board.h"
#include "game/board/SavedBoard.h"
#include "game/ui/TopBar.h"

namespace decant {

void KeepLevelInProgress() {
  const Board* board = Board::Instance;
  const TopBar* bar = TopBar::Current();
  // The null checks come first because the board is used in the same condition and the bar just
  // below.
  if (board == nullptr || bar == nullptr || board->Phase() != BoardPhase::Playing || board->WinIsCertain()) return;
  SavedBoard saved;
  saved.level = board->Level().no;
  saved.board = board->State();
  saved.history = board->HistoryWithFlowing();
  saved.undosLeft = bar->UndoCount();
  saved.hintsLeft = bar->HintCount();
  StoreSavedBoard(saved);
}

std::optional<std::int32_t> KeptLevel() {
  const std::optional<SavedBoard> saved = LoadSavedBoard();
  if (!saved) return std::nullopt;
  return saved->level;
}

bool ResumeKeptLevel(std::int32_t level) {
  std::optional<SavedBoard> saved = LoadSavedBoard();
  if (!saved || saved->level != level) return false;
  // The save is moved out, so `saved` must not be read after this call.
  ResumeOnNextBoard(std::move(*saved));
  return true;
}

}  // namespace decant

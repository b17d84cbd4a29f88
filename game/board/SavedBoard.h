#pragma once
// A level in progress, kept across a reload, a discarded page or a closed tab:
// the level's number, the board, the boards before each move (so undo goes
// back through them as before), and the undos and hints left. It is one text
// in the preference store under its own key, written when the page goes to
// the background and emptied when the level is won or left through the game's
// own controls. A text that does not read back, or a board its level cannot
// reach by legal pours, is no level in progress: the level starts afresh.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/BoardState.h"

namespace decant {

struct SavedBoard {
  std::int32_t level = 0;
  BoardState board;                 // extraTubeAdded: the extra tube was used
  std::vector<BoardState> history;  // the boards before each move, oldest first
  std::int32_t undosLeft = 0;
  std::int32_t hintsLeft = 0;
  friend bool operator==(const SavedBoard&, const SavedBoard&) = default;
};

/// The preference key of the level in progress (an empty text: none).
inline constexpr const char* kSavedBoardKey = "level_in_progress";

/// The stored text: {"level", "capacity", "extraTube", "board": [[colour, ...], ...],
/// "history": [board, ...], "undos", "hints"}.
std::string SavedBoardText(const SavedBoard& saved);
/// The level in progress a stored text holds; none when the text is empty,
/// damaged or of another shape.
std::optional<SavedBoard> ParseSavedBoard(std::string_view text);
/// True when `saved` can be level play from `start` (the level's first board):
/// its first board is `start` (with the extra tube when it was used), each
/// later one follows from the one before by one legal pour, the board is not
/// yet won, and the allowances are not negative.
bool SavedBoardFits(const SavedBoard& saved, const BoardState& start);

/// Reads, writes and empties the stored level in progress.
std::optional<SavedBoard> LoadSavedBoard();
void StoreSavedBoard(const SavedBoard& saved);
void DropSavedBoard();

/// The level in progress the next board resumes (memory only): set where the
/// game opens at launch, taken by the board when it starts.
void ResumeOnNextBoard(SavedBoard saved);
std::optional<SavedBoard> TakeResume();

}  // namespace decant

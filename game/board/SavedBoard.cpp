/*
 * Turns a level in progress into JSON text and back, and checks by replaying legal moves that what
 * was read could have been played. Text from the preference store goes through ParseSavedBoard,
 * which judges only its shape; SavedBoardFits then needs the level's first board to judge its
 * content. Separately, one in-memory slot hands a saved level to the next board.
 */
#include "game/board/SavedBoard.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "game/data/PlayerData.h"

namespace decant {
namespace {

// Colour ids are checked against the level's own board, not here.
std::vector<TubeUnits> TubesFrom(const nlohmann::json& tubes) {
  return tubes.get<std::vector<TubeUnits>>();
}

std::optional<SavedBoard>& Pending() {
  static std::optional<SavedBoard> pending;
  return pending;
}

}  // namespace

std::string SavedBoardText(const SavedBoard& saved) {
  nlohmann::json history = nlohmann::json::array();
  // Only the tubes are stored per step; capacity and the extra tube are shared with the current
  // board and copied back on reading.
  for (const BoardState& before : saved.history) history.push_back(before.tubes);
  const nlohmann::json text = {
      {"level", saved.level},       {"capacity", saved.board.capacity}, {"extraTube", saved.board.extraTubeAdded},
      {"board", saved.board.tubes}, {"history", std::move(history)},    {"undos", saved.undosLeft},
      {"hints", saved.hintsLeft}};
  return text.dump();
}

std::optional<SavedBoard> ParseSavedBoard(std::string_view text) {
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
    SavedBoard saved;
    // A missing key or a wrong type throws a json exception, which the handler below turns into no
    // saved level.
    saved.level = doc.at("level").get<std::int32_t>();
    saved.board.capacity = doc.at("capacity").get<int>();
    saved.board.extraTubeAdded = doc.at("extraTube").get<bool>();
    saved.board.tubes = TubesFrom(doc.at("board"));
    for (const nlohmann::json& before : doc.at("history")) {
      BoardState state = saved.board;
      state.tubes = TubesFrom(before);
      saved.history.push_back(std::move(state));
    }
    saved.undosLeft = doc.at("undos").get<std::int32_t>();
    saved.hintsLeft = doc.at("hints").get<std::int32_t>();
    return saved;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

bool SavedBoardFits(const SavedBoard& saved, const BoardState& start) {
  if (saved.undosLeft < 0 || saved.hintsLeft < 0) return false;
  BoardState expected = saved.board.extraTubeAdded ? WithExtraTube(start) : start;
  // The history followed by the current board; with no history the current board itself must equal
  // the start.
  std::vector<const BoardState*> chain;
  for (const BoardState& before : saved.history) chain.push_back(&before);
  chain.push_back(&saved.board);
  if (*chain.front() != expected) return false;
  for (std::size_t i = 1; i < chain.size(); ++i) {
    bool follows = false;
    for (const Move& move : LegalMoves(*chain[i - 1])) {
      BoardState next = *chain[i - 1];
      ApplyMove(next, move);
      // Moves are not stored, so some legal move has to reproduce the next board exactly.
      if (next == *chain[i]) {
        follows = true;
        break;
      }
    }
    if (!follows) return false;
  }
  return !IsSolved(saved.board);
}

std::optional<SavedBoard> LoadSavedBoard() {
  if (!PlayerData::HasKey(kSavedBoardKey)) return std::nullopt;
  return ParseSavedBoard(PlayerData::GetString(kSavedBoardKey));
}

void StoreSavedBoard(const SavedBoard& saved) {
  PlayerData::SetString(kSavedBoardKey, SavedBoardText(saved));
}

// Emptied rather than deleted: the store has no removal of a single key.
void DropSavedBoard() {
  if (PlayerData::HasKey(kSavedBoardKey) && !PlayerData::GetString(kSavedBoardKey).empty()) {
    PlayerData::SetString(kSavedBoardKey, "");
  }
}

void ResumeOnNextBoard(SavedBoard saved) {
  Pending() = std::move(saved);
}

std::optional<SavedBoard> TakeResume() {
  // The exchange empties the slot; moving out alone would leave the optional engaged.
  return std::exchange(Pending(), std::nullopt);
}

}  // namespace decant

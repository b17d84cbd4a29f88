#pragma once
// Builds the board's objects into the current scene: the board camera, the tube
// holder and the board controller with its tube template and tuning. The game
// scene calls BuildBoard() and adds its own panels around it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "game/board/BoardTuning.h"

namespace decant {

class Board;

// The board tuning from tuning/board.json in the assets; the built-in defaults
// when the file is missing, or damaged (then an error line names the file).
BoardTuning LoadBoardTuning();

// The liquid colour table from tuning/colors.json in the assets, or the tuning's
// fallback colours when that file is missing or damaged (not the expected JSON,
// an entry that is no colour text, or no colour at all).
std::vector<engine::Color> LoadLiquidColors(const BoardTuning& tuning);

// The colour symbols from tuning/symbols.json in the assets, read once; an empty
// table (no symbols drawn) when the file is missing or damaged, said once on the
// error log.
const SymbolTable& LoadSymbolTable();

// The shipped board tuning and colour table, read once, as BuildBoard reads
// them (the menu draws its tubes with the same glass and colours).
const BoardTuning& ShippedBoardTuning();
const std::vector<engine::Color>& ShippedLiquidColors();

// Plays the refusal sound of the shipped board tuning (a tap the game will not
// take), when sound is on.
void PlayRefusalSound();

// Reads the shipped tuning and makes the pictures and sounds the board scene
// uses (pixels drawn or decoded, sounds decoded), one piece per call: a scene
// builder's first build then costs only the building. Returns false once every
// piece is made.
bool PrepareBoardStep(std::size_t step);

// Templates of one liquid layer and of one tube, built from the tuning.
engine::Prefab MakeLayerPrefab(const BoardTuning& tuning, std::vector<engine::Color> colors);
engine::Prefab MakeTubePrefab(const BoardTuning& tuning, std::vector<engine::Color> colors);

// Creates the camera (tagged main), the board object and its holder in the current
// scene and returns the board controller; the level is built in the board's first
// frame from the hand-over in PlayerData::levelToPlay. Without a tuning
// the shipped tuning and colour table are used, read on the first call only.
Board* BuildBoard(const std::optional<BoardTuning>& tuning = std::nullopt);

}  // namespace decant

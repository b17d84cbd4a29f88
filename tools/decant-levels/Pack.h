#pragma once
// Level files and the pack folder: converting between the game's level record and
// the solver's board, reading and writing enciphered level files, the manifest
// beside them, and checking a whole folder.
//
// A pack folder holds level_1 .. level_N (the game reads "levels/level_7" as
// <assets>/levels/level_7) and manifest.tsv.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Level.h"
#include "game/data/LevelManifest.h"
#include "game/solver/Solver.h"
#include "tools/decant-levels/Generator.h"

namespace decant::levels {

// The manifest's one reader and writer is the game's.
using decant::kManifestHeader;
using decant::kManifestName;
using decant::ManifestRow;
using decant::ManifestText;
using decant::ParseManifest;

std::string LevelFileName(int no);  // "level_7"

// Threads the pack commands start when --threads is not given: the CPUs the
// process's affinity mask allows.
int UsableCpuCount();

BoardState ToBoard(const Level& level);
Level ToLevel(int no, const BoardState& board);

// Base64 text of the enciphered JSON, as shipped.
std::string EncipherLevel(const Level& level);
// The inverse. Throws std::runtime_error naming `name` when the text is not
// Base64 or does not decipher with the level key, std::invalid_argument (from the
// level reader) when the JSON does not parse.
Level DecipherLevel(std::string_view text, std::string_view name);

// Reads a level file that is either shipped (enciphered) or plain JSON (starts with
// '{'), for the designer's commands. Throws std::runtime_error naming the file.
Level ReadLevelFile(const std::filesystem::path& path);

std::string ReadFile(const std::filesystem::path& path);  // throws std::runtime_error naming the file
void WriteFile(const std::filesystem::path& path, std::string_view text);

ManifestRow RowFor(const MadeLevel& level);

// {"liquidColors": ["#RRGGBB", ...]}; throws std::runtime_error naming the file.
std::vector<std::string> ReadColourTable(const std::filesystem::path& path);

// Writes level files and the manifest into `dir`, creating it, and removes level
// files of numbers not written (left from an earlier, larger pack).
void WritePack(const std::filesystem::path& dir, const std::vector<MadeLevel>& levels);

// Makes levels 1..count from `seed` on `threads` threads; `progress(done, count)`
// is called on the calling thread now and then.
std::vector<MadeLevel> MakePack(std::uint64_t seed, int count, int threads,
                                const std::function<void(int, int)>& progress = {});

struct VerifyOptions {
  std::filesystem::path dir;
  std::filesystem::path colourTable;  // empty: <dir>/../tuning/colors.json
  int expectCount = 0;                // 0: whatever the folder holds, without gaps
  bool requireManifest = true;
  int threads = 0;  // 0: all cores
};

struct VerifyReport {
  int levels = 0;
  std::vector<std::string> errors;  // each names the file and the problem
  double seconds = 0.0;
};

// Checks every level file: it deciphers with the level key and parses, its `no`
// is its number, its colour ids are in the colour table, each colour fills exactly
// one tube, it fits the board (at most kMaxStartTubes tubes), it does not start
// solved, and a solution found for it replays under the board's rules. With a
// manifest, each row must agree with its level.
VerifyReport VerifyPack(const VerifyOptions& options);

// Text picture of a board, tube numbers under the tubes and the top layer on top.
std::string ShowBoard(const Level& level);

}  // namespace decant::levels

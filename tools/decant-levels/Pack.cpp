/*
 * Turns made levels into a folder of enciphered level files plus a manifest, and checks such a
 * folder again from the bytes on disk. MakePack fills one slot per level on a pool of threads, and
 * WritePack converts, enciphers and writes those slots before the manifest. VerifyPack goes the
 * other way: it lists the folder, deciphers and solves each level in parallel, then compares the
 * findings with the manifest rows on the calling thread. Worker jobs share no results except
 * through their own slot, or under a lock for a failure. Verification gathers errors into its
 * report instead of stopping at the first bad level.
 */
#include "tools/decant-levels/Pack.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sched.h>

#include "decant/build_settings.h"
#include "game/data/LevelCipher.h"

namespace decant::levels {

namespace fs = std::filesystem;

int UsableCpuCount() {
  // The CPUs this process may run on (taskset, a container's quota), not every
  // CPU the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown, so the result is held at 1 or
  // more.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// Zero or a negative request means one thread per usable CPU.
int ThreadCount(int requested) {
  if (requested > 0) return requested;
  return UsableCpuCount();
}

// Runs job(i) for i in [0, count) on `threads` threads; `tick(done)` runs on the
// calling thread about ten times a second and once at the end.
void ParallelFor(int count, int threads, const std::function<void(int)>& job,
                 const std::function<void(int)>& tick = {}) {
  // Threads draw the next index from a shared counter instead of getting fixed ranges, so one slow
  // level does not hold up a whole block of others. Each index is handed out exactly once.
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  auto worker = [&] {
    for (int i = next++; i < count; i = next++) {
      // A job must not throw: an exception leaving a std::thread ends the program. Both callers
      // therefore catch inside the job and store the message.
      job(i);
      ++done;
    }
  };
  std::vector<std::thread> pool;
  // No more threads than jobs: 3 jobs with 8 threads requested start 3. With a count of 0 one
  // worker still starts, draws index 0 and ends at once.
  const int n = std::min(ThreadCount(threads), std::max(count, 1));
  for (int t = 0; t < n; ++t) pool.emplace_back(worker);
  if (tick) {
    while (done.load() < count) {
      tick(done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The loop may end without having reported the full count, so the last tick states it
    // outright. By then all jobs have finished and only the joins remain.
    tick(count);
  }
  for (auto& t : pool) t.join();
}

// True only if the whole text is one number that fits an int; from_chars reports overflow through
// `ec` and leftover characters through `ptr`.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "level_7" -> 7; 0 for anything else (no sign, no leading zeros).
int LevelNumberOf(const std::string& name) {
  constexpr std::string_view prefix = "level_";
  if (name.rfind(prefix, 0) != 0) return 0;
  const std::string_view digits = std::string_view(name).substr(prefix.size());
  // Refusing a leading zero gives each level exactly one file name, so "level_07" cannot stand in
  // for level 7. It also keeps 0 free to mean "not a level file".
  if (digits.empty() || digits.front() == '0') return 0;
  // from_chars accepts a minus sign, so without this test "level_-7" would come back as -7.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  int no = 0;
  return ParseInt(digits, no) ? no : 0;
}

// Everything verify has to say about one level file.
struct LevelCheck {
  std::vector<std::string> errors;
  // Set once the file has been deciphered and read as JSON. While false, the counts below mean
  // nothing and VerifyPack skips the manifest comparison.
  bool parsed = false;
  int colours = 0;
  int tubes = 0;
  // Runs of equal colour minus the number of colours, the fewest pours that could win: 9 runs in 3
  // colours give 6. Stays 0 if the board fails the shape checks.
  int lowerBound = 0;
  int foundMoves = -1;  // length of the solution replayed, -1 when none
};

// Checks run from cheap to costly. Shape errors are all collected, so one run shows everything
// wrong with a board, and the solver only sees boards that passed.
LevelCheck CheckLevel(const fs::path& file, int no, std::size_t colourTableSize) {
  LevelCheck check;
  const std::string name = file.string();
  auto fail = [&](const std::string& what) { check.errors.push_back(name + ": " + what); };
  Level level;
  try {
    level = DecipherLevel(ReadFile(file), name);
  } catch (const std::exception& e) {
    // Added without fail(), since the errors from ReadFile and from deciphering already start with
    // the file name.
    check.errors.push_back(e.what());
    return check;
  }
  check.parsed = true;
  if (level.no != no) fail("its \"no\" is " + std::to_string(level.no) + ", not " + std::to_string(no));

  const BoardState board = ToBoard(level);
  check.tubes = static_cast<int>(board.tubes.size());
  // Layers per colour id over the whole board; the map's ordering makes the errors below come out
  // by rising id.
  std::map<std::int32_t, int> layers;
  bool shapeOk = true;
  for (std::size_t t = 0; t < board.tubes.size(); ++t) {
    if (board.tubes[t].size() > static_cast<std::size_t>(solver::kCapacity)) {
      fail("tube " + std::to_string(t) + " holds " + std::to_string(board.tubes[t].size()) + " layers; a tube holds " +
           std::to_string(solver::kCapacity));
      shapeOk = false;
    }
    for (std::int32_t id : board.tubes[t]) ++layers[id];
  }
  check.colours = static_cast<int>(layers.size());
  for (const auto& [id, count] : layers) {
    if (id < 0 || static_cast<std::size_t>(id) >= colourTableSize) {
      fail("uses colour id " + std::to_string(id) + ", but the colour table has " + std::to_string(colourTableSize) +
           " colours");
      shapeOk = false;
    }
    if (count != solver::kCapacity) {
      fail("colour " + std::to_string(id) + " has " + std::to_string(count) + " layers; every colour fills one tube (" +
           std::to_string(solver::kCapacity) + ")");
      shapeOk = false;
    }
  }
  if (board.tubes.empty() || layers.empty()) {
    fail("has no liquid");
    shapeOk = false;
  }
  if (check.tubes > kMaxStartTubes) {
    fail("has " + std::to_string(check.tubes) + " tubes; the board takes at most " + std::to_string(kMaxStartTubes) +
         " at the start");
    shapeOk = false;
  }
  // Returning here leaves foundMoves at -1, which tells CheckManifestRow to compare only colours
  // and tubes.
  if (!shapeOk) return check;
  if (IsSolved(board)) {
    fail("starts solved");
    return check;
  }

  // A solution found quickly and replayed under the rules is the proof; the
  // shortest-path search only runs when the quick one gives up.
  check.lowerBound = solver::CountRuns(board) - solver::CountColours(board);
  solver::Options quick;
  quick.tryOptimal = false;
  solver::Result result = solver::Solve(board, quick);
  // A board proved unsolvable is settled, so only one that the quick search left undecided gets
  // the slower search with the pack's own limits.
  if (!result.solved && !result.unsolvable) result = solver::Solve(board, PackSolveOptions());
  if (!result.solved) {
    fail(result.unsolvable ? "cannot be solved: no sequence of pours wins it"
                           : "no solution found within the search limits");
    return check;
  }
  // The moves are replayed from the starting board, so a level does not pass on the solver's
  // `solved` flag alone.
  if (const std::string why = solver::CheckSolution(board, result.moves); !why.empty()) {
    fail("the solver's solution does not replay: " + why);
    return check;
  }
  check.foundMoves = static_cast<int>(result.moves.size());
  return check;
}

void CheckManifestRow(const ManifestRow& row, const LevelCheck& check, const std::string& where,
                      std::vector<std::string>& errors) {
  auto fail = [&](const std::string& what) { errors.push_back(where + ": " + what); };
  if (row.colours != check.colours) {
    fail("says " + std::to_string(row.colours) + " colours, the level has " + std::to_string(check.colours));
  }
  if (row.tubes != check.tubes) {
    fail("says " + std::to_string(row.tubes) + " tubes, the level has " + std::to_string(check.tubes));
  }
  // Without a replayed solution there is nothing to hold the move count against.
  if (check.foundMoves < 0) return;
  if (row.moves < check.lowerBound) {
    fail("says " + std::to_string(row.moves) + " moves, but the level needs at least " +
         std::to_string(check.lowerBound));
  }
  // The solution found here may be longer than the shortest, so it only disproves a claim of
  // optimality from above. With 18 moves found, a row saying 20 and optimal is wrong; a row saying
  // 20 without that claim, or 15, passes.
  if (row.moves > check.foundMoves && row.optimal) {
    fail("says " + std::to_string(row.moves) + " moves is the shortest, but " + std::to_string(check.foundMoves) +
         " moves solve it");
  }
}

}  // namespace

std::string LevelFileName(int no) {
  return "level_" + std::to_string(no);
}

BoardState ToBoard(const Level& level) {
  BoardState board;
  // A level without a map becomes a board with no tubes, which CheckLevel reports as having no
  // liquid.
  if (!level.map) return board;
  for (const LevelColumn& column : *level.map) board.tubes.emplace_back(column.begin(), column.end());
  return board;
}

Level ToLevel(int no, const BoardState& board) {
  auto columns = std::make_shared<std::vector<LevelColumn>>();
  for (const auto& tube : board.tubes) {
    // Each column gets its own copy of the tube, so the Level stays valid after the board changes
    // or goes away.
    columns->push_back(LevelColumn{std::make_shared<const std::vector<std::int32_t>>(tube)});
  }
  Level level;
  level.no = no;
  level.map = std::move(columns);
  return level;
}

// Must use the same key as DecipherLevel, or the files written here cannot be read back.
std::string EncipherLevel(const Level& level) {
  return LevelCipher::EncryptToBase64String(LevelToJson(level), std::string_view(build::kLevelKey));
}

Level DecipherLevel(std::string_view text, std::string_view name) {
  std::string json;
  try {
    // Only the cipher call sits inside the try. ParseLevelJson runs after it, so a JSON error
    // keeps its own message and is not reported as a wrong key.
    json = LevelCipher::DecryptBase64StringToString(text, std::string_view(build::kLevelKey));
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(std::string(name) + ": is not Base64 text (" + e.what() + ")");
  } catch (const std::runtime_error&) {
    throw std::runtime_error(std::string(name) + ": does not decipher with the level key");
  }
  return ParseLevelJson(json, name);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Only badbit counts as a failure. Reaching the end is normal, and an empty file merely sets
  // failbit on `text`, so it yields an empty string.
  if (in.bad()) throw std::runtime_error(path.string() + ": read failed");
  return text.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the test flushes the buffer, so a full disk shows up as an error here. A file
  // that failed to open is caught by the same test.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

Level ReadLevelFile(const fs::path& path) {
  const std::string text = ReadFile(path);
  const auto first = text.find_first_not_of(" \t\r\n");
  try {
    // Takes plain JSON as well as enciphered text. The first character after any white space
    // decides: "{" is not in the Base64 alphabet, so enciphered text cannot start with it.
    if (first != std::string::npos && text[first] == '{') return ParseLevelJson(text, path.string());
    return DecipherLevel(text, path.string());
  } catch (const std::invalid_argument& e) {
    // Turned into std::runtime_error so that callers meet the same type as for an unreadable file
    // or a failed decipher.
    throw std::runtime_error(e.what());
  }
}

// The tube count comes from the board and so includes the empty tubes, as CheckLevel counts them.
ManifestRow RowFor(const MadeLevel& level) {
  return ManifestRow{level.no,    level.colours, static_cast<int>(level.board.tubes.size()),
                     level.moves, level.optimal, level.branching};
}

std::vector<std::string> ReadColourTable(const fs::path& path) {
  const std::string text = ReadFile(path);
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    std::vector<std::string> colours;
    // A missing key or an entry that is not a string throws a json exception, handled below like a
    // syntax error.
    for (const auto& entry : doc.at("liquidColors")) colours.push_back(entry.get<std::string>());
    return colours;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path.string() + ": not a colour table {\"liquidColors\": [...]} (" + e.what() + ")");
  }
}

void WritePack(const fs::path& dir, const std::vector<MadeLevel>& levels) {
  fs::create_directories(dir);
  // Level files of an earlier, larger pack would otherwise linger beside this one.
  std::set<int> writing;
  for (const MadeLevel& level : levels) writing.insert(level.no);
  for (const auto& entry : fs::directory_iterator(dir)) {
    const int no = LevelNumberOf(entry.path().filename().string());
    // Going from 20 levels to 10 removes level_11 to level_20. Names that LevelNumberOf does not
    // recognise give 0 and are left alone.
    if (no != 0 && !writing.count(no) && entry.is_regular_file()) fs::remove(entry.path());
  }
  std::vector<ManifestRow> rows;
  for (const MadeLevel& level : levels) {
    WriteFile(dir / LevelFileName(level.no), EncipherLevel(ToLevel(level.no, level.board)));
    rows.push_back(RowFor(level));
  }
  // Written last, so its rows describe level files that are already on disk.
  WriteFile(dir / kManifestName, ManifestText(rows));
}

std::vector<MadeLevel> MakePack(std::uint64_t seed, int count, int threads,
                                const std::function<void(int, int)>& progress) {
  // All slots exist before the threads start and the vector never grows, so each job can write its
  // own slot without a lock. Slot i holds level i + 1 whichever thread made it.
  std::vector<MadeLevel> levels(static_cast<std::size_t>(count));
  std::mutex failMutex;
  std::string failure;
  ParallelFor(
      count, threads,
      [&](int i) {
        try {
          levels[static_cast<std::size_t>(i)] = MakeLevel(seed, i + 1);
        } catch (const std::exception& e) {
          std::lock_guard lock(failMutex);
          // Keeps the first failure only. The remaining jobs still run, and the error is thrown
          // once the threads have been joined.
          if (failure.empty()) failure = e.what();
        }
      },
      progress ? std::function<void(int)>([&](int done) { progress(done, count); }) : std::function<void(int)>());
  if (!failure.empty()) throw std::runtime_error(failure);
  return levels;
}

VerifyReport VerifyPack(const VerifyOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  VerifyReport report;
  const fs::path& dir = options.dir;
  auto fail = [&](const std::string& what) { report.errors.push_back(what); };
  if (!fs::is_directory(dir)) {
    fail(dir.string() + ": is not a folder");
    return report;
  }

  std::set<int> numbers;
  bool haveManifest = false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (name == kManifestName) {
      haveManifest = true;
      continue;
    }
    const int no = LevelNumberOf(name);
    if (no == 0 || !entry.is_regular_file()) {
      fail(entry.path().string() + ": is not a level file (level_<number>) or the manifest");
      continue;
    }
    numbers.insert(no);
  }
  // Without an expected count the highest number found sets the size: levels 1, 2 and 5 give 5,
  // and 3 and 4 are then reported missing.
  const int count = options.expectCount > 0 ? options.expectCount : (numbers.empty() ? 0 : *numbers.rbegin());
  if (count == 0) fail(dir.string() + ": holds no level files");
  for (int no = 1; no <= count; ++no) {
    if (!numbers.count(no)) fail((dir / LevelFileName(no)).string() + ": is missing");
  }
  for (int no : numbers) {
    // Can only happen with an expected count, since otherwise the count is the highest number
    // itself.
    if (no > count) fail((dir / LevelFileName(no)).string() + ": is beyond the " + std::to_string(count) + " levels");
  }

  // The levels folder's own name is dropped even when given as "levels/" or ".".
  fs::path levelsFolder = fs::absolute(dir).lexically_normal();
  // A trailing slash leaves an empty file name, and parent_path() then strips just the slash. Both
  // "/game/levels" and "/game/levels/" thus lead to "/game/tuning/colors.json".
  if (!levelsFolder.has_filename()) levelsFolder = levelsFolder.parent_path();
  const fs::path tablePath =
      options.colourTable.empty() ? levelsFolder.parent_path() / "tuning" / "colors.json" : options.colourTable;
  std::size_t tableSize = 0;
  try {
    tableSize = ReadColourTable(tablePath).size();
  } catch (const std::exception& e) {
    fail(e.what());
  }

  std::map<int, ManifestRow> manifest;
  const fs::path manifestPath = dir / kManifestName;
  if (haveManifest) {
    try {
      for (const ManifestRow& row : ParseManifest(ReadFile(manifestPath), manifestPath.string())) {
        // emplace keeps the row already there, so a repeated level is reported and compared by its
        // first row.
        if (!manifest.emplace(row.no, row).second) {
          fail(manifestPath.string() + ": level " + std::to_string(row.no) + " appears twice");
        }
      }
    } catch (const std::exception& e) {
      fail(e.what());
    }
  } else if (options.requireManifest) {
    fail(manifestPath.string() + ": is missing");
  }

  std::vector<int> present;
  for (int no : numbers) {
    // Files beyond the count were reported above and are not worth solving.
    if (no <= count) present.push_back(no);
  }
  std::vector<LevelCheck> checks(present.size());
  ParallelFor(static_cast<int>(present.size()), options.threads, [&](int i) {
    const int no = present[static_cast<std::size_t>(i)];
    try {
      checks[static_cast<std::size_t>(i)] = CheckLevel(dir / LevelFileName(no), no, tableSize);
    } catch (const std::exception& e) {
      // Catches whatever CheckLevel lets through, such as an exception from the solver, because it
      // must not leave the worker thread.
      checks[static_cast<std::size_t>(i)].errors.push_back((dir / LevelFileName(no)).string() + ": " + e.what());
    }
  });
  // Findings are merged here after the join, in rising level number, so their order in the report
  // does not depend on which thread finished first.
  for (std::size_t i = 0; i < present.size(); ++i) {
    const int no = present[i];
    const LevelCheck& check = checks[i];
    report.errors.insert(report.errors.end(), check.errors.begin(), check.errors.end());
    if (!haveManifest || !check.parsed) continue;
    const std::string where = manifestPath.string() + ": level " + std::to_string(no);
    const auto row = manifest.find(no);
    if (row == manifest.end()) {
      fail(where + ": has no row");
      continue;
    }
    CheckManifestRow(row->second, check, where, report.errors);
  }
  for (const auto& [no, row] : manifest) {
    // Only rows outside 1 to count are reported; a missing file within that range already has its
    // own error.
    if (no < 1 || no > count) fail(manifestPath.string() + ": level " + std::to_string(no) + " has no level file");
  }
  report.levels = static_cast<int>(present.size());
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

std::string ShowBoard(const Level& level) {
  const BoardState board = ToBoard(level);
  std::size_t height = static_cast<std::size_t>(solver::kCapacity);
  // Overfull tubes raise the height, so a faulty level is shown whole instead of being cut off at
  // the capacity.
  for (const auto& tube : board.tubes) height = std::max(height, tube.size());
  std::ostringstream out;
  out << "level " << level.no << ": " << board.tubes.size() << " tubes, " << solver::CountColours(board)
      << " colours\n";
  auto cell = [&](const std::string& text) {
    // Right-aligns to four characters so the columns line up with the tube numbers; longer text is
    // printed in full.
    out << (text.size() < 4 ? std::string(4 - text.size(), ' ') : std::string()) << text;
  };
  // Index 0 is the bottom layer, so rows print from the top down: a height of 4 gives 3, 2, 1, 0.
  // Testing before the decrement lets the unsigned counter stop after row 0.
  for (std::size_t row = height; row-- > 0;) {
    for (const auto& tube : board.tubes) cell(row < tube.size() ? std::to_string(tube[row]) : ".");
    out << '\n';
  }
  for (std::size_t t = 0; t < board.tubes.size(); ++t) cell("#" + std::to_string(t));
  out << '\n';
  return out.str();
}

}  // namespace decant::levels

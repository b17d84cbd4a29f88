/*
 * Applies the pouring rules to boards of colour ids and solves such a board by packing it for the
 * best-first search. The rule functions build on one another: applying a pour and replaying a
 * solution both take their verdict from the same pour-amount test, so the two cannot disagree
 * about what is legal. Solving validates first, because the packing relies on the size limits,
 * then renames colours to nibbles and searches a canonical copy. The path found is translated back
 * to the board's own tube order. Nothing is kept between calls.
 */
#include "game/solver/Solver.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "game/solver/SearchCore.h"

namespace decant::solver {

namespace {

void CheckIndex(const Level& level, int index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= level.tubes.size()) {
    throw std::out_of_range(std::string(what) + " tube " + std::to_string(index) + " is not on a board of " +
                            std::to_string(level.tubes.size()) + " tubes");
  }
}

// Counts down from the top layer until the colour changes: {1, 2, 2} gives 2. An empty tube gives
// 0, since the loop condition stops before `back()` is evaluated.
int TopRun(const std::vector<std::int32_t>& tube) {
  int run = 0;
  for (auto it = tube.rbegin(); it != tube.rend() && *it == tube.back(); ++it) ++run;
  return run;
}

// Moves are numbered from 1 in messages, while the tube numbers stay zero-based indices.
std::string MoveText(std::size_t index, Move move) {
  return "move " + std::to_string(index + 1) + " (" + std::to_string(move.from) + " -> " + std::to_string(move.to) +
         ")";
}

}  // namespace

// These limits are what the packed form can hold: four layers of 4 bits fill a 16-bit tube, and 15
// colours use nibbles 1 to 15, leaving 0 for no layer. Colours are counted across the whole board,
// so that check has to wait until the loop is done.
void Validate(const Level& level) {
  if (level.tubes.size() > static_cast<std::size_t>(kMaxTubes)) {
    throw std::invalid_argument("board has " + std::to_string(level.tubes.size()) + " tubes; the solver takes at most " +
                                std::to_string(kMaxTubes));
  }
  std::set<std::int32_t> colours;
  for (std::size_t i = 0; i < level.tubes.size(); ++i) {
    const auto& tube = level.tubes[i];
    if (tube.size() > static_cast<std::size_t>(kCapacity)) {
      throw std::invalid_argument("tube " + std::to_string(i) + " holds " + std::to_string(tube.size()) +
                                  " layers; a tube holds at most " + std::to_string(kCapacity));
    }
    for (std::int32_t colour : tube) {
      if (colour < 0) {
        throw std::invalid_argument("tube " + std::to_string(i) + " holds the negative colour id " +
                                    std::to_string(colour));
      }
      colours.insert(colour);
    }
  }
  if (colours.size() > static_cast<std::size_t>(kMaxColours)) {
    throw std::invalid_argument("board has " + std::to_string(colours.size()) + " colours; the solver takes at most " +
                                std::to_string(kMaxColours));
  }
}

int PourAmount(const Level& level, int from, int to) {
  // Both indices are checked before the same-tube test, so a bad index throws even when `from`
  // equals `to`.
  CheckIndex(level, from, "source");
  CheckIndex(level, to, "target");
  if (from == to) return 0;
  const auto& src = level.tubes[static_cast<std::size_t>(from)];
  const auto& dst = level.tubes[static_cast<std::size_t>(to)];
  if (src.empty()) return 0;
  if (dst.size() >= static_cast<std::size_t>(kCapacity)) return 0;
  if (!dst.empty() && dst.back() != src.back()) return 0;
  // A run may be split: three equal layers poured onto two of that colour give min(3, 4 - 2) = 2,
  // and one layer stays behind.
  return std::min(TopRun(src), kCapacity - static_cast<int>(dst.size()));
}

int ApplyMove(Level& level, Move move) {
  // Index errors and refusals both throw before anything is changed, so a failed call leaves the
  // level as it was.
  const int amount = PourAmount(level, move.from, move.to);
  if (amount == 0) {
    throw std::invalid_argument("the board refuses the pour from tube " + std::to_string(move.from) + " into tube " +
                                std::to_string(move.to));
  }
  auto& src = level.tubes[static_cast<std::size_t>(move.from)];
  auto& dst = level.tubes[static_cast<std::size_t>(move.to)];
  // Copied before the resize, which removes the layer it is read from.
  const std::int32_t colour = src.back();
  src.resize(src.size() - static_cast<std::size_t>(amount));
  dst.insert(dst.end(), static_cast<std::size_t>(amount), colour);
  return amount;
}

bool IsWon(const Level& level) {
  std::set<std::int32_t> seen;
  for (const auto& tube : level.tubes) {
    if (tube.empty()) continue;
    if (std::any_of(tube.begin(), tube.end(), [&](std::int32_t c) { return c != tube.front(); })) return false;
    // A failed insert means an earlier tube already holds this colour, so the colour is split.
    // Tubes need not be full to win.
    if (!seen.insert(tube.front()).second) return false;
  }
  return true;
}

int CountRuns(const Level& level) {
  int runs = 0;
  for (const auto& tube : level.tubes) {
    for (std::size_t i = 0; i < tube.size(); ++i) {
      if (i == 0 || tube[i] != tube[i - 1]) ++runs;
    }
  }
  return runs;
}

int CountColours(const Level& level) {
  std::set<std::int32_t> colours;
  for (const auto& tube : level.tubes) colours.insert(tube.begin(), tube.end());
  return static_cast<int>(colours.size());
}

std::string CheckSolution(Level level, const std::vector<Move>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move move = moves[i];
    const int n = static_cast<int>(level.tubes.size());
    // Tested here because PourAmount would throw on a bad index, while this function reports
    // problems as text.
    if (move.from < 0 || move.from >= n || move.to < 0 || move.to >= n) {
      return MoveText(i, move) + " names a tube outside the board of " + std::to_string(n) + " tubes";
    }
    if (PourAmount(level, move.from, move.to) == 0) return MoveText(i, move) + " is refused by the board";
    ApplyMove(level, move);
  }
  if (!IsWon(level)) return "the board is not won after " + std::to_string(moves.size()) + " moves";
  return {};
}

Result Solve(const Level& level, const Options& options) {
  Validate(level);
  const auto started = std::chrono::steady_clock::now();
  // With a time limit the shortest-path search gets the first half, so the fast
  // search always has time left to answer.
  detail::Deadline deadline;
  detail::Deadline shortestDeadline;
  if (options.timeBudget.count() > 0) {
    deadline = detail::Deadline(started + options.timeBudget);
    // Both deadlines count from `started`: a 1000 ms budget stops the shortest-path search at 500
    // ms and the fast one at 1000 ms, so time the first leaves unused passes to the second.
    shortestDeadline = detail::Deadline(started + (options.tryOptimal ? options.timeBudget / 2 : options.timeBudget));
  }

  // Colour ids become nibbles 1..15 in order of first appearance.
  std::map<std::int32_t, int> nibbleOf;
  detail::Board board;
  board.tubes = static_cast<int>(level.tubes.size());
  for (std::size_t i = 0; i < level.tubes.size(); ++i) {
    detail::Tube code = 0;
    for (std::size_t k = 0; k < level.tubes[i].size(); ++k) {
      // The size is read before the insertion, so the first colour gets 1; a colour already known
      // keeps its nibble.
      auto [it, added] = nibbleOf.try_emplace(level.tubes[i][k], static_cast<int>(nibbleOf.size()) + 1);
      // Layer k lands in bits 4k to 4k + 3. If the first tube is {7, 7, 9}, 7 becomes 1 and 9
      // becomes 2, giving 0x0211.
      code = static_cast<detail::Tube>(code | (it->second << (4 * k)));
      ++board.totals[static_cast<std::size_t>(it->second)];
    }
    // Kept in board order because ToBoardMoves needs the original tube positions; the search gets
    // a sorted copy.
    board.start.t[i] = code;
  }
  board.colours = static_cast<int>(nibbleOf.size());

  Result result;
  const detail::State canonicalStart = detail::Canonical(board.start, board.tubes);
  result.stats.lowerBound = detail::Heuristic(canonicalStart, board);
  auto finish = [&](Result& r) -> Result& {
    r.stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
  };

  if (detail::IsGoal(canonicalStart, board)) {
    result.solved = result.optimal = true;
    return finish(result);
  }
  result.stats.startBranching = detail::CountChildren(canonicalStart, board);
  // Pours never change how many layers a colour has, so a fifth layer rules out a win without any
  // search.
  for (int c = 1; c <= board.colours; ++c) {
    if (board.totals[static_cast<std::size_t>(c)] > kCapacity) {
      result.unsolvable = true;  // that colour can never sit in one tube
      return finish(result);
    }
  }

  // Merges one search into the result. Expanded and generated counts add up over both searches,
  // while `stored` keeps the larger of the two. A search that hit its limit contributes its counts
  // and leaves both verdict flags unset, which lets the next search run.
  auto absorb = [&](const detail::Outcome& out) {
    result.stats.expanded += out.expanded;
    result.stats.generated += out.generated;
    result.stats.stored = std::max(result.stats.stored, out.stored);
    if (out.kind == detail::Outcome::Kind::Exhausted) result.unsolvable = true;
    if (out.kind != detail::Outcome::Kind::Found) return;
    result.solved = true;
    result.moves = detail::ToBoardMoves(board, out.path);
    result.stats.meanBranching = detail::MeanBranching(out.path, board);
  };

  if (options.tryOptimal) {
    const detail::Outcome out =
        detail::Search(canonicalStart, board, detail::Weights::Shortest(), options.nodeLimit, shortestDeadline);
    absorb(out);
    // An already won board has returned earlier, so `solved` can be true here only through the
    // shortest-path search.
    result.optimal = result.solved;
  }
  // Reached when the first search was skipped or hit its limit. A solution found here leaves
  // `optimal` false, and if this search hits its limit too, `solved` and `unsolvable` both stay
  // false: the board is undecided.
  if (!result.solved && !result.unsolvable) {
    absorb(detail::Search(canonicalStart, board, detail::Weights::Fast(), options.fallbackNodeLimit, deadline));
  }
  return finish(result);
}

}  // namespace decant::solver

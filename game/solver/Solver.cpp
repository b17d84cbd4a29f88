/*
 * Solves a board by packing it into 16-bit tube codes and running one or two best-first searches
 * over them. SolveRun's constructor validates and packs the level, and settles boards that need no
 * search. Step then advances the search in slices; with tryOptimal a shortest-path search goes
 * first, and a fast one follows only if the first hit a limit. Absorb copies each finished search
 * into the result. Solve does all this in one call, while CheckSolution replays moves on the
 * original board form, independently of the packed one.
 */
#include "game/solver/Solver.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "game/solver/SearchCore.h"

namespace decant::solver {

namespace {

// The move number is shown from 1 but tube numbers stay from 0: index 0 with a pour from 2 to 5
// reads "move 1 (2 -> 5)".
std::string MoveText(std::size_t index, Move move) {
  return "move " + std::to_string(index + 1) + " (" + std::to_string(move.from) + " -> " + std::to_string(move.to) +
         ")";
}

}  // namespace

// Must pass before packing, which does no range checks: each layer takes one nibble of a tube
// code, and nibble 0 is reserved for no layer. A board without tubes is accepted.
void Validate(const BoardState& level) {
  if (level.capacity != kCapacity) {
    throw std::invalid_argument("tubes hold " + std::to_string(level.capacity) + " layers; the solver takes tubes of " +
                                std::to_string(kCapacity));
  }
  if (level.tubes.size() > static_cast<std::size_t>(kMaxTubes)) {
    throw std::invalid_argument("board has " + std::to_string(level.tubes.size()) +
                                " tubes; the solver takes at most " + std::to_string(kMaxTubes));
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

// A run is a stretch of equal neighbouring layers, so a tube of 1, 1, 2, 1 counts as three.
int CountRuns(const BoardState& level) {
  int runs = 0;
  for (const auto& tube : level.tubes) {
    for (std::size_t i = 0; i < tube.size(); ++i) {
      if (i == 0 || tube[i] != tube[i - 1]) ++runs;
    }
  }
  return runs;
}

int CountColours(const BoardState& level) {
  std::set<std::int32_t> colours;
  for (const auto& tube : level.tubes) colours.insert(tube.begin(), tube.end());
  return static_cast<int>(colours.size());
}

// Returns an empty string when the moves win, otherwise the first problem found. The level is
// taken by value, so the replay leaves the caller's board untouched.
std::string CheckSolution(BoardState level, const std::vector<Move>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move move = moves[i];
    const int n = static_cast<int>(level.tubes.size());
    // Bounds come first because PourAmount and ApplyMove are then given only indices that exist.
    if (move.from < 0 || move.from >= n || move.to < 0 || move.to >= n) {
      return MoveText(i, move) + " names a tube outside the board of " + std::to_string(n) + " tubes";
    }
    if (PourAmount(level, move.from, move.to) == 0) return MoveText(i, move) + " is refused by the board";
    ApplyMove(level, move);
  }
  if (!IsSolved(level)) return "the board is not won after " + std::to_string(moves.size()) + " moves";
  return {};
}

struct SolveRun::Impl {
  Options options;
  detail::Board board;
  detail::State canonicalStart;
  Result result;
  bool ended = false;
  bool shortestPhase = false;  // the shortest-path search is the one under way
  std::unique_ptr<detail::SearchRun> search;
  // Time spent searching so far: the time limit counts it, not the time between slices.
  std::chrono::steady_clock::duration spent{};

  // Expanded and generated counts add up over both searches, but stored keeps the larger value,
  // since the first search is freed before the second is created. A search that hit its limit sets
  // neither solved nor unsolvable.
  void Absorb(const detail::Outcome& out) {
    result.stats.expanded += out.expanded;
    result.stats.generated += out.generated;
    result.stats.stored = std::max(result.stats.stored, out.stored);
    if (out.kind == detail::Outcome::Kind::Exhausted) result.unsolvable = true;
    if (out.kind != detail::Outcome::Kind::Found) return;
    result.solved = true;
    result.moves = detail::ToBoardMoves(board, out.path);
    result.stats.meanBranching = detail::MeanBranching(out.path, board);
  }

  bool Stopped() const { return options.stop && options.stop->load(); }

  // When the search under way must end, from `now`: with a time limit the
  // shortest-path search gets its first half, so the fast search always has
  // time left to answer.
  detail::Deadline DeadlineFrom(std::chrono::steady_clock::time_point now) const {
    // A budget of zero or less means no time limit; only the stop flag can then end the search
    // early, apart from the node limit.
    if (options.timeBudget.count() <= 0) return detail::Deadline({}, options.stop);
    const auto budget = shortestPhase && options.tryOptimal ? options.timeBudget / 2 : options.timeBudget;
    // With a 10 s budget and 2 s spent, the shortest-path search gets 3 s more. If it uses its
    // full 5 s, the fast search gets the other 5 s. An overspent budget gives a deadline already
    // past.
    return detail::Deadline(now + (budget - spent), options.stop);
  }
};

SolveRun::SolveRun(const BoardState& level, const Options& options) : impl_(std::make_unique<Impl>()) {
  Validate(level);
  Impl& run = *impl_;
  run.options = options;

  // Colour ids become nibbles 1..15 in order of first appearance.
  std::map<std::int32_t, int> nibbleOf;
  detail::Board& board = run.board;
  board.tubes = static_cast<int>(level.tubes.size());
  for (std::size_t i = 0; i < level.tubes.size(); ++i) {
    detail::Tube code = 0;
    for (std::size_t k = 0; k < level.tubes[i].size(); ++k) {
      // The size is read before the insertion, so ids 7, 3, 7 become nibbles 1, 2, 1.
      auto [it, added] = nibbleOf.try_emplace(level.tubes[i][k], static_cast<int>(nibbleOf.size()) + 1);
      // Layer k lands in nibble k: nibbles 1, 1, 2 from the bottom up give 0x0211.
      code = static_cast<detail::Tube>(code | (it->second << (4 * k)));
      ++board.totals[static_cast<std::size_t>(it->second)];
    }
    board.start.t[i] = code;
  }
  board.colours = static_cast<int>(nibbleOf.size());

  Result& result = run.result;
  // The search runs on the sorted copy; board.start keeps the level's tube order, which
  // ToBoardMoves needs to name real tubes.
  run.canonicalStart = detail::Canonical(board.start, board.tubes);
  result.stats.lowerBound = detail::Heuristic(run.canonicalStart, board);
  // Set in advance so that the early returns below leave a finished run, and Step never touches
  // the search that was not created.
  run.ended = true;
  if (detail::IsGoal(run.canonicalStart, board)) {
    result.solved = result.optimal = true;
    return;
  }
  result.stats.startBranching = detail::CountChildren(run.canonicalStart, board);
  for (int c = 1; c <= board.colours; ++c) {
    if (board.totals[static_cast<std::size_t>(c)] > kCapacity) {
      result.unsolvable = true;  // that colour can never sit in one tube
      return;
    }
  }
  run.ended = false;
  run.shortestPhase = options.tryOptimal;
  // The search keeps a reference to the board, which therefore has to stay in Impl, at a fixed
  // address, for as long as the search lives.
  run.search = std::make_unique<detail::SearchRun>(
      run.canonicalStart, board, run.shortestPhase ? detail::Weights::Shortest() : detail::Weights::Fast(),
      run.shortestPhase ? options.nodeLimit : options.fallbackNodeLimit);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
SolveRun::~SolveRun() = default;

// Returns true once the result is final and false after a pause; without pauseAt it runs to the
// end. The search tests the pause only after every 64th expansion, so even a time already past
// lets some work through.
bool SolveRun::Step(std::optional<std::chrono::steady_clock::time_point> pauseAt) {
  Impl& run = *impl_;
  const auto began = std::chrono::steady_clock::now();
  const detail::Deadline pause(pauseAt, nullptr);
  while (!run.ended) {
    const auto now = std::chrono::steady_clock::now();
    const bool finished = run.search->Run(run.DeadlineFrom(now), pause);
    run.spent += std::chrono::steady_clock::now() - now;
    if (!finished) break;
    run.Absorb(run.search->outcome());
    // Frees the finished search's nodes before another is built; its outcome is a reference into
    // it, so Absorb has to run first.
    run.search.reset();
    if (run.shortestPhase) {
      // Only a solution from the shortest-path search counts as optimal; one from the fast search
      // leaves this false.
      run.result.optimal = run.result.solved;
      run.shortestPhase = false;
      // Only a search cut short by a limit goes on to the fast one: a proof that no solution
      // exists is final, and a raised stop flag ends the run.
      if (!run.result.solved && !run.result.unsolvable && !run.Stopped()) {
        run.search = std::make_unique<detail::SearchRun>(run.canonicalStart, run.board, detail::Weights::Fast(),
                                                         run.options.fallbackNodeLimit);
        continue;
      }
    }
    run.ended = true;
  }
  run.result.stats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return run.ended;
}

const Result& SolveRun::result() const {
  return impl_->result;
}

Result Solve(const BoardState& level, const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveRun run(level, options);
  run.Step(std::nullopt);
  Result result = run.result();
  // Replaces the time summed by Step with the whole call's time, which also covers validation and
  // packing.
  result.stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace decant::solver

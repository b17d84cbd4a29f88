#include "game/solver/SearchCore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace decant::solver::detail {

namespace {

// What a tube code holds, looked up instead of decoded.
struct TubeInfo {
  std::uint8_t count = 0;   // layers
  std::uint8_t top = 0;     // top colour nibble, 0 when empty
  std::uint8_t topRun = 0;  // layers of the top colour in a row
  std::uint8_t runs = 0;    // single-colour runs
};

struct Tables {
  std::array<TubeInfo, 1 << 16> info{};
  Tables() {
    for (std::uint32_t code = 0; code < (1u << 16); ++code) {
      TubeInfo ti;
      int prev = 0;
      for (int k = 0; k < kCapacity; ++k) {
        const int nib = static_cast<int>((code >> (4 * k)) & 0xF);
        if (nib == 0) break;  // codes with gaps never occur in a state
        ++ti.count;
        if (nib != prev) {
          ++ti.runs;
          ti.topRun = 0;
        }
        ++ti.topRun;
        ti.top = static_cast<std::uint8_t>(nib);
        prev = nib;
      }
      info[code] = ti;
    }
  }
};

const TubeInfo* Info() {
  static const Tables tables;
  return tables.info.data();
}

constexpr std::uint32_t LowMask(int layers) {
  return (1u << (4 * layers)) - 1u;
}

// `colour` repeated over `layers` nibbles.
constexpr std::uint32_t Repeat(std::uint32_t colour, int layers) {
  return colour * (0x1111u >> (16 - 4 * layers));
}

bool Complete(const TubeInfo& ti, const Board& board) {
  return ti.runs == 1 && ti.count == board.totals[ti.top];
}

// Calls fn(i, j, child, runDelta) for every useful pour from canonical `s`, where
// child is the canonical result and runDelta the change in the run count (0 or -1).
// Pruned, because they can only lead to a state already reachable: pouring a
// finished tube, pouring a one-colour tube into an empty one, a second empty tube
// as target, and sources or targets equal to their left neighbour (same result).
template <class Fn>
void ForEachChild(const State& s, const Board& board, Fn&& fn) {
  const TubeInfo* info = Info();
  const int n = board.tubes;
  // Targets by top colour (tubes with room), and the first empty tube: the only
  // tubes a source of that colour can pour into.
  std::array<std::uint32_t, 16> roomByTop{};
  int filled = n;  // tubes holding liquid; empties sort last
  for (int k = 0; k < n; ++k) {
    if (s.t[k] == 0) {
      filled = k;
      break;
    }
    const TubeInfo& ti = info[s.t[k]];
    if (ti.count < kCapacity) roomByTop[ti.top] |= 1u << k;
  }
  const std::uint32_t emptyBit = filled < n ? 1u << filled : 0u;
  for (int i = 0; i < filled; ++i) {
    const Tube src = s.t[i];
    if (i > 0 && src == s.t[i - 1]) continue;
    const TubeInfo& si = info[src];
    if (Complete(si, board)) continue;
    std::uint32_t targets = roomByTop[si.top] & ~(1u << i);
    if (si.runs != 1) targets |= emptyBit;
    for (; targets != 0; targets &= targets - 1) {
      const int j = std::countr_zero(targets);
      const Tube dst = s.t[j];
      if (j > 0 && dst == s.t[j - 1] && j - 1 != i) continue;
      const TubeInfo& di = info[dst];
      const int amount = std::min<int>(si.topRun, kCapacity - di.count);
      State c = s;
      c.t[i] = static_cast<Tube>(src & LowMask(si.count - amount));
      c.t[j] = static_cast<Tube>(dst | (Repeat(si.top, amount) << (4 * di.count)));
      // Only two entries moved: an insertion sort restores the order cheaply.
      for (int k = 1; k < n; ++k) {
        const Tube v = c.t[k];
        int m = k;
        while (m > 0 && c.t[m - 1] < v) {
          c.t[m] = c.t[m - 1];
          --m;
        }
        c.t[m] = v;
      }
      const int delta = (dst != 0 && amount == si.topRun) ? -1 : 0;
      fn(i, j, c, delta);
    }
  }
}

std::uint64_t Hash(const State& s) {
  std::uint64_t w[4];
  std::memcpy(w, s.t.data(), sizeof w);
  std::uint64_t h = w[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ w[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 31) ^ w[2]) * 0x94D049BB133111EBull;
  h = (h ^ (h >> 29) ^ w[3]) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

struct Node {
  State s;
  std::uint32_t parent = 0;
  std::uint16_t g = 0;
  std::uint8_t h = 0;
  std::uint8_t closed = 0;
};

constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

// Open-addressing set of node indices keyed by their states.
class StateTable {
 public:
  explicit StateTable(const std::vector<Node>& nodes) : nodes_(nodes) { Rebuild(1u << 12); }

  // Index of `s`, or kNoParent with `slot` where it would go.
  std::uint32_t Find(const State& s, std::uint64_t h, std::size_t& slot) const {
    const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32) | 1u;
    std::size_t i = static_cast<std::size_t>(h) & mask_;
    for (;; i = (i + 1) & mask_) {
      const Slot& e = slots_[i];
      if (e.tag == 0) {
        slot = i;
        return kNoParent;
      }
      if (e.tag == tag && nodes_[e.index].s == s) return e.index;
    }
  }

  void Insert(std::size_t slot, std::uint64_t h, std::uint32_t index) {
    slots_[slot] = Slot{static_cast<std::uint32_t>(h >> 32) | 1u, index};
    if (++size_ * 2 > slots_.size()) Rebuild(slots_.size() * 2);
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;  // 0 = free
    std::uint32_t index = 0;
  };

  void Rebuild(std::size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    size_ = 0;
    for (std::uint32_t idx = 0; idx < nodes_.size(); ++idx) {
      const std::uint64_t h = Hash(nodes_[idx].s);
      std::size_t i = static_cast<std::size_t>(h) & mask_;
      while (slots_[i].tag != 0) i = (i + 1) & mask_;
      slots_[i] = Slot{static_cast<std::uint32_t>(h >> 32) | 1u, idx};
      ++size_;
    }
  }

  const std::vector<Node>& nodes_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

// Buckets of node indices by (priority, h); within a bucket the newest comes first.
class OpenList {
 public:
  static constexpr int kBoundSlots = 64;  // h < 64 always: at most 16 tubes x 4 runs

  void Push(std::uint32_t priority, int h, std::uint32_t index) {
    const std::size_t b = static_cast<std::size_t>(priority) * kBoundSlots + static_cast<std::size_t>(h);
    if (b >= buckets_.size()) buckets_.resize(b + kBoundSlots);
    buckets_[b].push_back(index);
    cur_ = std::min(cur_, b);
  }

  // False when empty. `bucket` is the bucket the entry came from.
  bool Pop(std::uint32_t& index, std::size_t& bucket) {
    while (cur_ < buckets_.size() && buckets_[cur_].empty()) ++cur_;
    if (cur_ >= buckets_.size()) return false;
    index = buckets_[cur_].back();
    buckets_[cur_].pop_back();
    bucket = cur_;
    return true;
  }

  static std::size_t BucketOf(std::uint32_t priority, int h) {
    return static_cast<std::size_t>(priority) * kBoundSlots + static_cast<std::size_t>(h);
  }

 private:
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::size_t cur_ = 0;
};

}  // namespace

State Canonical(State s, int tubes) {
  std::sort(s.t.begin(), s.t.begin() + tubes, [](Tube a, Tube b) { return a > b; });
  return s;
}

int Heuristic(const State& s, const Board& board) {
  const TubeInfo* info = Info();
  int runs = 0;
  for (int i = 0; i < board.tubes; ++i) runs += info[s.t[i]].runs;
  return runs - board.colours;
}

bool IsGoal(const State& s, const Board& board) {
  const TubeInfo* info = Info();
  int runs = 0;
  for (int i = 0; i < board.tubes; ++i) {
    if (info[s.t[i]].runs > 1) return false;
    runs += info[s.t[i]].runs;
  }
  return runs == board.colours;
}

int CountChildren(const State& s, const Board& board) {
  int count = 0;
  ForEachChild(s, board, [&](int, int, const State&, int) { ++count; });
  return count;
}

double MeanBranching(const std::vector<State>& path, const Board& board) {
  if (path.size() < 2) return 0.0;
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) sum += CountChildren(path[k], board);
  return sum / static_cast<double>(path.size() - 1);
}

struct SearchRun::Impl {
  const Board& board;
  Weights weights;
  std::uint64_t nodeLimit;
  bool shortest;
  std::vector<Node> nodes;
  StateTable table{nodes};
  OpenList open;
  Outcome out;
  bool ended = false;

  Impl(const State& start, const Board& b, Weights w, std::uint64_t limit)
      : board(b), weights(w), nodeLimit(limit), shortest(w.pathWeight == w.boundWeight) {
    nodes.reserve(1u << 12);
    Node root;
    root.s = start;
    root.parent = kNoParent;
    root.h = static_cast<std::uint8_t>(Heuristic(start, board));
    std::size_t slot = 0;
    const std::uint64_t h = Hash(start);
    table.Find(start, h, slot);
    nodes.push_back(root);
    table.Insert(slot, h, 0);
    open.Push(Priority(0, root.h), root.h, 0);
  }

  std::uint32_t Priority(int g, int h) const {
    return static_cast<std::uint32_t>(g * weights.pathWeight + h * weights.boundWeight);
  }

  bool End(Outcome::Kind kind) {
    out.kind = kind;
    out.stored = nodes.size();
    ended = true;
    return true;
  }

  bool Found(std::uint32_t index, const State* last) {
    if (last) out.path.push_back(*last);
    for (std::uint32_t i = index; i != kNoParent; i = nodes[i].parent) out.path.push_back(nodes[i].s);
    std::reverse(out.path.begin(), out.path.end());
    return End(Outcome::Kind::Found);
  }

  bool Run(const Deadline& deadline, const Deadline& pause) {
    if (ended) return true;
    std::uint32_t index = 0;
    std::size_t bucket = 0;
    while (open.Pop(index, bucket)) {
      Node& node = nodes[index];
      if (node.closed || bucket != OpenList::BucketOf(Priority(node.g, node.h), node.h)) continue;  // stale entry
      node.closed = 1;
      if (IsGoal(node.s, board)) return Found(index, nullptr);
      ++out.expanded;
      if (((out.expanded & 1023u) == 0 && deadline.Passed()) || nodes.size() >= nodeLimit) {
        return End(Outcome::Kind::Limit);
      }

      const State parentState = node.s;
      const std::uint32_t previous = node.parent;
      const int g = node.g + 1;
      const int fNow = node.g + node.h;
      bool done = false;
      std::uint32_t goalParent = 0;
      State goalState;
      ForEachChild(parentState, board, [&](int, int, const State& child, int delta) {
        if (done) return;
        ++out.generated;
        if (previous != kNoParent && child == nodes[previous].s) return;  // undoes the last pour
        const int h = nodes[index].h + delta;
        // A goal one pour away is taken at once by the fast search, and by the
        // shortest-path search when nothing open can beat it.
        if (h == 0 && IsGoal(child, board) && (!shortest || g <= fNow)) {
          done = true;
          goalParent = index;
          goalState = child;
          return;
        }
        const std::uint64_t hash = Hash(child);
        std::size_t slot = 0;
        const std::uint32_t existing = table.Find(child, hash, slot);
        if (existing != kNoParent) {
          Node& other = nodes[existing];
          if (!other.closed && g < other.g) {
            other.g = static_cast<std::uint16_t>(g);
            other.parent = index;
            open.Push(Priority(g, other.h), other.h, existing);
          }
          return;
        }
        Node fresh;
        fresh.s = child;
        fresh.parent = index;
        fresh.g = static_cast<std::uint16_t>(g);
        fresh.h = static_cast<std::uint8_t>(h);
        const auto freshIndex = static_cast<std::uint32_t>(nodes.size());
        nodes.push_back(fresh);
        table.Insert(slot, hash, freshIndex);
        open.Push(Priority(g, h), h, freshIndex);
      });
      if (done) return Found(goalParent, &goalState);
      // A pause keeps the open list as it is; the next call goes on from it.
      if ((out.expanded & 63u) == 0 && pause.Passed()) return false;
    }
    // Running dry means every reachable state was expanded: there is no solution.
    return End(Outcome::Kind::Exhausted);
  }
};

SearchRun::SearchRun(const State& start, const Board& board, Weights weights, std::uint64_t nodeLimit)
    : impl_(std::make_unique<Impl>(start, board, weights, nodeLimit)) {}

SearchRun::~SearchRun() = default;

bool SearchRun::Run(const Deadline& deadline, const Deadline& pause) {
  return impl_->Run(deadline, pause);
}

const Outcome& SearchRun::outcome() const {
  return impl_->out;
}

Outcome Search(const State& start, const Board& board, Weights weights, std::uint64_t nodeLimit,
               const Deadline& deadline) {
  SearchRun run(start, board, weights, nodeLimit);
  run.Run(deadline, Deadline());
  return run.outcome();
}

std::vector<Move> ToBoardMoves(const Board& board, const std::vector<State>& path) {
  const TubeInfo* info = Info();
  std::vector<Move> moves;
  State actual = board.start;
  const int n = board.tubes;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    bool matched = false;
    for (int i = 0; i < n && !matched; ++i) {
      const TubeInfo& si = info[actual.t[i]];
      if (si.count == 0) continue;
      for (int j = 0; j < n && !matched; ++j) {
        if (j == i) continue;
        const TubeInfo& di = info[actual.t[j]];
        if (di.count >= kCapacity || (di.count > 0 && di.top != si.top)) continue;
        const int amount = std::min<int>(si.topRun, kCapacity - di.count);
        State next = actual;
        next.t[i] = static_cast<Tube>(actual.t[i] & LowMask(si.count - amount));
        next.t[j] = static_cast<Tube>(actual.t[j] | (Repeat(si.top, amount) << (4 * di.count)));
        if (Canonical(next, n) == path[k + 1]) {
          moves.push_back(Move{i, j});
          actual = next;
          matched = true;
        }
      }
    }
    if (!matched) throw std::logic_error("solver path step " + std::to_string(k + 1) + " has no pour on the board");
  }
  return moves;
}

}  // namespace decant::solver::detail

#pragma once
// Level record, its tube columns, the colour runs a tube is filled with, and the
// hand-over of the chosen level between scenes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace decant {

enum class GameDifficulty : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

// The enumeration name exactly as spelled ("Easy", "Normal", "Hard"); it prefixes
// the progress preference key. Throws std::out_of_range for any other value.
std::string_view GameDifficultyName(GameDifficulty difficulty);

// One run of one colour: `amount` layers of colour `colorId`.
struct LiquidRun {
  std::int32_t colorId = 0;
  float amount = 0.0f;
  friend bool operator==(const LiquidRun&, const LiquidRun&) = default;
};

// One tube's starting contents, bottom layer first. A null `values` (member absent
// in the file) behaves exactly like an empty tube. Copies share the same list.
struct LevelColumn {
  std::shared_ptr<const std::vector<std::int32_t>> values;

  using const_iterator = std::vector<std::int32_t>::const_iterator;
  const_iterator begin() const { return entries().begin(); }
  const_iterator end() const { return entries().end(); }
  std::size_t size() const { return entries().size(); }
  bool empty() const { return entries().empty(); }
  const std::vector<std::int32_t>& entries() const;
};

// The colour runs of one column, computed while it is walked: walking it again
// starts from the bottom again. Holds its own reference to the column's entries.
class LiquidRuns {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LiquidRun;
    using difference_type = std::ptrdiff_t;
    using pointer = const LiquidRun*;
    using reference = const LiquidRun&;

    iterator() = default;
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    iterator& operator++() {
      pos_ = next_;
      Load();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.pos_ == b.pos_; }

   private:
    friend class LiquidRuns;
    iterator(const std::vector<std::int32_t>* entries, std::size_t pos) : entries_(entries), pos_(pos) { Load(); }
    void Load();

    const std::vector<std::int32_t>* entries_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    LiquidRun current_{};
  };

  explicit LiquidRuns(LevelColumn column) : column_(std::move(column)) {}
  iterator begin() const { return iterator(&column_.entries(), 0); }
  iterator end() const { return iterator(&column_.entries(), column_.entries().size()); }
  // All runs at once, bottom first.
  std::vector<LiquidRun> ToVector() const { return {begin(), end()}; }

 private:
  LevelColumn column_;
};

// A level: its number and one column per tube in board order. Copies share the
// same `map` list; a default record (number 0, null `map`) is "no level".
struct Level {
  std::int32_t no = 0;
  std::shared_ptr<const std::vector<LevelColumn>> map;

  // One run sequence per column of `map`, in order; a new list on every call.
  std::vector<LiquidRuns> TubeContents() const;
  static LiquidRuns RunsOf(const LevelColumn& column) { return LiquidRuns(column); }
};

// A list of levels in order; null `levels` walks as empty.
struct LevelGroup {
  std::shared_ptr<const std::vector<Level>> levels;

  using const_iterator = std::vector<Level>::const_iterator;
  const_iterator begin() const { return list().begin(); }
  const_iterator end() const { return list().end(); }

 private:
  const std::vector<Level>& list() const;
};

// The level chosen for the game scene, with its difficulty.
struct LevelToPlay {
  decant::GameDifficulty difficulty = decant::GameDifficulty::Easy;
  decant::Level level{};
};

// Level files, once deciphered, are JSON: {"no": 7, "map": [{"values": [0, 0, 1]}, ...]}.
// Members are matched by exact name; others are ignored; a missing "values" is an
// empty tube. Any other shape throws std::invalid_argument naming `levelName` and
// what is wrong.
Level ParseLevelJson(std::string_view json, std::string_view levelName = "level");

// The inverse, for level tools: compact JSON with "no" and "map" (every column
// written with its "values", empty when absent).
std::string LevelToJson(const Level& level);

}  // namespace decant

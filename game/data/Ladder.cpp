/*
 * Reads level text in JSON into a Ladder, writes one back as JSON, and offers views of its
 * columns. ParseLadderJson lets the JSON library drive a LadderReader through callbacks; the
 * reader tracks its place in the nesting, collects the number and the columns, and keeps a message
 * when something does not fit. Only a parse that succeeded and met both required members becomes a
 * Ladder; otherwise an exception names the level. For play, neighbouring equal entries of a column
 * are merged into runs.
 */
#include "game/data/Ladder.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace decant {
namespace {

// Static, so that entries() and list() can return a reference to an empty vector when their
// pointer is null.
const std::vector<std::int32_t> kNoEntries;
const std::vector<Ladder> kNoLadders;

// Reads a level file straight into the record in one pass, without building a
// document first. Members are matched by exact name; any other member, however
// deeply nested, is skipped. The first problem found stops the parse and is kept
// in `error`.
class LadderReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string error;
  bool haveNo = false;
  bool haveMap = false;
  std::int32_t no = 0;
  std::vector<LadderColumn> columns;

  bool null() override { return Scalar(Kind::Null, 0); }
  bool boolean(bool) override { return Scalar(Kind::Other, 0); }
  bool number_integer(number_integer_t v) override { return Scalar(Kind::Integer, v); }
  // The library reports non-negative integers here and negative ones to number_integer. A value
  // beyond the signed 64-bit range is passed on as Huge with 0, so the cast cannot wrap it into a
  // plausible number.
  bool number_unsigned(number_unsigned_t v) override {
    const bool fits = v <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max());
    return Scalar(fits ? Kind::Integer : Kind::Huge, fits ? static_cast<std::int64_t>(v) : 0);
  }
  bool number_float(number_float_t, const string_t&) override { return Scalar(Kind::Other, 0); }
  bool string(string_t&) override { return Scalar(Kind::Other, 0); }
  bool binary(binary_t&) override { return Scalar(Kind::Other, 0); }

  bool start_object(std::size_t) override { return Open(/*object=*/true); }
  bool start_array(std::size_t) override { return Open(/*object=*/false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    // Names inside a skipped value are ignored, so a "map" nested in some other member does not
    // count.
    if (skipDepth_ > 0) return true;
    if (where_ == Where::Root) {
      next_ = name == "no" ? Next::No : name == "map" ? Next::Map : Next::Skip;
    } else {  // Where::Column
      next_ = name == "values" ? Next::Values : Next::Skip;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    if (error.empty()) error = std::string("not valid JSON (") + ex.what() + ")";
    return false;
  }

 private:
  enum class Kind { Null, Integer, Huge, Other };
  enum class Where { Top, Root, Map, Column, Values, Done };
  enum class Next { No, Map, Values, Skip };

  // The false travels back through the callback to the library, which stops there, so no later
  // event can replace the message.
  bool Fail(std::string what) {
    error = std::move(what);
    return false;
  }
  // A column is added only when its object closes, so the size is the zero-based index of the one
  // being read: a fault in the third column reports "map entry 2".
  std::string Entry() const { return "map entry " + std::to_string(columns.size()); }

  bool Scalar(Kind kind, std::int64_t v) {
    if (skipDepth_ > 0) return true;
    switch (where_) {
      case Where::Top:
      case Where::Done:
        return Fail("is not a JSON object");
      case Where::Root:
        if (next_ == Next::No) {
          // The range is checked while the value is still 64 bits wide; after the cast an
          // oversized number would look valid.
          if (kind != Kind::Integer || v < std::numeric_limits<std::int32_t>::min() ||
              v > std::numeric_limits<std::int32_t>::max()) {
            return Fail("\"no\" is not a 32-bit integer");
          }
          no = static_cast<std::int32_t>(v);
          haveNo = true;
          return true;
        }
        if (next_ == Next::Map) return Fail("\"map\" is not an array");
        return true;  // a skipped member
      case Where::Map:
        return Fail(Entry() + " is not an object");
      case Where::Column:
        if (next_ == Next::Values) {
          if (kind == Kind::Null) {
            values_.reset();  // same as no "values": an empty tube
            return true;
          }
          return Fail("\"values\" of " + Entry() + " is not an array");
        }
        return true;
      case Where::Values:
        if (kind != Kind::Integer || v < 0 || v > std::numeric_limits<std::int32_t>::max()) {
          return Fail("entry " + std::to_string(values_->size()) + " of the \"values\" of " + Entry() +
                      " is not a non-negative 32-bit integer");
        }
        values_->push_back(static_cast<std::int32_t>(v));
        return true;
    }
    return true;
  }

  bool Open(bool object) {
    if (skipDepth_ > 0) {
      // Counts brackets of either kind, since the library has already checked that they match. For
      // a skipped [[1]] the depth goes 1, 2, 1, 0, and where_ stays put meanwhile.
      ++skipDepth_;
      return true;
    }
    switch (where_) {
      case Where::Top:
        if (!object) return Fail("is not a JSON object");
        where_ = Where::Root;
        return true;
      case Where::Done:
        return Fail("is not a JSON object");
      case Where::Root:
        if (next_ == Next::No) return Fail("\"no\" is not a 32-bit integer");
        if (next_ == Next::Map) {
          if (object) return Fail("\"map\" is not an array");
          // A repeated "map" replaces the earlier one instead of adding to it.
          columns.clear();
          where_ = Where::Map;
          return true;
        }
        skipDepth_ = 1;
        return true;
      case Where::Map:
        if (!object) return Fail(Entry() + " is not an object");
        // Ensures that a column without "values" ends up with a null pointer and not with the
        // entries of its predecessor.
        values_.reset();
        where_ = Where::Column;
        return true;
      case Where::Column:
        if (next_ == Next::Values) {
          if (object) return Fail("\"values\" of " + Entry() + " is not an array");
          // A fresh vector each time, so a repeated "values" in one column also replaces the
          // earlier one.
          values_ = std::make_shared<std::vector<std::int32_t>>();
          where_ = Where::Values;
          return true;
        }
        skipDepth_ = 1;
        return true;
      case Where::Values:
        return Fail("entry " + std::to_string(values_->size()) + " of the \"values\" of " + Entry() +
                    " is not a non-negative 32-bit integer");
    }
    return true;
  }

  bool Close() {
    if (skipDepth_ > 0) {
      --skipDepth_;
      return true;
    }
    switch (where_) {
      case Where::Root:
        where_ = Where::Done;
        break;
      case Where::Map:
        // Set only once the array has closed. The same flag tells ParseLadderJson an empty "map"
        // from an absent one.
        haveMap = true;
        where_ = Where::Root;
        break;
      case Where::Column:
        columns.push_back(LadderColumn{std::move(values_)});
        values_.reset();
        where_ = Where::Map;
        break;
      case Where::Values:
        where_ = Where::Column;
        break;
      case Where::Top:
      case Where::Done:
        break;
    }
    return true;
  }

  // Names the innermost open container that is not being skipped; Open moves it inward and Close
  // outward.
  Where where_ = Where::Top;
  // May be stale after a nested container closes, which does no harm: in an object, key() sets it
  // again before the next value arrives.
  Next next_ = Next::Skip;
  int skipDepth_ = 0;
  // Entries of the column being read. Non-null whenever where_ is Values, which the error messages
  // and push_back there rely on.
  std::shared_ptr<std::vector<std::int32_t>> values_;
};

}  // namespace

std::string_view GameDifficultyName(GameDifficulty difficulty) {
  switch (difficulty) {
    case GameDifficulty::Easy:
      return "Easy";
    case GameDifficulty::Normal:
      return "Normal";
    case GameDifficulty::Hard:
      return "Hard";
  }
  throw std::out_of_range("unknown game difficulty " + std::to_string(static_cast<int>(difficulty)));
}

const std::vector<std::int32_t>& LadderColumn::entries() const { return values ? *values : kNoEntries; }

const std::vector<Ladder>& LadderGroup::list() const { return ladders ? *ladders : kNoLadders; }

// Finds the run of equal entries that starts at pos_. For {2, 2, 5} at position 0, next_ becomes 2
// and the run is colour 2 with amount 2; from position 2 it is colour 5 with amount 1. At the end
// next_ equals pos_ and current_ keeps its old value.
void LiquidRuns::iterator::Load() {
  if (entries_ == nullptr || pos_ >= entries_->size()) {
    next_ = pos_;
    return;
  }
  const std::int32_t colour = (*entries_)[pos_];
  next_ = pos_ + 1;
  while (next_ < entries_->size() && (*entries_)[next_] == colour) ++next_;
  current_ = WaterData{colour, static_cast<float>(next_ - pos_)};
}

// Gives one element per column, empty tubes included, so indices match those of the map. A null
// map gives an empty result.
std::vector<LiquidRuns> Ladder::LiquidDataMap() const {
  std::vector<LiquidRuns> runs;
  if (!map) return runs;
  runs.reserve(map->size());
  for (const LadderColumn& column : *map) runs.push_back(GetLiquidDatas(column));
  return runs;
}

Ladder ParseLadderJson(std::string_view json, std::string_view levelName) {
  LadderReader reader;
  const bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  const auto fail = [&](const std::string& what) {
    throw std::invalid_argument(std::string(levelName) + ": " + what);
  };
  // Must come before the two checks below: a parse that stopped early may also lack "map" or "no",
  // and its own message says more.
  if (!ok) fail(reader.error.empty() ? "not valid JSON" : reader.error);
  if (!reader.haveMap) fail("has no \"map\" array");
  if (!reader.haveNo) fail("has no \"no\" number");
  Ladder ladder;
  ladder.no = reader.no;
  ladder.map = std::make_shared<const std::vector<LadderColumn>>(std::move(reader.columns));
  return ladder;
}

// Writes compact JSON that ParseLadderJson accepts, such as
// {"no":3,"map":[{"values":[1,1]},{"values":[]}]}. A null map is written as an empty array, so it
// comes back as an empty map and not as null.
std::string LadderToJson(const Ladder& ladder) {
  std::string out = "{\"no\":" + std::to_string(ladder.no) + ",\"map\":[";
  if (ladder.map) {
    bool firstColumn = true;
    for (const LadderColumn& column : *ladder.map) {
      out += firstColumn ? "{\"values\":[" : ",{\"values\":[";
      firstColumn = false;
      bool first = true;
      for (std::int32_t v : column) {
        if (!first) out += ',';
        first = false;
        out += std::to_string(v);
      }
      out += "]}";
    }
  }
  out += "]}";
  return out;
}

}  // namespace decant

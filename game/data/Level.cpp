#include "game/data/Level.h"

#include <limits>
#include <stdexcept>

#include "game/data/Utf8.h"

namespace decant {
namespace {

const std::vector<std::int32_t> kNoEntries;
const std::vector<Level> kNoLevels;

// Reads a level file straight into the record in one pass over the text, with
// no document and no token objects in between. The text must be JSON as the
// standard has it (strings checked down to their escapes and UTF-8, numbers to
// their grammar); members are matched by exact name after unescaping, and any
// other member, however deeply nested, is checked and skipped. The first problem
// found stops the parse and is kept in `error`.
class LevelReader {
 public:
  explicit LevelReader(std::string_view json) : begin_(json.data()), p_(json.data()), end_(json.data() + json.size()) {}

  std::string error;
  bool haveNo = false;
  bool haveMap = false;
  std::int32_t no = 0;
  std::vector<LevelColumn> columns;

  bool Read() {
    // A leading UTF-8 byte-order mark is allowed, as JSON readers commonly do.
    if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
    Ws();
    if (p_ == end_) return Syntax("empty text");
    if (!Opens('{')) return Fail("is not a JSON object");
    if (!Object([this](std::string_view name) {
          if (name == "no") return No();
          if (name == "map") return Map();
          return Skip();
        })) {
      return false;
    }
    Ws();
    return p_ == end_ || Syntax("text after the object");
  }

 private:
  enum class Kind { Null, Integer, Other };

  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }
  bool Syntax(const char* what) {
    return Fail("not valid JSON (" + std::string(what) + " at byte " + std::to_string(p_ - begin_) + ")");
  }
  std::string Entry() const { return "map entry " + std::to_string(columns.size()); }

  void Ws() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Expect(char c, const char* what) {
    Ws();
    if (p_ == end_ || *p_ != c) return Syntax(what);
    ++p_;
    return true;
  }

  // Whether the value here opens with `open`. When it does not, a scalar there is
  // still read so that a fault in its own syntax is the error kept; the caller's
  // Fail then names the wrong type only if nothing worse was found.
  bool Opens(char open) {
    if (p_ == end_) return Syntax("expected a value");
    if (*p_ == open) return true;
    if (*p_ != '{' && *p_ != '[') Scalar();
    return false;
  }

  // Steps past the opening bracket here and, when the container is empty, past
  // its `close` too; true means there is nothing inside to read.
  bool EnterEmpty(char close) {
    ++p_;
    Ws();
    if (p_ == end_ || *p_ != close) return false;
    ++p_;
    return true;
  }

  // An object at '{': each member's name goes to `member`, which reads its value.
  template <class Member>
  bool Object(Member member) {
    if (EnterEmpty('}')) return true;
    std::string unescaped;
    for (;;) {
      Ws();
      std::string_view name;
      if (!Name(name, unescaped) || !Expect(':', "expected ':'")) return false;
      Ws();
      if (!member(name)) return false;
      Ws();
      if (p_ == end_) return Syntax("unterminated object");
      const char c = *p_++;
      if (c == '}') return true;
      if (c != ',') return Syntax("expected ',' or '}'");
    }
  }

  // An array at '[': `element` reads each element.
  template <class Element>
  bool Array(Element element) {
    if (EnterEmpty(']')) return true;
    for (;;) {
      Ws();
      if (!element()) return false;
      Ws();
      if (p_ == end_) return Syntax("unterminated array");
      const char c = *p_++;
      if (c == ']') return true;
      if (c != ',') return Syntax("expected ',' or ']'");
    }
  }

  bool No() {
    if (p_ == end_) return Syntax("expected a value");
    if (*p_ == '{' || *p_ == '[') return Fail("\"no\" is not a 32-bit integer");
    if (!Scalar()) return false;
    if (kind_ != Kind::Integer || value_ < std::numeric_limits<std::int32_t>::min() ||
        value_ > std::numeric_limits<std::int32_t>::max()) {
      return Fail("\"no\" is not a 32-bit integer");
    }
    no = static_cast<std::int32_t>(value_);
    haveNo = true;
    return true;
  }

  bool Map() {
    if (!Opens('[')) return Fail("\"map\" is not an array");
    columns.clear();
    columns.reserve(16);
    if (!Array([this] { return Column(); })) return false;
    haveMap = true;
    return true;
  }

  bool Column() {
    if (!Opens('{')) return Fail(Entry() + " is not an object");
    values_.reset();
    if (!Object([this](std::string_view name) { return name == "values" ? Values() : Skip(); })) return false;
    columns.push_back(LevelColumn{std::move(values_)});
    values_.reset();
    return true;
  }

  bool Values() {
    if (p_ == end_) return Syntax("expected a value");
    if (*p_ != '[') {
      if (*p_ != '{') {
        if (!Scalar()) return false;
        if (kind_ == Kind::Null) {
          values_.reset();  // same as no "values": an empty tube
          return true;
        }
      }
      return Fail("\"values\" of " + Entry() + " is not an array");
    }
    values_ = std::make_shared<std::vector<std::int32_t>>();
    values_->reserve(4);
    return Array([this] {
      if (p_ == end_) return Syntax("expected a value");
      const bool container = *p_ == '{' || *p_ == '[';
      if (!container && !Scalar()) return false;
      if (container || kind_ != Kind::Integer || value_ < 0 || value_ > std::numeric_limits<std::int32_t>::max()) {
        return Fail("entry " + std::to_string(values_->size()) + " of the \"values\" of " + Entry() +
                    " is not a non-negative 32-bit integer");
      }
      values_->push_back(static_cast<std::int32_t>(value_));
      return true;
    });
  }

  // Any value, checked and thrown away. Nesting is followed with an explicit
  // stack of closing brackets, so depth costs no call stack.
  bool Skip() {
    std::string closers;
    for (;;) {
      // A value.
      Ws();
      if (p_ == end_) return Syntax("expected a value");
      if (*p_ == '{' || *p_ == '[') {
        const char close = *p_ == '{' ? '}' : ']';
        ++p_;
        Ws();
        if (p_ != end_ && *p_ == close) {
          ++p_;
        } else {
          closers.push_back(close);
          if (close == '}' && !SkipName()) return false;
          continue;
        }
      } else if (!Scalar()) {
        return false;
      }
      // What follows it: closing brackets, then a separator or the end.
      for (;;) {
        if (closers.empty()) return true;
        Ws();
        if (p_ == end_) return Syntax("unterminated object or array");
        const char c = *p_++;
        if (c == closers.back()) {
          closers.pop_back();
          continue;
        }
        if (c != ',') return Syntax(closers.back() == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
        if (closers.back() == '}' && !SkipName()) return false;
        break;
      }
    }
  }
  bool SkipName() {
    Ws();
    std::string_view name;
    std::string unescaped;
    return Name(name, unescaped) && Expect(':', "expected ':'");
  }

  // A member name: a string, given unescaped (in `scratch` when it had escapes).
  bool Name(std::string_view& name, std::string& scratch) {
    if (p_ == end_ || *p_ != '"') return Syntax("expected a member name");
    const char* start = p_ + 1;
    bool escaped = false;
    if (!String(escaped, nullptr)) return false;
    if (!escaped) {
      name = std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
      return true;
    }
    p_ = start - 1;
    scratch.clear();
    String(escaped, &scratch);
    name = scratch;
    return true;
  }

  // A string at '"', up to and past its closing quote. `escaped` tells whether it
  // held any escape; `out`, when given, receives the unescaped text.
  bool String(bool& escaped, std::string* out) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && static_cast<unsigned char>(*p_) >= 0x20 && *p_ != '"' && *p_ != '\\' &&
             static_cast<unsigned char>(*p_) < 0x80) {
        ++p_;
      }
      if (out != nullptr) out->append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return Syntax("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return Syntax("control character in a string");
      if (c >= 0x80) {
        const std::size_t length =
            Utf8SequenceLength(reinterpret_cast<const std::uint8_t*>(p_), static_cast<std::size_t>(end_ - p_));
        if (length == 0) return Syntax("ill-formed UTF-8 in a string");
        if (out != nullptr) out->append(p_, length);
        p_ += length;
        continue;
      }
      // A backslash.
      escaped = true;
      ++p_;
      if (p_ == end_) return Syntax("unterminated string");
      const char e = *p_++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          if (out != nullptr) out->push_back(e);
          break;
        case 'b':
          if (out != nullptr) out->push_back('\b');
          break;
        case 'f':
          if (out != nullptr) out->push_back('\f');
          break;
        case 'n':
          if (out != nullptr) out->push_back('\n');
          break;
        case 'r':
          if (out != nullptr) out->push_back('\r');
          break;
        case 't':
          if (out != nullptr) out->push_back('\t');
          break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return Syntax("lone low surrogate in a string");
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Syntax("lone high surrogate in a string");
            p_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Syntax("lone high surrogate in a string");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out != nullptr) AppendUtf8(*out, code);
          break;
        }
        default: return Syntax("invalid escape in a string");
      }
    }
  }
  bool Hex4(std::uint32_t& code) {
    if (end_ - p_ < 4) return Syntax("truncated \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = *p_++;
      std::uint32_t d;
      if (h >= '0' && h <= '9') {
        d = static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        d = static_cast<std::uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        d = static_cast<std::uint32_t>(h - 'A' + 10);
      } else {
        return Syntax("invalid \\u escape");
      }
      code = code << 4 | d;
    }
    return true;
  }
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // A string, number or literal; sets kind_ and, for an integer, value_. An
  // integer too large for 64 bits counts as "other" (it can be nothing we take).
  bool Scalar() {
    if (p_ == end_) return Syntax("expected a value");
    const char c = *p_;
    if (c == '"') {
      bool escaped = false;
      kind_ = Kind::Other;
      return String(escaped, nullptr);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    for (std::string_view literal : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
      if (c == literal[0]) {
        if (static_cast<std::size_t>(end_ - p_) < literal.size() || std::string_view(p_, literal.size()) != literal) {
          return Syntax("invalid literal");
        }
        p_ += literal.size();
        kind_ = c == 'n' ? Kind::Null : Kind::Other;
        return true;
      }
    }
    return Syntax("expected a value");
  }
  bool Number() {
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return Syntax("invalid number");
    std::uint64_t magnitude = 0;
    bool huge = false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) {
        const auto d = static_cast<std::uint64_t>(*p_++ - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) huge = true;
        magnitude = magnitude * 10 + d;
      }
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!digit()) return Syntax("invalid number");
      while (digit()) ++p_;
      integer = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digit()) return Syntax("invalid number");
      while (digit()) ++p_;
      integer = false;
    }
    // Whatever the magnitude, only values within 32 bits are taken, so anything
    // beyond 2^62 is as good as "not an integer we can use".
    if (!integer || huge || magnitude > (std::uint64_t{1} << 62)) {
      kind_ = Kind::Other;
      return true;
    }
    kind_ = Kind::Integer;
    value_ = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  Kind kind_ = Kind::Other;
  std::int64_t value_ = 0;
  std::shared_ptr<std::vector<std::int32_t>> values_;
};

}  // namespace

std::string_view GameDifficultyName(GameDifficulty difficulty) {
  switch (difficulty) {
    case GameDifficulty::Easy: return "Easy";
    case GameDifficulty::Normal: return "Normal";
    case GameDifficulty::Hard: return "Hard";
  }
  throw std::out_of_range("unknown game difficulty " + std::to_string(static_cast<int>(difficulty)));
}

const std::vector<std::int32_t>& LevelColumn::entries() const {
  return values ? *values : kNoEntries;
}

const std::vector<Level>& LevelGroup::list() const {
  return levels ? *levels : kNoLevels;
}

void LiquidRuns::iterator::Load() {
  if (entries_ == nullptr || pos_ >= entries_->size()) {
    next_ = pos_;
    return;
  }
  const std::int32_t colour = (*entries_)[pos_];
  next_ = pos_ + 1;
  while (next_ < entries_->size() && (*entries_)[next_] == colour) ++next_;
  current_ = LiquidRun{colour, static_cast<float>(next_ - pos_)};
}

std::vector<LiquidRuns> Level::TubeContents() const {
  std::vector<LiquidRuns> runs;
  if (!map) return runs;
  runs.reserve(map->size());
  for (const LevelColumn& column : *map) runs.push_back(RunsOf(column));
  return runs;
}

Level ParseLevelJson(std::string_view json, std::string_view levelName) {
  LevelReader reader(json);
  const bool ok = reader.Read();
  const auto fail = [&](const std::string& what) { throw std::invalid_argument(std::string(levelName) + ": " + what); };
  if (!ok) fail(reader.error);
  if (!reader.haveMap) fail("has no \"map\" array");
  if (!reader.haveNo) fail("has no \"no\" number");
  Level level;
  level.no = reader.no;
  level.map = std::make_shared<const std::vector<LevelColumn>>(std::move(reader.columns));
  return level;
}

std::string LevelToJson(const Level& level) {
  std::string out = "{\"no\":" + std::to_string(level.no) + ",\"map\":[";
  if (level.map) {
    bool firstColumn = true;
    for (const LevelColumn& column : *level.map) {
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

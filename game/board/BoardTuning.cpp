/*
 * Parses the JSON tuning texts into plain structs without touching files or the engine. The board
 * tuning is forgiving: it starts from the built-in values, and a Reader per section overwrites
 * members that pass their type and range test and adds a warning for those that fail. The symbol
 * and colour tables are strict and throw std::invalid_argument on the first fault, leaving the
 * fallback to the caller. Colour texts are checked in a separate step, after parsing, with a test
 * the caller supplies.
 */
#include "game/board/BoardTuning.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/common/TuningWarning.h"

namespace decant {
namespace {

using nlohmann::json;

// Parsing runs with exceptions off, so bad JSON comes back as a discarded value and is reported as
// std::invalid_argument like the other faults. The name in front of the message is what
// LoadBoardTuning strips again.
json ParseText(std::string_view text, const char* what) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) throw std::invalid_argument(std::string(what) + ": not valid JSON");
  if (!doc.is_object()) throw std::invalid_argument(std::string(what) + ": top level is not an object");
  return doc;
}

// The opening bracket makes the length 1, so a greater length means a number is already there and
// needs a comma.
std::string ShownNumbers(const std::vector<float>& values) {
  std::string out = "[";
  for (float v : values) out += (out.size() > 1 ? ", " : "") + ShownNumber(v);
  return out + "]";
}

// Reads the members of one object of the file into values that already hold
// their built-in value. A member of the wrong type or outside its range leaves
// the built-in value and adds one warning naming it by its path.
class Reader {
 public:
  // Keeps a reference to the object, so the parsed document must outlive the reader. The warnings
  // may be null; damaged members are then skipped without a word.
  Reader(const json& obj, std::string path, std::vector<std::string>* warnings)
      : obj_(obj), path_(std::move(path)), warnings_(warnings) {}

  void Number(const char* key, float& out, float lo, float hi) {
    const json* v = Find(key);
    if (v == nullptr) return;
    // Compared as a double, before narrowing: 1e300 is seen as out of range instead of being
    // converted to a float first.
    if (v->is_number() && v->get<double>() >= lo && v->get<double>() <= hi) {
      out = v->get<float>();
    } else {
      Warn(key, *v, "a number from " + ShownNumber(lo) + " to " + ShownNumber(hi), ShownNumber(out));
    }
  }

  void Whole(const char* key, int& out, int lo, int hi) {
    const json* v = Find(key);
    if (v == nullptr) return;
    // A number written as 4.0 is not an integer to the JSON library and is refused. The 64-bit
    // comparison comes before narrowing, so 5000000000 is out of range and does not wrap into a
    // valid int.
    if (v->is_number_integer() && v->get<std::int64_t>() >= lo && v->get<std::int64_t>() <= hi) {
      out = v->get<int>();
    } else {
      Warn(key, *v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), std::to_string(out));
    }
  }

  // An empty text is accepted and has a meaning for some members: no sound for a clip, no shadow
  // for the shadow sprite.
  void Text(const char* key, std::string& out) {
    const json* v = Find(key);
    if (v == nullptr) return;
    if (v->is_string()) {
      out = v->get<std::string>();
    } else {
      Warn(key, *v, "a text", json(out).dump());
    }
  }

  void Pair(const char* key, TuningVec2& out, float lo, float hi) {
    // Starts from the current values, so a refused pair writes the same two numbers back. One bad
    // number refuses both; a pair is not mixed from file and built-in values.
    std::vector<float> both{out.x, out.y};
    Numbers(key, both, 2, lo, hi);
    out = {both[0], both[1]};
  }

  // A list of exactly `count` numbers, each from lo to hi.
  void Numbers(const char* key, std::vector<float>& out, std::size_t count, float lo, float hi) {
    const json* v = Find(key);
    if (v == nullptr) return;
    bool ok = v->is_array() && v->size() == count;
    // Once ok is false the loop does not index the value, which matters when it is no array or too
    // short.
    for (std::size_t i = 0; ok && i < count; ++i) {
      ok = (*v)[i].is_number() && (*v)[i].get<double>() >= lo && (*v)[i].get<double>() <= hi;
    }
    if (!ok) {
      Warn(key, *v, std::to_string(count) + " numbers from " + ShownNumber(lo) + " to " + ShownNumber(hi),
           ShownNumbers(out));
      return;
    }
    // Writes by index, so the list passed in must already hold count entries. It starts after all
    // entries have passed, which leaves the old list whole on a refusal.
    for (std::size_t i = 0; i < count; ++i) out[i] = (*v)[i].get<float>();
  }

  void Texts(const char* key, std::vector<std::string>& out) {
    const json* v = Find(key);
    if (v == nullptr) return;
    // An empty list is refused too, so the caller keeps at least its built-in entries.
    const bool ok =
        v->is_array() && !v->empty() && std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_string(); });
    if (!ok) {
      Warn(key, *v, "a list of texts", json(out).dump());
      return;
    }
    out = v->get<std::vector<std::string>>();
  }

  // A member that is itself an object; null when absent or (with a warning) not an object.
  const json* Section(const char* key) {
    // An absent section is normal and gives no warning; its members keep their built-in values.
    const json* v = Find(key);
    if (v == nullptr || v->is_object()) return v;
    Warn(key, *v, "an object", "the built-in values");
    return nullptr;
  }

  // Null means the member is absent. A member written as null in the file is found, fails the type
  // test of the caller and gets a warning. The pointer leads into the document and is valid as
  // long as that is.
  const json* Find(const char* key) const {
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  void Warn(const std::string& key, const json& value, const std::string& wanted, const std::string& builtIn) {
    if (warnings_ != nullptr) warnings_->push_back(DamagedValueLine(Path(key), value, wanted, builtIn));
  }

  // Names a member from the top of the file: with the path "pour/normal" the key "flowRate"
  // becomes "pour/normal/flowRate".
  std::string Path(const std::string& key) const { return path_.empty() ? key : path_ + "/" + key; }

 private:
  // Neither the object nor the warning list is owned here.
  const json& obj_;
  std::string path_;
  std::vector<std::string>* warnings_;
};

// The rows of one screen class; both classes share the field names.
void ReadRows(Reader& top, const char* name, WideLayoutTuning& w, std::vector<std::string>* warnings) {
  const json* section = top.Section(name);
  if (section == nullptr) return;
  Reader r(*section, name, warnings);
  r.Number("minAspect", w.minAspect, 0.1f, 10.0f);
  r.Whole("maxPerRow", w.maxPerRow, 1, 32);
  r.Whole("maxRows", w.maxRows, 1, 8);
  r.Number("spacing", w.spacing, 0.1f, 20.0f);
  r.Number("rowPitch", w.rowPitch, 0.1f, 50.0f);
  r.Number("sideMargin", w.sideMargin, 0.0f, 20.0f);
  // Together the reserves leave part of the screen for the board.
  const WideLayoutTuning builtIn;
  // The order of these two matters. The file's bottomReserve is not known yet, so topReserve is
  // held against the default one. bottomReserve then gets what is left: with a topReserve of 0.2
  // it may go up to 0.69.
  r.Number("topReserve", w.topReserve, 0.0f, 0.89f - builtIn.bottomReserve);
  r.Number("bottomReserve", w.bottomReserve, 0.0f, 0.89f - w.topReserve);
  r.Number("headroom", w.headroom, 0.0f, 20.0f);
  r.Number("minCameraSize", w.minCameraSize, 0.5f, 100.0f);
}

}  // namespace

// Throws just for a text that is no JSON object; anything wrong further down costs one member or
// one section. Unknown keys are ignored. The limits given here are the one range check these
// numbers get before the prefabs use them.
BoardTuning ParseBoardTuning(std::string_view text, std::vector<std::string>* warnings) {
  const json doc = ParseText(text, "board tuning");
  BoardTuning t;
  Reader top(doc, "", warnings);
  // The struct keeps the position as two floats, so a temporary pair carries the built-in values
  // in and the result out.
  TuningVec2 pos{t.boardX, t.boardY};
  top.Pair("boardPosition", pos, -50.0f, 50.0f);
  t.boardX = pos.x;
  t.boardY = pos.y;
  top.Text("cameraBackground", t.cameraBackground);
  ReadRows(top, "wideLayout", t.wideLayout, warnings);
  ReadRows(top, "phoneLayout", t.phoneLayout, warnings);
  // An absent section skips the block. The reader is made inside it because it needs the section's
  // object.
  if (const json* tube = top.Section("tube")) {
    TubeTuning& u = t.tube;
    Reader r(*tube, "tube", warnings);
    r.Number("scale", u.scale, 0.05f, 10.0f);
    r.Whole("capacity", u.capacity, 1, 64);
    r.Pair("pourOffset", u.pourOffset, -20.0f, 20.0f);
    r.Pair("leftLip", u.leftLip, -20.0f, 20.0f);
    r.Pair("rightLip", u.rightLip, -20.0f, 20.0f);
    r.Pair("glassSize", u.glassSize, 0.01f, 20.0f);
    r.Number("glassBottom", u.glassBottom, -10.0f, 10.0f);
    r.Pair("colliderSize", u.colliderSize, 0.01f, 20.0f);
    r.Pair("colliderOffset", u.colliderOffset, -20.0f, 20.0f);
    r.Text("glassColor", u.glassColor);
    r.Text("glassSprite", u.glassSprite);
    r.Text("shadowColor", u.shadowColor);
    r.Text("shadowSprite", u.shadowSprite);
    r.Pair("shadowSize", u.shadowSize, 0.0f, 20.0f);
    r.Number("shadowDrop", u.shadowDrop, -5.0f, 5.0f);
    r.Number("shadowFadeHeight", u.shadowFadeHeight, 0.0f, 20.0f);
    r.Number("streamWidth", u.streamWidth, 0.0f, 5.0f);
    r.Text("streamSprite", u.streamSprite);
    r.Text("liftGlowColor", u.liftGlowColor);
    r.Text("liftGlowSprite", u.liftGlowSprite);
    r.Pair("liftGlowScale", u.liftGlowScale, 0.0f, 20.0f);
    r.Text("surfaceLineColor", u.surfaceLineColor);
    r.Number("surfaceLineWidth", u.surfaceLineWidth, 0.0f, 2.0f);
    r.Text("glossColor", u.glossColor);
    // Four numbers in the order left, bottom, right, top, as MakeTubePrefab takes them.
    r.Numbers("glossRect", u.glossRect, 4, -20.0f, 20.0f);
    // Durations start above zero, here and in the sections below, while amplitudes and cycle
    // counts may be 0.
    r.Number("shakeTime", u.shakeTime, 0.01f, 5.0f);
    r.Number("shakeAmplitude", u.shakeAmplitude, 0.0f, 5.0f);
    r.Number("shakeCycles", u.shakeCycles, 0.0f, 50.0f);
  }
  if (const json* seg = top.Section("layer")) {
    LayerTuning& s = t.layer;
    Reader r(*seg, "layer", warnings);
    r.Number("spriteSize", s.spriteSize, 0.01f, 10.0f);
    r.Number("floorSize", s.floorSize, 0.0f, 10.0f);
    r.Number("liquidWidth", s.liquidWidth, 0.01f, 10.0f);
    r.Text("bodySprite", s.bodySprite);
    r.Text("floorSprite", s.floorSprite);
  }
  if (const json* cap = top.Section("cap")) {
    CapTuning& c = t.cap;
    Reader r(*cap, "cap", warnings);
    // Sprite names are stored as they come. Whether a picture exists is found out when the prefab
    // asks for it.
    r.Text("capSprite", c.capSprite);
    r.Pair("capSize", c.capSize, 0.0f, 20.0f);
    r.Number("restY", c.restY, -20.0f, 20.0f);
    r.Number("dropHeight", c.dropHeight, 0.0f, 20.0f);
    r.Number("dropTime", c.dropTime, 0.01f, 5.0f);
    r.Text("sparkleSprite", c.sparkleSprite);
    r.Text("sparkleColor", c.sparkleColor);
    r.Number("sparkleSize", c.sparkleSize, 0.0f, 20.0f);
    r.Number("sparkleTime", c.sparkleTime, 0.01f, 5.0f);
  }
  if (const json* pour = top.Section("pour")) {
    PourTuning& p = t.pour;
    Reader r(*pour, "pour", warnings);
    // The pairs carry pointers, so the values read land in p itself although the loop variables
    // are copies.
    for (auto [key, timeline] : {std::pair{"normal", &p.normal}, std::pair{"quick", &p.quick}}) {
      if (const json* section = r.Section(key)) {
        // Takes its path from the outer reader, so that warnings name the full way down, such as
        // "pour/quick/tiltRate".
        Reader tr(*section, r.Path(key), warnings);
        tr.Number("travelSpeed", timeline->travelSpeed, 0.1f, 1000.0f);
        tr.Number("minTravelRate", timeline->minTravelRate, 0.1f, 1000.0f);
        tr.Number("tiltRate", timeline->tiltRate, 0.1f, 1000.0f);
        tr.Number("flowRate", timeline->flowRate, 0.1f, 1000.0f);
      }
    }
    r.Number("streamThinWidth", p.streamThinWidth, 0.0f, 1.0f);
    r.Number("streamSwell", p.streamSwell, 0.0f, 0.5f);
    r.Number("streamFall", p.streamFall, 0.0f, 0.5f);
    r.Text("splashColor", p.splashColor);
    r.Pair("rippleSize", p.rippleSize, 0.0f, 5.0f);
    r.Number("ripplePulse", p.ripplePulse, 0.0f, 100.0f);
    r.Number("dropSize", p.dropSize, 0.0f, 5.0f);
    r.Number("dropHeight", p.dropHeight, 0.0f, 5.0f);
    r.Number("dropSpread", p.dropSpread, 0.0f, 5.0f);
    r.Number("dropRate", p.dropRate, 0.0f, 100.0f);
    r.Number("sloshAngle", p.sloshAngle, 0.0f, 45.0f);
    r.Number("sloshTime", p.sloshTime, 0.01f, 5.0f);
    r.Number("sloshCycles", p.sloshCycles, 0.0f, 20.0f);
    r.Number("glideTime", p.glideTime, 0.01f, 5.0f);
  }
  if (const json* clips = top.Section("clips")) {
    // Names again, with no check that the sounds exist; ClipOrNone reports a missing one.
    Reader r(*clips, "clips", warnings);
    r.Text("soundLift", t.clips.soundLift);
    r.Text("soundDrop", t.clips.soundDrop);
    r.Text("soundPour", t.clips.soundPour);
    r.Text("soundRefuse", t.clips.soundRefuse);
    r.Text("winClip", t.clips.winClip);
    r.Text("soundComplete", t.clips.soundComplete);
  }
  // Tests for texts alone. Whether they are colours is left to CheckColours, which has to run
  // before they are converted.
  top.Texts("fallbackLiquidColors", t.fallbackLiquidColors);
  return t;
}

// Replaces each colour text that fails the test with its built-in value and adds a warning. The
// test comes from the caller, so that this code does not depend on the engine's colour type. A new
// colour member of the tuning needs its own line here, or a bad text in it would throw when the
// prefabs convert it.
void CheckColours(BoardTuning& tuning, const std::function<bool(const std::string&)>& isColour,
                  std::vector<std::string>& warnings) {
  const BoardTuning builtIn;
  auto check = [&](const char* path, std::string& value, const std::string& fallback) {
    if (isColour(value)) return;
    // Dumped as JSON so that the text appears in quotes, which makes an empty one visible.
    warnings.push_back(std::string(path) + " is " + json(value).dump() + ", not a colour; using " + fallback);
    value = fallback;
  };
  check("cameraBackground", tuning.cameraBackground, builtIn.cameraBackground);
  check("tube/glassColor", tuning.tube.glassColor, builtIn.tube.glassColor);
  check("tube/shadowColor", tuning.tube.shadowColor, builtIn.tube.shadowColor);
  check("tube/liftGlowColor", tuning.tube.liftGlowColor, builtIn.tube.liftGlowColor);
  check("tube/surfaceLineColor", tuning.tube.surfaceLineColor, builtIn.tube.surfaceLineColor);
  check("tube/glossColor", tuning.tube.glossColor, builtIn.tube.glossColor);
  check("cap/sparkleColor", tuning.cap.sparkleColor, builtIn.cap.sparkleColor);
  check("pour/splashColor", tuning.pour.splashColor, builtIn.pour.splashColor);
  // The list is replaced as a whole, since swapping single entries could repeat a colour that is
  // already in it.
  if (!std::all_of(tuning.fallbackLiquidColors.begin(), tuning.fallbackLiquidColors.end(), isColour)) {
    warnings.push_back("fallbackLiquidColors holds an entry that is not a colour; using the built-in colours");
    tuning.fallbackLiquidColors = builtIn.fallbackLiquidColors;
  }
}

// Covers the glass and the collider together, in world units. With a glass 1 wide and a collider
// 1.2 wide at scale 0.5, the half width is 1.2 * 0.5 * 0.5 = 0.3. A glass from 0 to 4 and a
// collider 5 high centred at 2 span -0.5 to 4.5, scaled to -0.25 and 2.25. BuildBoard adds the
// lean reach afterwards.
TubeFootprint FootprintOf(const TubeTuning& u) {
  const float glassTop = u.glassBottom + u.glassSize.y;
  const float boxBottom = u.colliderOffset.y - u.colliderSize.y * 0.5f;
  const float boxTop = u.colliderOffset.y + u.colliderSize.y * 0.5f;
  return TubeFootprint{std::max(u.glassSize.x, u.colliderSize.x) * 0.5f * u.scale,
                       std::min(u.glassBottom, boxBottom) * u.scale, std::max(glassTop, boxTop) * u.scale};
}

// Size and inks may be left out and keep their defaults, but a fault in what is present throws,
// and a list of symbols is required. The table under construction is then dropped, so callers do
// not see half of one.
SymbolTable ParseSymbolTable(std::string_view text) {
  const json doc = ParseText(text, "symbol table");
  // Does not return. The checks below rely on that: the lines after them use the value without
  // testing it again.
  auto fail = [](const std::string& what) -> void { throw std::invalid_argument("symbol table: " + what); };
  SymbolTable table;
  if (auto it = doc.find("size"); it != doc.end()) {
    // Tested as a float, so a tiny number such as 1e-60, which becomes 0, is refused as well.
    if (!it->is_number() || !(it->get<float>() > 0.0f)) fail("size is not a number above 0");
    table.size = it->get<float>();
  }
  // Checks for a string alone; LoadSymbolTable checks that it is a colour.
  for (auto [key, out] : {std::pair{"darkInk", &table.darkInk}, std::pair{"lightInk", &table.lightInk}}) {
    if (auto it = doc.find(key); it != doc.end()) {
      if (!it->is_string()) fail(std::string(key) + " is not a string");
      *out = it->get<std::string>();
    }
  }
  auto list = doc.find("symbols");
  if (list == doc.end() || !list->is_array() || list->empty()) fail("symbols is not a non-empty list");
  for (const json& symbol : *list) {
    // A symbol that is no object has no members to search, so end() stands in. The object test on
    // the next line comes first and stops before that iterator is used.
    auto parts = symbol.is_object() ? symbol.find("parts") : symbol.end();
    if (!symbol.is_object() || parts == symbol.end() || !parts->is_array() || parts->empty())
      fail("a symbol has no list of parts");
    std::vector<std::vector<TuningVec2>> shape;
    for (const json& part : *parts) {
      // Three points are the fewest that enclose an area.
      if (!part.is_array() || part.size() < 3 || part.size() > 16) fail("a part is not a list of 3 to 16 points");
      std::vector<TuningVec2> points;
      for (const json& p : part) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          fail("a point is not two numbers");
        points.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      shape.push_back(std::move(points));
    }
    table.symbols.push_back(std::move(shape));
  }
  return table;
}

// Checks the form alone. An empty list is returned as it is and an entry may be any text;
// LoadLiquidColors refuses both an empty list and a text that is no colour.
std::vector<std::string> ParseLiquidColors(std::string_view text) {
  const json doc = ParseText(text, "colour table");
  auto it = doc.find("liquidColors");
  if (it == doc.end() || !it->is_array()) throw std::invalid_argument("colour table: liquidColors is not a list");
  std::vector<std::string> colors;
  for (const json& e : *it) {
    if (!e.is_string()) throw std::invalid_argument("colour table: liquidColors holds a non-string entry");
    colors.push_back(e.get<std::string>());
  }
  return colors;
}

}  // namespace decant

#include "game/board/BoardTuning.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace decant {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("board tuning: " + what); }

json ParseText(std::string_view text, const char* what) {
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) throw std::invalid_argument(std::string(what) + ": not valid JSON");
  if (!doc.is_object()) throw std::invalid_argument(std::string(what) + ": top level is not an object");
  return doc;
}

void Read(const json& obj, const char* key, float& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_number()) Fail(std::string(key) + " is not a number");
  out = it->get<float>();
}

void Read(const json& obj, const char* key, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_number_integer()) Fail(std::string(key) + " is not an integer");
  out = it->get<int>();
}

void Read(const json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_string()) Fail(std::string(key) + " is not a string");
  out = it->get<std::string>();
}

void Read(const json& obj, const char* key, TuningVec2& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Fail(std::string(key) + " is not a pair of numbers");
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void Read(const json& obj, const char* key, std::vector<std::string>& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (!it->is_array()) Fail(std::string(key) + " is not a list");
  std::vector<std::string> list;
  for (const json& e : *it) {
    if (!e.is_string()) Fail(std::string(key) + " holds a non-string entry");
    list.push_back(e.get<std::string>());
  }
  out = std::move(list);
}

const json* Section(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_object()) Fail(std::string(key) + " is not an object");
  return &*it;
}

}  // namespace

BoardTuning ParseBoardTuning(std::string_view text) {
  const json doc = ParseText(text, "board tuning");
  BoardTuning t;
  Read(doc, "minTubeSpacing", t.minTubeSpacing);
  TuningVec2 pos{t.boardX, t.boardY};
  Read(doc, "boardPosition", pos);
  t.boardX = pos.x;
  t.boardY = pos.y;
  Read(doc, "cameraBackground", t.cameraBackground);

  if (auto it = doc.find("cameraSizes"); it != doc.end()) {
    if (!it->is_array() || it->empty()) Fail("cameraSizes is not a non-empty list");
    std::vector<CameraSizeEntry> sizes;
    for (const json& e : *it) {
      if (!e.is_object()) Fail("cameraSizes holds a non-object entry");
      CameraSizeEntry entry{INT_MAX, 0.0f};
      Read(e, "maxTubes", entry.maxTubes);
      Read(e, "size", entry.size);
      if (!sizes.empty() && entry.maxTubes <= sizes.back().maxTubes) Fail("cameraSizes is not sorted by maxTubes");
      sizes.push_back(entry);
    }
    t.cameraSizes = std::move(sizes);
  }

  if (const json* wide = Section(doc, "wideLayout")) {
    WideLayoutTuning& w = t.wideLayout;
    Read(*wide, "minAspect", w.minAspect);
    Read(*wide, "maxPerRow", w.maxPerRow);
    Read(*wide, "maxRows", w.maxRows);
    if (w.maxPerRow < 1 || w.maxRows < 1) Fail("wideLayout maxPerRow and maxRows must be at least 1");
    Read(*wide, "spacing", w.spacing);
    Read(*wide, "rowPitch", w.rowPitch);
    if (!(w.spacing > 0.0f) || !(w.rowPitch > 0.0f)) Fail("wideLayout spacing and rowPitch must be above 0");
    Read(*wide, "sideMargin", w.sideMargin);
    Read(*wide, "topReserve", w.topReserve);
    Read(*wide, "bottomReserve", w.bottomReserve);
    if (!(w.topReserve >= 0.0f && w.bottomReserve >= 0.0f && w.topReserve + w.bottomReserve < 0.9f))
      Fail("wideLayout reserves must leave part of the screen for the board");
    Read(*wide, "headroom", w.headroom);
    Read(*wide, "minCameraSize", w.minCameraSize);
  }
  if (const json* tube = Section(doc, "tube")) {
    TubeTuning& u = t.tube;
    Read(*tube, "scale", u.scale);
    if (!(u.scale > 0.0f)) Fail("tube scale must be above 0");
    Read(*tube, "capacity", u.capacity);
    if (u.capacity < 1) Fail("capacity must be at least 1");
    Read(*tube, "pourOffset", u.pourOffset);
    Read(*tube, "leftLip", u.leftLip);
    Read(*tube, "rightLip", u.rightLip);
    Read(*tube, "glassSize", u.glassSize);
    Read(*tube, "glassBottom", u.glassBottom);
    Read(*tube, "colliderSize", u.colliderSize);
    Read(*tube, "colliderOffset", u.colliderOffset);
    Read(*tube, "glassColor", u.glassColor);
    Read(*tube, "glassSprite", u.glassSprite);
    Read(*tube, "shadowColor", u.shadowColor);
    Read(*tube, "streamWidth", u.streamWidth);
    Read(*tube, "streamSprite", u.streamSprite);
    Read(*tube, "liftGlowColor", u.liftGlowColor);
    Read(*tube, "liftGlowSprite", u.liftGlowSprite);
    Read(*tube, "liftGlowScale", u.liftGlowScale);
    Read(*tube, "surfaceLineColor", u.surfaceLineColor);
    Read(*tube, "surfaceLineWidth", u.surfaceLineWidth);
    Read(*tube, "glossColor", u.glossColor);
    if (auto it = tube->find("glossRect"); it != tube->end()) {
      if (!it->is_array() || it->size() != 4) Fail("glossRect is not four numbers");
      std::vector<float> r;
      for (const json& e : *it) {
        if (!e.is_number()) Fail("glossRect is not four numbers");
        r.push_back(e.get<float>());
      }
      u.glossRect = std::move(r);
    }
    Read(*tube, "shakeTime", u.shakeTime);
    if (!(u.shakeTime > 0.0f)) Fail("shakeTime must be above 0");
    Read(*tube, "shakeAmplitude", u.shakeAmplitude);
    Read(*tube, "shakeCycles", u.shakeCycles);
  }
  if (const json* seg = Section(doc, "layer")) {
    LayerTuning& s = t.layer;
    Read(*seg, "spriteSize", s.spriteSize);
    Read(*seg, "floorSize", s.floorSize);
    Read(*seg, "liquidWidth", s.liquidWidth);
    Read(*seg, "bodySprite", s.bodySprite);
    Read(*seg, "floorSprite", s.floorSprite);
  }
  if (const json* clips = Section(doc, "clips")) {
    Read(*clips, "soundLift", t.clips.soundLift);
    Read(*clips, "soundDrop", t.clips.soundDrop);
    Read(*clips, "soundPour", t.clips.soundPour);
    Read(*clips, "soundRefuse", t.clips.soundRefuse);
    Read(*clips, "winClip", t.clips.winClip);
  }
  Read(doc, "fallbackLiquidColors", t.fallbackLiquidColors);
  if (t.minTubeSpacing <= 0.0f) Fail("minTubeSpacing must be above 0");
  return t;
}

TubeFootprint FootprintOf(const TubeTuning& u) {
  const float glassTop = u.glassBottom + u.glassSize.y;
  const float boxBottom = u.colliderOffset.y - u.colliderSize.y * 0.5f;
  const float boxTop = u.colliderOffset.y + u.colliderSize.y * 0.5f;
  return TubeFootprint{std::max(u.glassSize.x, u.colliderSize.x) * 0.5f * u.scale,
                       std::min(u.glassBottom, boxBottom) * u.scale, std::max(glassTop, boxTop) * u.scale};
}

SymbolTable ParseSymbolTable(std::string_view text) {
  const json doc = ParseText(text, "symbol table");
  auto fail = [](const std::string& what) -> void { throw std::invalid_argument("symbol table: " + what); };
  SymbolTable table;
  if (auto it = doc.find("size"); it != doc.end()) {
    if (!it->is_number() || !(it->get<float>() > 0.0f)) fail("size is not a number above 0");
    table.size = it->get<float>();
  }
  for (auto [key, out] : {std::pair{"darkInk", &table.darkInk}, std::pair{"lightInk", &table.lightInk}}) {
    if (auto it = doc.find(key); it != doc.end()) {
      if (!it->is_string()) fail(std::string(key) + " is not a string");
      *out = it->get<std::string>();
    }
  }
  auto list = doc.find("symbols");
  if (list == doc.end() || !list->is_array() || list->empty()) fail("symbols is not a non-empty list");
  for (const json& symbol : *list) {
    auto parts = symbol.is_object() ? symbol.find("parts") : symbol.end();
    if (!symbol.is_object() || parts == symbol.end() || !parts->is_array() || parts->empty())
      fail("a symbol has no list of parts");
    std::vector<std::vector<TuningVec2>> shape;
    for (const json& part : *parts) {
      if (!part.is_array() || part.size() < 3 || part.size() > 16) fail("a part is not a list of 3 to 16 points");
      std::vector<TuningVec2> points;
      for (const json& p : part) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) fail("a point is not two numbers");
        points.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      shape.push_back(std::move(points));
    }
    table.symbols.push_back(std::move(shape));
  }
  return table;
}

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

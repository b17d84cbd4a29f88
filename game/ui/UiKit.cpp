/*
 * Builds the screens' rects, labels, buttons, panel clips and icons, taking their values from a
 * JSON file with built-in fallbacks. A lookup goes through At into the document that Tuning loads
 * once; a missing value silently gives the caller's fallback, while a damaged one gives the
 * fallback and one log line. The Make functions layer on each other, from a bare rect up to a
 * labelled button. Icons are inside tests on a unit square, chosen by name in MakeShape, sampled
 * to pixels by Rasterise and cached as sprites by Icon; IconWarmer draws them ahead, one per
 * frame.
 */
#include "game/ui/UiKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Animator.h"
#include "engine/media/Image.h"
#include "engine/media/UI.h"
#include "engine/resources/Resources.h"
#include "game/common/AssetLimits.h"
#include "game/common/TuningWarning.h"
#include "game/ui/UiTuningRanges.h"

namespace decant::ui_kit {

namespace {

LookupObserver& Observer() {
  // A local static is made on first use, so a lookup during another file's static set-up still
  // finds it.
  static LookupObserver observer;
  return observer;
}

const nlohmann::json* At(const std::string& path, const nlohmann::json& fallback) {
  // Told before the search, so the observer also hears of paths the file does not have.
  if (Observer()) Observer()(path, fallback);
  const nlohmann::json* node = &Tuning();
  // One step per '/'-separated name (a trailing '/' adds none). The screens
  // look up a few hundred values while they are built, before the first frame.
  std::string_view rest(path);
  // "clips/popup/length" takes three steps: clips, popup, then length, where no slash is left and
  // the loop ends. The result points into Tuning's static document and stays good for the whole
  // run; null means a name was missing or its parent was not an object.
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    if (!node->is_object()) return nullptr;
    auto it = node->find(rest.substr(0, slash));
    if (it == node->end()) return nullptr;
    node = &*it;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return node;
}

}  // namespace

nlohmann::json ParseTuning(const std::string& text, const std::string& fileName) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text);
    // Callers may count on an object: an array or a bare number at the top is logged and replaced
    // by the empty object at the end.
    if (doc.is_object()) return doc;
    engine::Log::Error(fileName + ": the top level is not an object; using the built-in screen values");
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, ...": the reason without the code.
    std::string why = e.what();
    if (const auto end = why.find("] "); why.rfind("[json.", 0) == 0 && end != std::string::npos) why.erase(0, end + 2);
    engine::Log::Error(fileName + ": not valid JSON (" + why + "); using the built-in screen values");
  }
  return nlohmann::json::object();
}

const nlohmann::json& Tuning() {
  // Loaded on the first lookup and kept, so later edits to the file have no effect until the next
  // start.
  static const nlohmann::json tuning = [] {
    constexpr const char* kFile = "tuning/ui.json";
    std::optional<std::string> text;
    try {
      text = engine::Resources::LoadText(kFile, kMaxTuningFileBytes);
    } catch (const std::runtime_error& e) {
      engine::Log::Error(std::string(kFile) + ": " + e.what() + "; using the built-in screen values");
    }
    // No text, whether after a logged read error or not, means an empty object, so later lookups
    // miss and take their fallbacks.
    if (!text) return nlohmann::json::object();
    return ParseTuning(*text, kFile);
  }();
  return tuning;
}

void SetLookupObserver(LookupObserver observer) {
  // There is one observer at a time, an empty one turns reporting off, and lookups made before
  // this call are not reported again.
  Observer() = std::move(observer);
}

namespace {

// Numbers the screens read with no range of their own (none should be) stay finite and sane.
constexpr ValueRange kAnyNumber{-100000.0f, 100000.0f};

std::string Wanted(const std::string& path, const char* what) {
  // Uses the same range as InRange, so the log names the limits the value was really tested
  // against.
  const ValueRange r = RangeOf(path).value_or(kAnyNumber);
  return std::string(what) + " from " + ShownNumber(r.lo) + " to " + ShownNumber(r.hi);
}

// One line per damaged value, however often the screens read it.
void WarnOnce(const std::string& path, const nlohmann::json& value, const std::string& wanted,
              const std::string& builtIn) {
  static std::set<std::string> warned;
  // Insert reports false for a path already in the set. The key is the path alone, so a second
  // kind of damage at the same path is not logged.
  if (!warned.insert(path).second) return;
  engine::Log::Error("tuning/ui.json: " + DamagedValueLine(path, value, wanted, builtIn));
}

bool InRange(const std::string& path, const nlohmann::json& v) {
  // The type is tested first because get<double> throws on a text or a list.
  return v.is_number() && RangeOf(path).value_or(kAnyNumber).Holds(v.get<double>());
}

}  // namespace

std::string Text(const std::string& path, const std::string& fallback) {
  const auto* node = At(path, fallback);
  // A missing value is normal and not logged; only one of the wrong type is. The same split holds
  // in Number, Flag and Pair.
  if (node == nullptr) return fallback;
  if (node->is_string()) return node->get<std::string>();
  WarnOnce(path, *node, "a text", nlohmann::json(fallback).dump());
  return fallback;
}

float Number(const std::string& path, float fallback) {
  const auto* node = At(path, fallback);
  if (node == nullptr) return fallback;
  // Whole numbers pass as well: 3 in the file is read as 3.0. One outside the range is replaced by
  // the fallback, not clamped to the nearest limit.
  if (InRange(path, *node)) return node->get<float>();
  WarnOnce(path, *node, Wanted(path, "a number"), ShownNumber(fallback));
  return fallback;
}

bool Flag(const std::string& path, bool fallback) {
  const auto* node = At(path, fallback);
  if (node == nullptr) return fallback;
  // Only true and false count; a 0 or 1 in the file is treated as damaged.
  if (node->is_boolean()) return node->get<bool>();
  WarnOnce(path, *node, "true or false", fallback ? "true" : "false");
  return fallback;
}

engine::Vec2 Pair(const std::string& path, engine::Vec2 fallback) {
  const auto* node = At(path, nlohmann::json::array({fallback.x, fallback.y}));
  if (node == nullptr) return fallback;
  // Both numbers are held to the one range of the path, and one bad number rejects the pair.
  // Further entries are ignored, so [10, 20, 30] reads as 10 and 20.
  if (node->is_array() && node->size() >= 2 && InRange(path, (*node)[0]) && InRange(path, (*node)[1]))
    return {(*node)[0].get<float>(), (*node)[1].get<float>()};
  WarnOnce(path, *node, Wanted(path, "two numbers"),
           "[" + ShownNumber(fallback.x) + ", " + ShownNumber(fallback.y) + "]");
  return fallback;
}

engine::Color Colour(const std::string& name, const std::string& fallbackHex) {
  const std::string path = "colors/" + name;
  // A value that is not a text is already logged and replaced here, so the catch below deals with
  // texts that are no colour.
  const std::string text = Text(path, fallbackHex);
  try {
    return engine::Color::FromHex(text);
  } catch (const std::invalid_argument&) {
    WarnOnce(path, text, "a colour", fallbackHex);
    // Nothing catches a throw from this call, so the fallback passed in must itself be a valid
    // colour.
    return engine::Color::FromHex(fallbackHex);
  }
}

engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, const Place& place) {
  engine::GameObject* go = engine::CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin = place.anchorMin;
  rect->anchorMax = place.anchorMax;
  rect->pivot = place.pivot;
  rect->anchoredPosition = place.position;
  rect->sizeDelta = place.size;
  return go;
}

engine::UIImage* AddImage(engine::GameObject* go, engine::Color color, float cornerRadius) {
  auto* image = go->AddComponent<engine::UIImage>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  return image;
}

engine::UIImage* MakeImage(const std::string& name, engine::GameObject* parent, const Place& place, engine::Color color,
                           float cornerRadius) {
  return AddImage(MakeRect(name, parent, place), color, cornerRadius);
}

engine::UIText* MakeText(const std::string& name, engine::GameObject* parent, const Place& place,
                         const std::string& text, int fontSize, engine::Color color, bool bold) {
  engine::GameObject* go = MakeRect(name, parent, place);
  auto* label = go->AddComponent<engine::UIText>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->bold = bold;
  // MakeButton lays its label over the whole button, so labels must not be press targets
  // themselves.
  label->raycastTarget = false;
  return label;
}

engine::UIButton* MakeButton(const std::string& name, engine::GameObject* parent, const Place& place,
                             const std::string& label, engine::Color color, std::function<void()> onClick,
                             int fontSize) {
  engine::GameObject* go = MakeRect(name, parent, place);
  // The radius is half the height up to 28: a button 40 high gets 20 and fully round ends, one 80
  // high gets 28.
  AddImage(go, color, std::min(place.size.y * 0.5f, 28.0f));
  auto* button = go->AddComponent<engine::UIButton>();
  // An empty function is not added; the button is still made, and a listener can be attached to
  // the returned pointer.
  if (onClick) button->AddListener(std::move(onClick));
  MakeText(name + "Label", go, Place::Fill(), label, fontSize, engine::Color::White(), true);
  return button;
}

engine::UIButton* MakeSecondaryButton(const std::string& name, engine::GameObject* parent, const Place& place,
                                      const std::string& label, std::function<void()> onClick, int fontSize) {
  engine::UIButton* button =
      MakeButton(name, parent, place, label, Colour("secondaryFill", "#E1E5F0"), std::move(onClick), fontSize);
  // MakeButton gives its label white text, so the colour is changed afterwards. This relies on
  // that label being there as a child; the result is not tested for null.
  button->gameObject()->GetComponentInChildren<engine::UIText>()->color = Colour("secondaryText", "#2B2D42");
  return button;
}

engine::UIButton* MakeIconButton(const std::string& name, engine::GameObject* parent, const Place& place,
                                 const engine::Sprite& icon, std::function<void()> onClick) {
  engine::GameObject* go = MakeRect(name, parent, place);
  auto* image = go->AddComponent<engine::UIImage>();
  image->sprite = icon;
  image->preserveAspect = true;
  auto* button = go->AddComponent<engine::UIButton>();
  if (onClick) button->AddListener(std::move(onClick));
  return button;
}

engine::Animator* AddPanelAnimator(engine::GameObject* panel, const std::string& kind) {
  // The built-in clips, as shipped: popups grow in, the loading panel stays
  // opaque (its columns do the wipe), slides come up from below the screen.
  struct ClipValues {
    // The From values describe the hidden end of the clip; the shown end is always scale 1, alpha
    // 1 and no offset.
    float length = 0.3f;
    float scaleFrom = 1.0f;
    float alphaFrom = 0.0f;
    engine::Vec2 offsetFrom{0.0f, 0.0f};
  };
  static const std::map<std::string, ClipValues> kBuiltIn = {
      {"popup", {0.3f, 0.7f, 0.0f, {0.0f, 0.0f}}},
      {"loading", {0.5f, 1.0f, 1.0f, {0.0f, 0.0f}}},
      {"slide", {0.35f, 1.0f, 1.0f, {0.0f, -1400.0f}}},
  };
  const auto known = kBuiltIn.find(kind);
  // A kind not in the table gets the struct's defaults, a plain fade of 0.3 seconds, and can still
  // be tuned under its own name.
  const ClipValues builtIn = known != kBuiltIn.end() ? known->second : ClipValues{};
  const std::string base = "clips/" + kind + "/";
  // The lower limit keeps the two keys of a curve apart in time; at length 0 both would fall on
  // the same moment.
  const float length = std::max(0.05f, Number(base + "length", builtIn.length));
  const float scaleFrom = Number(base + "scaleFrom", builtIn.scaleFrom);
  const float alphaFrom = Number(base + "alphaFrom", builtIn.alphaFrom);
  const engine::Vec2 offsetFrom = Pair(base + "offsetFrom", builtIn.offsetFrom);

  auto clip = [&](bool show) {
    engine::AnimationClip c;
    c.name = show ? "Show" : "Hide";
    c.length = length;
    // Hide is Show with the times swapped. For the built-in popup, scale runs from 0.7 at 0 to 1
    // at 0.3 when showing, and from 1 at 0 to 0.7 at 0.3 when hiding.
    const float a0 = show ? 0.0f : length;
    const float a1 = show ? length : 0.0f;
    c.scale.smooth = c.alpha.smooth = c.offsetX.smooth = c.offsetY.smooth = true;
    c.scale.keys = {{a0, scaleFrom}, {a1, 1.0f}};
    c.alpha.keys = {{a0, alphaFrom}, {a1, 1.0f}};
    // Without an offset both curves are left without keys. If either axis moves, both get keys.
    if (offsetFrom.x != 0.0f || offsetFrom.y != 0.0f) {
      c.offsetX.keys = {{a0, offsetFrom.x}, {a1, 0.0f}};
      c.offsetY.keys = {{a0, offsetFrom.y}, {a1, 0.0f}};
    }
    // Keys must be in time order.
    for (auto* curve : {&c.scale, &c.alpha, &c.offsetX, &c.offsetY}) {
      // The hiding clip lists its end key first, because a0 is then the full length.
      std::sort(curve->keys.begin(), curve->keys.end(),
                [](const engine::Keyframe& x, const engine::Keyframe& y) { return x.time < y.time; });
    }
    return c;
  };
  auto* animator = panel->AddComponent<engine::Animator>();
  animator->AddState("Show", clip(true));
  animator->AddState("Hide", clip(false));
  return animator;
}

// ---- icons ----

namespace {

using Shape = std::function<bool(float, float)>;  // inside test in [0,1]^2, y down

bool InCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // t is how far along the segment the nearest point lies, held to 0 to 1 so the ends come out
  // round. Two equal end points would divide by zero; t stays 0 there and the shape is a disc.
  float t = len2 > 0.0f ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float px = ax + t * dx - x, py = ay + t * dy - y;
  return px * px + py * py <= r * r;
}

bool InPolygon(float x, float y, const std::vector<engine::Vec2>& pts) {
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    // Counts the edges crossed by a ray going right from the point; an odd number means inside.
    // The first test passes only when the two ends differ in y, so the division is never by zero.
    // With no points the loop does not run, although j starts from a wrapped value.
    if (((pts[i].y > y) != (pts[j].y > y)) &&
        (x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
      inside = !inside;
  }
  return inside;
}

bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  // Finds the nearest point of the rectangle shrunk by r, then tests the distance to it, which
  // rounds the corners. r may be at most half the shorter side, or clamp would get its limits the
  // wrong way round.
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  const float dx = x - cx, dy = y - cy;
  return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
}

// Ring arc from angle a0 to a1 (degrees, 0 = right, growing clockwise on screen).
bool InArc(float x, float y, float cx, float cy, float radius, float thick, float a0, float a1) {
  const float dx = x - cx, dy = y - cy;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Half the thickness lies on each side of the radius: 0.3 with 0.07 covers 0.265 to 0.335.
  if (std::fabs(d - radius) > thick * 0.5f) return false;
  float a = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
  // atan2 gives -180 to 180; adding a turn makes straight up 270 instead of -90, to match the
  // angles passed in.
  if (a < 0) a += 360.0f;
  if (a0 <= a1) return a >= a0 && a <= a1;
  // A start above the end means the arc passes through 0: from 300 to 60 covers the 120 degrees
  // facing right, so 350 and 20 are both inside.
  return a >= a0 || a <= a1;
}

engine::Vec2 OnCircle(float cx, float cy, float r, float deg) {
  const float rad = deg * std::numbers::pi_v<float> / 180.0f;
  // With y growing downwards, -90 degrees is the top of the circle and 90 the bottom, the same
  // sense as in InArc.
  return {cx + r * std::cos(rad), cy + r * std::sin(rad)};
}

// A ring with a gap and an arrowhead at one end of the gap (restart).
Shape CircularArrow() {
  // The ring runs from 300 through 0 to 230 degrees, leaving a gap of 70. The head's base crosses
  // the ring at 300, 0.28 wide against the ring's 0.1, and its tip lies on the ring at 345.
  constexpr float cx = 0.5f, cy = 0.52f, r = 0.27f;
  const std::vector<engine::Vec2> head = {OnCircle(cx, cy, r + 0.14f, 300.0f), OnCircle(cx, cy, r, 345.0f),
                                          OnCircle(cx, cy, r - 0.14f, 300.0f)};
  // The points are copied into the function, since the shape is used after this call has returned.
  return [head](float x, float y) {
    if (InArc(x, y, cx, cy, r, 0.1f, 300.0f, 230.0f)) return true;
    return InPolygon(x, y, head);
  };
}

// An arrow that turns back to the left (undo).
Shape TurnBackArrow() {
  constexpr float cx = 0.56f, cy = 0.56f, r = 0.24f;
  // Head at the left end, pointing down.
  constexpr float hx = cx - r;
  const std::vector<engine::Vec2> head = {{hx - 0.15f, cy - 0.02f}, {hx + 0.15f, cy - 0.02f}, {hx, cy + 0.2f}};
  return [head](float x, float y) {
    // Upper half of a ring, then a short stem down on the right.
    if (InArc(x, y, cx, cy, r, 0.1f, 180.0f, 360.0f)) return true;
    if (InCapsule(x, y, cx + r, cy, cx + r, cy + 0.16f, 0.05f)) return true;
    return InPolygon(x, y, head);
  };
}

Shape Speaker() {
  const std::vector<engine::Vec2> cone = {{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}};
  return [cone](float x, float y) {
    // The box reaches x 0.32 and the cone starts at 0.28, so they overlap and leave no seam.
    if (x >= 0.14f && x <= 0.32f && y >= 0.38f && y <= 0.62f) return true;
    return InPolygon(x, y, cone);
  };
}

Shape MakeShape(const std::string& name) {
  if (name == "undo") return TurnBackArrow();
  if (name == "restart") return CircularArrow();
  if (name == "pause")
    return [](float x, float y) {
      return InRoundRect(x, y, 0.26f, 0.2f, 0.42f, 0.8f, 0.04f) || InRoundRect(x, y, 0.58f, 0.2f, 0.74f, 0.8f, 0.04f);
    };
  if (name == "play") {
    const std::vector<engine::Vec2> tri = {{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}};
    return [tri](float x, float y) { return InPolygon(x, y, tri); };
  }
  if (name == "addtube")
    return [](float x, float y) {
      // Tube outline: two walls and a round floor, open at the top; plus sign beside it.
      const bool walls =
          InCapsule(x, y, 0.26f, 0.16f, 0.26f, 0.64f, 0.045f) || InCapsule(x, y, 0.54f, 0.16f, 0.54f, 0.64f, 0.045f);
      // The half ring meets the walls: centre 0.4 with radius 0.14 ends at x 0.26 and 0.54, and
      // its 0.09 thickness is twice the walls' radius.
      const bool floor = y > 0.64f && InArc(x, y, 0.4f, 0.64f, 0.14f, 0.09f, 0.0f, 180.0f);
      const bool lip = InCapsule(x, y, 0.2f, 0.16f, 0.6f, 0.16f, 0.04f);
      const bool plus =
          InCapsule(x, y, 0.78f, 0.34f, 0.78f, 0.66f, 0.055f) || InCapsule(x, y, 0.62f, 0.5f, 0.94f, 0.5f, 0.055f);
      return walls || floor || lip || plus;
    };
  if (name == "sound_on")
    return [speaker = Speaker()](float x, float y) {
      // Both waves are centred on the cone's wide edge at x 0.52, and their angles wrap through 0
      // so that they open to the right.
      return speaker(x, y) || InArc(x, y, 0.52f, 0.5f, 0.16f, 0.07f, 300.0f, 60.0f) ||
             InArc(x, y, 0.52f, 0.5f, 0.3f, 0.07f, 305.0f, 55.0f);
    };
  if (name == "sound_off")
    return [speaker = Speaker()](float x, float y) {
      return speaker(x, y) || InCapsule(x, y, 0.62f, 0.36f, 0.88f, 0.64f, 0.045f) ||
             InCapsule(x, y, 0.62f, 0.64f, 0.88f, 0.36f, 0.045f);
    };
  if (name == "lock")
    return [](float x, float y) {
      const bool body = InRoundRect(x, y, 0.24f, 0.44f, 0.76f, 0.86f, 0.08f);
      // Radius 0.17 about x 0.5 brings the shackle down at 0.33 and 0.67, where the legs carry on
      // into the body.
      const bool shackle = y < 0.5f && InArc(x, y, 0.5f, 0.44f, 0.17f, 0.08f, 180.0f, 360.0f);
      const bool legs =
          InCapsule(x, y, 0.33f, 0.44f, 0.33f, 0.5f, 0.04f) || InCapsule(x, y, 0.67f, 0.44f, 0.67f, 0.5f, 0.04f);
      const bool hole = InCapsule(x, y, 0.5f, 0.6f, 0.5f, 0.7f, 0.045f);
      return (body && !hole) || shackle || legs;
    };
  if (name == "star") {
    std::vector<engine::Vec2> pts;
    for (int i = 0; i < 10; ++i) {
      const float r = (i % 2 == 0) ? 0.46f : 0.2f;
      // Ten points 36 degrees apart, alternating outer and inner radius, starting with an outer
      // one at the top: i = 0 gives (0.5, 0.08).
      pts.push_back(OnCircle(0.5f, 0.54f, r, -90.0f + 36.0f * static_cast<float>(i)));
    }
    return [pts](float x, float y) { return InPolygon(x, y, pts); };
  }
  if (name == "video") {
    const std::vector<engine::Vec2> lensPts = {{0.64f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}};
    const std::vector<engine::Vec2> triPts = {{0.3f, 0.38f}, {0.5f, 0.5f}, {0.3f, 0.62f}};
    return [lensPts, triPts](float x, float y) {
      const bool body = InRoundRect(x, y, 0.1f, 0.28f, 0.66f, 0.72f, 0.08f);
      const bool lens = InPolygon(x, y, lensPts);
      const bool tri = InPolygon(x, y, triPts);
      // The play triangle is cut out of the body and so stays transparent, as do the lock's
      // keyhole and the home icon's door.
      return (body && !tri) || lens;
    };
  }
  if (name == "home") {
    const std::vector<engine::Vec2> roofPts = {{0.5f, 0.14f}, {0.9f, 0.5f}, {0.1f, 0.5f}};
    return [roofPts](float x, float y) {
      const bool roof = InPolygon(x, y, roofPts);
      // The walls begin at 0.46, inside the roof that ends at 0.5, so the two join.
      const bool walls = x >= 0.22f && x <= 0.78f && y >= 0.46f && y <= 0.86f;
      const bool door = x >= 0.42f && x <= 0.58f && y >= 0.62f && y <= 0.86f;
      return roof || (walls && !door);
    };
  }
  if (name == "hint")  // a light bulb
    return [](float x, float y) {
      const bool bulb = std::hypot(x - 0.5f, y - 0.4f) <= 0.25f;
      const bool neck = x >= 0.38f && x <= 0.62f && y >= 0.55f && y <= 0.7f;
      const bool base =
          InRoundRect(x, y, 0.37f, 0.72f, 0.63f, 0.78f, 0.02f) || InRoundRect(x, y, 0.4f, 0.81f, 0.6f, 0.87f, 0.02f);
      const bool shine = InArc(x, y, 0.5f, 0.4f, 0.15f, 0.05f, 200.0f, 260.0f);
      // The shine is cut from the bulb and neck only; the base strips below are added whole.
      return ((bulb || neck) && !shine) || base;
    };
  if (name == "arrow") {  // points down
    const std::vector<engine::Vec2> head = {{0.16f, 0.5f}, {0.84f, 0.5f}, {0.5f, 0.9f}};
    return [head](float x, float y) {
      return InPolygon(x, y, head) || InRoundRect(x, y, 0.36f, 0.1f, 0.64f, 0.56f, 0.05f);
    };
  }
  if (name == "locate")  // a ring with a dot: back to where you are
    return [](float x, float y) {
      const float d = std::hypot(x - 0.5f, y - 0.5f);
      const bool ticks =
          InCapsule(x, y, 0.5f, 0.06f, 0.5f, 0.2f, 0.04f) || InCapsule(x, y, 0.5f, 0.8f, 0.5f, 0.94f, 0.04f) ||
          InCapsule(x, y, 0.06f, 0.5f, 0.2f, 0.5f, 0.04f) || InCapsule(x, y, 0.8f, 0.5f, 0.94f, 0.5f, 0.04f);
      return std::fabs(d - 0.3f) <= 0.05f || d <= 0.13f || ticks;
    };
  if (name == "grid")
    return [](float x, float y) {
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          // The cells run from 0.16 to 0.46 and from 0.54 to 0.84, which leaves a gap of 0.08 and
          // equal margins.
          const float x0 = 0.16f + 0.38f * i, y0 = 0.16f + 0.38f * j;
          if (InRoundRect(x, y, x0, y0, x0 + 0.3f, y0 + 0.3f, 0.06f)) return true;
        }
      return false;
    };
  // An unknown name gives an empty shape, hence a blank icon without an error or a log line.
  return [](float, float) { return false; };
}

engine::Image Rasterise(const Shape& shape, int size) {
  engine::Image img(size, size);
  constexpr int kSamples = 4;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 by 4 grid within the pixel, at 0.125, 0.375, 0.625
          // and 0.875 of its width, divided by the size to reach the unit square.
          const float x =
              (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
          const float y =
              (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
          if (shape(x, y)) ++hits;
        }
      // The pixel is white and its alpha is the share of samples inside, which smooths the edges:
      // 8 hits of 16 give 127.
      if (hits > 0) img.Set(px, py, {255, 255, 255, static_cast<std::uint8_t>(255 * hits / (kSamples * kSamples))});
    }
  }
  return img;
}

}  // namespace

void IconWarmer::Update() {
  // Each name must match one in MakeShape, or a blank picture is made for it.
  static const char* const kIcons[] = {"pause",     "undo",  "restart", "addtube", "star", "lock",  "play",  "sound_on",
                                       "sound_off", "video", "home",    "grid",    "hint", "arrow", "locate"};
  // The first update only sets the flag, so no icon is drawn ahead during that frame.
  if (!firstFrameSeen_) {
    firstFrameSeen_ = true;
    return;
  }
  if (next_ >= std::size(kIcons)) {
    // All the names are done, so the component switches itself off.
    enabled = false;
    return;
  }
  Icon(kIcons[next_++]).texture().image();  // makes the pixels now if nobody needed them yet
}

engine::Sprite Icon(const std::string& name) {
  static std::map<std::string, engine::Sprite> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  // Drawn the first time it shows: most icons sit on screens that are not open yet.
  constexpr int kSize = 96;
  // The function that draws copies the name, because it can run long after this call has ended.
  // Creating the sprite costs no drawing; the pixels are made when the texture's image is first
  // asked for.
  engine::Sprite sprite = engine::Sprite::Create(
      engine::MakeLazyTexture(kSize, kSize, [name] { return Rasterise(MakeShape(name), kSize); }), 100.0f, {},
      "icon_" + name);
  engine::Sprites::Keep(sprite);
  // Cached under its name, so later calls return this sprite and do not set up a second texture.
  cache.emplace(name, sprite);
  return sprite;
}

}  // namespace decant::ui_kit

#pragma once
// The board's tuning values (spacing, sizes, offsets, lip points, clips, colours)
// as read from the game's tuning data. Values missing from the data keep the
// defaults below, so an older tuning file still builds a playable board; the
// defaults are the shipped values, so a damaged file gives the same board.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/WideLayout.h"

namespace decant {

struct TuningVec2 {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const TuningVec2&) const = default;
};

// Sizes and points of a tube are in the tube's own units; `scale` takes them to
// world units.
struct TubeTuning {
  float scale = 0.8f;
  int capacity = 4;
  TuningVec2 pourOffset{1.8f, 3.4f};
  TuningVec2 leftLip{-0.6f, 4.22f};
  TuningVec2 rightLip{0.6f, 4.22f};
  TuningVec2 glassSize{1.43f, 4.5f};
  float glassBottom = -0.17f;  // glass sprite's lower edge below the liquid floor
  TuningVec2 colliderSize{1.72f, 4.86f};
  TuningVec2 colliderOffset{0.0f, 2.07f};
  std::string glassColor = "#E8F4FFD0";
  std::string glassSprite = "tube";
  // A soft shadow on the table under the tube's foot (its size in tube units;
  // empty sprite: none), gone when the tube is `shadowFadeHeight` above the table.
  std::string shadowColor = "#000000C0";
  std::string shadowSprite = "tube_shadow";
  TuningVec2 shadowSize{2.1f, 0.55f};
  float shadowDrop = 0.08f;  // its centre below the foot
  float shadowFadeHeight = 1.2f;
  float streamWidth = 0.19f;
  std::string streamSprite = "square";
  // Soft light behind a lifted tube, as a share of the glass size.
  std::string liftGlowColor = "#FFD978FF";
  std::string liftGlowSprite = "glow";
  TuningVec2 liftGlowScale{2.6f, 1.3f};
  // The light line on the liquid's surface and the gloss down the glass.
  std::string surfaceLineColor = "#FFFFFF80";
  float surfaceLineWidth = 0.05f;
  std::string glossColor = "#FFFFFF00";                      // clear: no gloss
  std::vector<float> glossRect{-0.47f, 0.7f, -0.31f, 3.7f};  // left, bottom, right, top in tube units
  // The side-to-side shake of a tube that refuses a pour.
  float shakeTime = 0.32f;
  float shakeAmplitude = 0.16f;
  float shakeCycles = 3.0f;
  bool operator==(const TubeTuning&) const = default;
};

struct LayerTuning {
  float spriteSize = 0.8f;
  float floorSize = 0.57f;
  float liquidWidth = 1.14f;
  std::string bodySprite = "";  // empty: a plain filled quad
  std::string floorSprite = "liquid_floor";
  bool operator==(const LayerTuning&) const = default;
};

// The cap a tube gets when a pour fills it with one colour (tube units, seconds).
struct CapTuning {
  std::string capSprite = "rounded_rect";
  TuningVec2 capSize{1.5f, 0.34f};
  float restY = 4.42f;  // the cap's centre once it sits on the glass
  float dropHeight = 0.8f;
  float dropTime = 0.18f;
  std::string sparkleSprite = "rays";
  std::string sparkleColor = "#FFF1B8E0";
  float sparkleSize = 2.6f;
  float sparkleTime = 0.55f;
  bool operator==(const CapTuning&) const = default;
};

// One pour's pace: the travel beside the target and back home crosses its
// distance at `travelSpeed` units per second but takes at most 1 / minTravelRate
// seconds; the tilt and the straightening take 1 / tiltRate seconds each, the
// flow 1 / flowRate.
struct PourTimeline {
  float travelSpeed = 5.0f;
  float minTravelRate = 3.0f;
  float tiltRate = 2.0f;
  float flowRate = 2.5f;
  bool operator==(const PourTimeline&) const = default;
};

// The look of a pour and of the extra tube's arrival. Shares are of the flow's
// time; sizes in world units, angles in degrees, times in seconds.
struct PourTuning {
  PourTimeline normal;
  PourTimeline quick{12.0f, 6.5f, 5.0f, 3.4f};
  // The stream is this share of its full width when it starts and ends.
  float streamThinWidth = 0.3f;
  float streamSwell = 0.22f;  // share over which it widens at the start and thins at the end
  float streamFall = 0.16f;   // share the first liquid takes to reach the surface, and the last
  // The ripple where the stream lands, and the drops it throws up.
  std::string splashColor = "#FFFFFF70";  // laid over the liquid's own colour
  TuningVec2 rippleSize{0.46f, 0.11f};
  float ripplePulse = 7.0f;  // pulses a second
  float dropSize = 0.05f;
  float dropHeight = 0.32f;
  float dropSpread = 0.2f;
  float dropRate = 3.2f;  // leaps a second
  // The surface of a tube that stops or receives sways and settles.
  float sloshAngle = 6.0f;
  float sloshTime = 0.55f;
  float sloshCycles = 1.5f;
  // The extra tube slides in from beside the screen while the others glide to
  // their new places.
  float glideTime = 0.3f;
  bool operator==(const PourTuning&) const = default;
};

struct BoardClips {
  std::string soundLift = "lift";
  std::string soundDrop = "drop";
  std::string soundPour = "pour";
  std::string soundRefuse = "refuse";
  std::string winClip = "win";
  std::string soundComplete = "complete";
  bool operator==(const BoardClips&) const = default;
};

struct BoardTuning {
  float boardX = 0.0f;
  float boardY = 0.4f;
  std::string cameraBackground = "#1C2438";
  WideLayoutTuning wideLayout;
  // Phones held upright: the same rows, laid out for a narrow screen.
  WideLayoutTuning phoneLayout = PhoneRows();
  TubeTuning tube;
  LayerTuning layer;
  CapTuning cap;
  PourTuning pour;
  BoardClips clips;
  // Used only when the game's colour table cannot be read.
  std::vector<std::string> fallbackLiquidColors{"#D20000", "#0087FF", "#FFFF00", "#5AD200", "#870FFF", "#FF1E69",
                                                "#00FFC3", "#FFB487", "#00A587", "#B469B4", "#96960F", "#00782D"};
  bool operator==(const BoardTuning&) const = default;
};

// The box a tube of this tuning covers around its position, in world units:
// its glass and its tap area together.
TubeFootprint FootprintOf(const TubeTuning& tube);

// Reads the board tuning JSON. Throws std::invalid_argument on text that is not
// a JSON object. A member of the wrong type or outside its range keeps its
// built-in value, and one line naming it is added to `warnings` (when given).
BoardTuning ParseBoardTuning(std::string_view json, std::vector<std::string>* warnings = nullptr);

// Every colour text of the tuning that `isColour` refuses is set back to its
// built-in value, with one line naming it added to `warnings`.
void CheckColours(BoardTuning& tuning, const std::function<bool(const std::string&)>& isColour,
                  std::vector<std::string>& warnings);

// The colour symbols drawn on the liquid in colour-symbol mode: one symbol per
// colour id, each a few convex outlines in a square from -1 to 1.
struct SymbolTable {
  float size = 0.27f;                  // half the symbol's width, in the tube's units
  std::string darkInk = "#000000A0";   // on light liquid
  std::string lightInk = "#FFFFFFD8";  // on dark liquid
  std::vector<std::vector<std::vector<TuningVec2>>> symbols;
};

// Reads {"size": s, "darkInk": c, "lightInk": c, "symbols": [{"parts": [[[x, y], ...], ...]}, ...]}.
// Throws std::invalid_argument on text that is not such a table.
SymbolTable ParseSymbolTable(std::string_view json);

// Reads {"liquidColors": ["#RRGGBB", ...]}. Throws std::invalid_argument when the
// text is not JSON or the member is missing or not a list of strings.
std::vector<std::string> ParseLiquidColors(std::string_view json);

}  // namespace decant

#pragma once
// Rows of tubes sized to the free band of the screen: the number of rows that
// gives the largest tubes for the screen's shape, rows spaced far enough apart
// that a lifted or leaning tube clears the row above, and a camera size that
// fits the whole board between the top bar and the bottom controls and banner.
// One tuning serves screens wider than a phone held upright (landscape windows,
// square and tablet shapes), another phones held upright. Plain arithmetic, no
// scene objects.

#include <functional>
#include <vector>

namespace decant {

struct LayoutPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct WideLayoutTuning {
  float minAspect = 0.7f;  // screens at least this wide (width over height) use these rows
  int maxPerRow = 8;
  int maxRows = 3;
  float spacing = 1.9f;        // between neighbouring tube centres, world units
  float rowPitch = 5.25f;      // between row baselines, world units: a tube leaning to pour clears the row above
  float sideMargin = 0.6f;     // world units kept free left and right of the board
  float topReserve = 0.26f;    // part of the screen height kept for the top bar and the stuck notice
  float bottomReserve = 0.1f;  // part of the screen height kept for the banner
  float headroom = 1.0f;       // world units above the top row for lifting and pouring
  float minCameraSize = 6.5f;  // a small board is not blown up beyond this
  bool operator==(const WideLayoutTuning&) const = default;
};

// The built-in rows of a phone held upright: fewer tubes a row, and reserves
// for the top bar above and the controls and banner below.
WideLayoutTuning PhoneRows();

// Extent of one tube around its position (world units, at rest and upright).
struct TubeFootprint {
  float halfWidth = 0.7f;
  float bottom = -0.2f;  // below the position: negative
  float top = 3.9f;
  // How far sideways from its target's centre a tube leaning to pour reaches.
  float leanReach = 0.0f;
  bool operator==(const TubeFootprint&) const = default;
};

// Row sizes, top row first, for `count` tubes in `rows` rows; the upper rows
// take the odd tubes. No rows for a count of 0 or less.
std::vector<int> WideRowSizes(int count, int rows);

// The row count and camera size (orthographic, half the visible height) that
// show `count` tubes largest on a screen of this aspect, within the tuning's row
// limits.
struct WidePlan {
  int rows = 1;
  float cameraSize = 0.0f;
};
// `leanHalfWidth`, when given, answers how far from the board's centre the
// tubes of a board in that many rows reach while leaning to pour; the camera
// is made wide enough for it.
using LeanHalfWidth = std::function<float(int rows)>;
WidePlan PlanWideBoard(int count, float aspect, const WideLayoutTuning& t, const TubeFootprint& f,
                       const LeanHalfWidth& leanHalfWidth = {});

// Tube positions in board order (top row left to right first) in `rows` rows,
// centred on `originX` and on the free band between the reserves of a camera
// of `cameraSize` centred on y = 0.
std::vector<LayoutPoint> WideTubePositions(int count, int rows, float originX, float cameraSize,
                                           const WideLayoutTuning& t, const TubeFootprint& f);

}  // namespace decant

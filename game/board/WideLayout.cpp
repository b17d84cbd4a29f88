/*
 * Works out how many rows a board gets, how large the camera must be and where each tube stands.
 * Planning tries row counts and keeps the smallest camera that fits, since a smaller camera shows
 * larger tubes. Placement must get the same count, tuning and footprint as the plan, or the block
 * no longer fits the band.
 */
#include "game/board/WideLayout.h"

#include <algorithm>

namespace decant {
namespace {

float BlockHeight(int rows, const WideLayoutTuning& t, const TubeFootprint& f) {
  if (rows <= 0) return 0.0f;
  return static_cast<float>(rows - 1) * t.rowPitch + (f.top - f.bottom) + t.headroom;
}

float CameraSizeFor(int count, int rows, float aspect, const WideLayoutTuning& t, const TubeFootprint& f,
                    const LeanHalfWidth& lean) {
  const std::vector<int> sizes = WideRowSizes(count, rows);
  const int widest = sizes.empty() ? 0 : sizes.front();
  const float width = static_cast<float>(std::max(widest - 1, 0)) * t.spacing + 2.0f * (f.halfWidth + t.sideMargin);
  // The floor of 0.1 keeps the division below finite when the reserves take up the whole screen.
  const float band = std::max(1.0f - t.topReserve - t.bottomReserve, 0.1f);
  // Camera size is half the visible height, hence the 2. Two default rows are 5.25 + 4.1 + 1 =
  // 10.35 high; in a band of 0.64 they need 10.35 / 1.28 = 8.09.
  const float byHeight = BlockHeight(static_cast<int>(sizes.size()), t, f) / (2.0f * band);
  const float byWidth = aspect > 0.0f ? width / (2.0f * aspect) : byHeight;
  float byLean = 0.0f;
  // The lean is already measured from the centre, a half width, so it is not halved again.
  if (lean && aspect > 0.0f) byLean = lean(rows) / aspect;
  return std::max({byHeight, byWidth, byLean, t.minCameraSize});
}

}  // namespace

WideLayoutTuning PhoneRows() {
  WideLayoutTuning t;
  t.minAspect = 0.0f;
  t.maxPerRow = 5;
  t.maxRows = 4;
  t.sideMargin = 0.3f;
  t.topReserve = 0.14f;
  t.bottomReserve = 0.2f;
  t.minCameraSize = 6.0f;
  return t;
}

std::vector<int> WideRowSizes(int count, int rows) {
  std::vector<int> sizes;
  if (count <= 0) return sizes;
  rows = std::clamp(rows, 1, count);
  // The remainder goes one each to the upper rows: 10 tubes in 4 rows give 3, 3, 2, 2.
  for (int r = 0; r < rows; ++r) sizes.push_back(count / rows + (r < count % rows ? 1 : 0));
  return sizes;
}

WidePlan PlanWideBoard(int count, float aspect, const WideLayoutTuning& t, const TubeFootprint& f,
                       const LeanHalfWidth& lean) {
  const int perRow = std::max(t.maxPerRow, 1);
  // The fewest rows that respect the per-row limit, even beyond maxRows.
  const int fewest = std::max((count + perRow - 1) / perRow, 1);
  const int most = std::max(fewest, t.maxRows);
  WidePlan best{fewest, CameraSizeFor(count, fewest, aspect, t, f, lean)};
  for (int rows = fewest + 1; rows <= most && rows <= count; ++rows) {
    const float size = CameraSizeFor(count, rows, aspect, t, f, lean);
    // Strictly smaller, so a tie, such as two plans both at the minimum size, keeps fewer rows.
    if (size < best.cameraSize) best = {rows, size};
  }
  return best;
}

std::vector<LayoutPoint> WideTubePositions(int count, int rows, float originX, float cameraSize,
                                           const WideLayoutTuning& t, const TubeFootprint& f) {
  const std::vector<int> sizes = WideRowSizes(count, rows);
  std::vector<LayoutPoint> points;
  if (sizes.empty()) return points;
  // Centre the block (bottom row's foot to the top row's headroom) in the free band.
  const int n = static_cast<int>(sizes.size());
  // The midpoint of the band around y = 0: size 10 with reserves 0.26 above and 0.1 below gives
  // -1.6.
  const float bandCentre = cameraSize * (t.bottomReserve - t.topReserve);
  // The footprint's bottom is negative, so subtracting it lifts the origin until the foot meets
  // the block's lower edge.
  const float bottomRowY = bandCentre - BlockHeight(n, t, f) * 0.5f - f.bottom;
  for (int r = 0; r < n; ++r) {
    const int k = sizes[static_cast<std::size_t>(r)];
    const float y = bottomRowY + static_cast<float>(n - 1 - r) * t.rowPitch;
    const float left = originX - static_cast<float>(k - 1) * 0.5f * t.spacing;
    for (int i = 0; i < k; ++i) points.push_back({left + static_cast<float>(i) * t.spacing, y});
  }
  return points;
}

}  // namespace decant

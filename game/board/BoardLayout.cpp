/*
 * Works out tube positions as plain arithmetic. One private planner picks row sizes, row heights
 * and board width from the count, spacing and aspect, and both public layout functions read its
 * result, so they agree on the rows. The camera size table is a separate lookup by tube count.
 */
#include "game/board/BoardLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace decant {
namespace {

// Screens at least this wide (width over height) keep big boards in two rows.
constexpr float kWideAspect = 0.7f;

struct RowPlan {
  std::vector<int> sizes;      // top row first
  std::vector<float> offsets;  // y of each row relative to the board origin
  float width = 0.0f;
};

int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}

// Above four tubes the aspect is a divisor and must not be zero.
RowPlan Plan(int count, float spacing, float aspect) {
  RowPlan plan;
  const float minWidth = 6.0f * spacing;
  plan.width = minWidth;
  if (count <= 0) return plan;

  if (count <= 4) {
    plan.sizes = {count};
    plan.offsets = {-1.0f};
    plan.width = std::max(static_cast<float>(count) * spacing, minWidth);
    return plan;
  }

  auto widen = [&](int perRow) {
    const float w = static_cast<float>(perRow + 1) * spacing;
    if (w > plan.width) plan.width = w;
  };

  if (count <= 10 || aspect > kWideAspect) {
    // An odd count puts the extra tube on top: 7 gives rows of 4 and 3.
    const int c = CeilToInt(static_cast<float>(count) * 0.5f);
    widen(c);
    const float d = plan.width / aspect;
    plan.sizes = {c, count - c};
    plan.offsets = {d / 7.0f - 2.4f, -d / 7.0f - 2.4f};
    return plan;
  }

  int c = CeilToInt(static_cast<float>(count) / 3.0f);
  float divisor = 4.2f;
  if (count >= 15) {
    // Fifteen would split into 5, 5, 5; the extra column makes it 6, 6, 3, the same columns as 16
    // with 6, 6, 4.
    if (count == 15) c += 1;
    divisor = 4.5f;
  }
  widen(c);
  const float d = plan.width / aspect;
  plan.sizes = {c, c, count - 2 * c};
  plan.offsets = {d / divisor - 2.7f, -2.7f, -d / divisor - 2.7f};
  return plan;
}

}  // namespace

std::vector<int> LayoutRowSizes(int count, float aspect) {
  // Row sizes do not depend on spacing, so 1 will do.
  return Plan(count, 1.0f, aspect).sizes;
}

std::vector<LayoutPoint> LayoutTubePositions(int count, float originX, float originY, float spacing, float aspect,
                                             float& expectWidth) {
  const RowPlan plan = Plan(count, spacing, aspect);
  expectWidth = plan.width;
  std::vector<LayoutPoint> points;
  points.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t row = 0; row < plan.sizes.size(); ++row) {
    const int k = plan.sizes[row];
    // Centres the row: 4 tubes at spacing 1 around 0 start at -1.5.
    const float left = originX - static_cast<float>(k - 1) * 0.5f * spacing;
    const float y = originY + plan.offsets[row];
    for (int i = 0; i < k; ++i) points.push_back({left + static_cast<float>(i) * spacing, y});
  }
  return points;
}

CameraSizeTable::CameraSizeTable(std::vector<CameraSizeEntry> entries) : entries_(std::move(entries)) {}

float CameraSizeTable::SizeFor(int tubes) const {
  if (entries_.empty()) throw std::logic_error("camera size table is empty");
  // The first match wins, so unsorted entries would hide later ones.
  for (const CameraSizeEntry& e : entries_) {
    if (tubes <= e.maxTubes) return e.size;
  }
  return entries_.back().size;
}

}  // namespace decant

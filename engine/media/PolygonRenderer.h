#pragma once
// A filled convex polygon in the world, in one plain colour: liquid cut by a
// level surface, shapes that are no picture. Drawn in the same order as
// sprites (SpriteRenderer.h) and by the same cameras.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/SpriteRenderer.h"

namespace engine {

class PolygonRenderer : public WorldRenderer {
 public:
  static constexpr std::size_t kMaxPoints = 16;

  PolygonRenderer();
  ~PolygonRenderer() override;

  /// Corners in the object's local space, in order round the outline
  /// (counter-clockwise; clockwise is drawn the same). Fewer than three points
  /// draw nothing. Throws std::invalid_argument, keeping the points it had,
  /// for more than kMaxPoints points, a point that is not finite, or an
  /// outline that is not convex (points on a straight run are fine).
  void SetPoints(std::vector<Vec2> points);
  const std::vector<Vec2>& points() const { return points_; }
  void SetColor(Color c) { color = c; }

  /// Fill colour, alpha included.
  Color color = Color::White();

  bool isVisible() const override;

  /// Every live polygon renderer, in creation order.
  static const std::vector<PolygonRenderer*>& All();

 private:
  std::vector<Vec2> points_;
};

}  // namespace engine

#pragma once
// World-space sprites drawn by the cameras, sorted by sorting layer, then
// sortingOrder, then depth (farther first), then creation.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Sprite.h"

namespace engine {

/// The ordered table of sorting layers: "Default" (0) below "Front" (1);
/// layers added later go on top.
class SortingLayers {
 public:
  /// Position of the layer in drawing order; unknown names draw as "Default".
  static int Order(const std::string& name);
  /// Adds a layer above all existing ones (no effect if it exists).
  static void Add(const std::string& name);
  static const std::vector<std::string>& names();
};

/// What the cameras draw in the world: sprites and polygons share one drawing
/// order (sorting layer, sortingOrder, depth, then creation).
class WorldRenderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  /// True when this renderer would be drawn by a camera that sees its layer.
  virtual bool isVisible() const = 0;
  /// Every live world renderer, in creation order.
  static const std::vector<WorldRenderer*>& AllInOrder();

 protected:
  WorldRenderer();
  ~WorldRenderer() override;
};

class SpriteRenderer : public WorldRenderer {
 public:
  SpriteRenderer();
  explicit SpriteRenderer(Sprite s);
  ~SpriteRenderer() override;

  enum class DrawMode {
    Simple,  ///< the whole texture stretched over size
    Sliced,  ///< nine-slice: the sprite's borders keep their size (needs a sprite with borders)
  };

  Sprite sprite;
  /// Tint (the sprite's pixels are multiplied by it), alpha included.
  Color color = Color::White();
  /// Size in world units at scale 1; (0, 0) means the sprite's own size.
  Vec2 size{0.0f, 0.0f};
  /// Point of the sprite placed on the object's position, (0,0) bottom-left .. (1,1) top-right.
  Vec2 pivot{0.5f, 0.5f};
  bool flipX = false;
  bool flipY = false;
  DrawMode drawMode = DrawMode::Simple;

  /// size, or the sprite's own size when size is (0, 0).
  Vec2 drawSize() const;
  /// Half of drawSize(): the extents of the sprite's bounds, before the object's scale.
  Vec2 extents() const { return drawSize() * 0.5f; }
  /// Centre of the drawn quad in the object's local space (moved by the pivot).
  Vec2 localCenter() const;
  bool isVisible() const override;

  /// Every live sprite renderer, in creation order.
  static const std::vector<SpriteRenderer*>& All();
};

}  // namespace engine

// Orthographic camera looking down +z; its object's position is the view centre.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  Camera();
  ~Camera() override;

  /// Half the view height in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  /// Bit n set: objects on layer n are drawn by this camera.
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  /// Cameras draw in increasing depth (ties: creation order).
  float depth = 0.0f;
  /// Off-screen render target size in pixels; when set, aspect and screen conversions use it
  /// instead of the screen (icon capture renders through this).
  std::optional<Vec2i> targetSize;

  /// Pixel size of what this camera draws to (target or screen).
  Vec2i pixelSize() const;
  /// Width / height of that area.
  float aspect() const;
  /// Half the view width in world units (orthographicSize * aspect()).
  float orthographicHalfWidth() const { return orthographicSize * aspect(); }
  /// True when objects on `layer` are drawn.
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u); }

  /// Screen pixels (origin top-left, y down; z = distance in front of the camera) -> world.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// World -> screen pixels (origin top-left, y down; z = distance in front of the camera).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  /// First active, enabled camera whose object is tagged kMainTag, or nullptr.
  static Camera* main();
  /// Active, enabled cameras in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();
};

}  // namespace engine

#pragma once
// Turning the scene into pictures: the frame the backends show, and offscreen
// renders of one camera (icon capture).
#include <cstdint>
#include <string>

#include "engine/core/Camera.h"
#include "engine/media/Image.h"
#include "engine/media/RenderContext.h"

namespace engine {

/// Everything one frame draws: the clear colour and the triangles.
struct FrameDraw {
  SDL_Color clear{0, 0, 0, 255};
  DrawList list;
  int width = 0;
  int height = 0;
  /// Equal digests: the same picture.
  std::uint64_t Digest() const;
};

/// Adds the sprites `camera` sees, in drawing order, mapped to its pixel area.
void DrawWorld(const Camera& camera, DrawList& out);
/// Adds the UI of every canvas, for the current screen size.
void DrawUI(DrawList& out);
/// The whole frame for a screen of width x height: cleared with the first
/// camera's background, every camera's world (depth order), then the UI.
void BuildFrame(FrameDraw& frame, int width, int height);
/// Clears, submits the frame to a context.
void SubmitFrame(RenderContext& ctx, const FrameDraw& frame);

/// Renders what `camera` sees (world sprites on the layers of its culling
/// mask, no UI) into a width x height RGBA picture with the rasterizer,
/// cleared with the camera's background colour. The camera's target size is
/// set to width x height for the render and restored after. Throws
/// std::invalid_argument for a non-positive size, std::runtime_error when the
/// offscreen picture cannot be made.
Image RenderCameraToImage(Camera& camera, int width, int height);

}  // namespace engine

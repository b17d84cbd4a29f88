/*
 * Collects what the cameras see into a DrawList of triangles. DrawWorld filters the live renderers
 * by visibility and camera layer, sorts them and emits each as a polygon or a sprite. BuildFrame
 * runs it for the on-screen cameras and adds the UI last, while RenderCameraToImage runs it for
 * one camera and draws the list into a surface of its own. DrawWorld reuses one static sort
 * buffer, so one call must finish before another starts.
 */
#include "engine/media/Rendering.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"

namespace engine {

namespace {

struct SortItem {
  int layer;
  int order;
  float z;
  WorldRenderer* renderer;
};

// Local point (x, y) of an object -> screen pixels, as one affine map (object
// transforms and the orthographic projection are both affine).
struct AffineMap {
  SDL_FPoint origin, ax, ay;
  SDL_FPoint operator()(float x, float y) const {
    return {origin.x + ax.x * x + ay.x * y, origin.y + ax.y * x + ay.y * y};
  }
};

// Projects the local origin and the two unit points and takes the differences as axes. If the
// origin lands at (100, 200) and (1, 0) at (150, 200), ax is (50, 0) and local (0.5, 0) maps to
// (125, 200).
AffineMap ObjectToScreen(const GameObject& go, const Camera& cam) {
  const Vec3 o = go.TransformPoint(Vec3{0, 0, 0});
  const Vec3 px = go.TransformPoint(Vec3{1, 0, 0});
  const Vec3 py = go.TransformPoint(Vec3{0, 1, 0});
  const Vec3 so = cam.WorldToScreenPoint(o);
  const Vec3 sx = cam.WorldToScreenPoint(px);
  const Vec3 sy = cam.WorldToScreenPoint(py);
  return AffineMap{{so.x, so.y}, {sx.x - so.x, sx.y - so.y}, {sy.x - so.x, sy.y - so.y}};
}

void DrawPolygon(const PolygonRenderer& r, const Camera& camera, DrawList& out) {
  const AffineMap map = ObjectToScreen(*r.gameObject(), camera);
  SDL_FPoint p[PolygonRenderer::kMaxPoints];
  const auto& pts = r.points();
  for (std::size_t i = 0; i < pts.size(); ++i) p[i] = map(pts[i].x, pts[i].y);
  out.AddPolygon(p, static_cast<int>(pts.size()), ToSdlColor(r.color));
}

}  // namespace

std::uint64_t FrameDraw::Digest() const {
  std::uint64_t h = list.Digest();
  h ^= (std::uint64_t{clear.r} << 24 | std::uint64_t{clear.g} << 16 | std::uint64_t{clear.b} << 8 | clear.a) *
       0x100000001b3ull;
  // The 32-bit cast keeps a negative height from sign-extending over the width in the upper half.
  h ^= (static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height)) * 0x9e3779b97f4a7c15ull;
  return h;
}

void DrawWorld(const Camera& camera, DrawList& out) {
  static std::vector<SortItem> items;
  items.clear();
  for (WorldRenderer* r : WorldRenderer::AllInOrder()) {
    if (!r->isVisible()) continue;
    const GameObject* go = r->gameObject();
    if (!camera.SeesLayer(go->layer)) continue;
    items.push_back({SortingLayers::Order(r->sortingLayerName), r->sortingOrder, go->position().z, r});
  }
  // The sort must be stable: items equal in all three keys keep the creation order they were
  // gathered in. Layer outranks order, so layer 0 with order 5 still comes before layer 1 with
  // order 0.
  std::stable_sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.z > b.z;  // farther first
  });
  for (const SortItem& it : items) {
    if (const auto* poly = dynamic_cast<const PolygonRenderer*>(it.renderer)) {
      DrawPolygon(*poly, camera, out);
      continue;
    }
    // The cast is unchecked and relies on a renderer that is not a polygon being a SpriteRenderer;
    // another subclass needs its own branch above.
    const SpriteRenderer& r = *static_cast<const SpriteRenderer*>(it.renderer);
    const Vec2 s = r.drawSize();
    if (s.x == 0.0f || s.y == 0.0f) continue;
    // A 2 x 1 sprite with pivot (0.5, 0.5) spans (-1, -0.5) to (1, 0.5), so the pivot sits on the
    // local origin.
    const float x0 = -r.pivot.x * s.x, y0 = -r.pivot.y * s.y;
    SpriteBorder pixelBorder, localBorder;
    if (r.drawMode == SpriteRenderer::DrawMode::Sliced && r.sprite.border().any()) {
      pixelBorder = r.sprite.border();
      // Borders are passed both in texture pixels and in local units: 16 pixels at 100 per unit
      // become 0.16.
      const float k = 1.0f / r.sprite.pixelsPerUnit();
      localBorder = {pixelBorder.left * k, pixelBorder.bottom * k, pixelBorder.right * k, pixelBorder.top * k};
    }
    detail::EmitSprite(out, r.sprite.texture(), x0, y0, x0 + s.x, y0 + s.y, localBorder, pixelBorder, r.flipX, r.flipY,
                       ToSdlColor(r.color), ObjectToScreen(*r.gameObject(), camera));
  }
}

void BuildFrame(FrameDraw& frame, int width, int height) {
  frame.list.Clear();
  frame.width = width;
  frame.height = height;
  frame.clear = SDL_Color{0, 0, 0, 255};
  bool first = true;
  for (Camera* cam : Camera::allCameras()) {
    // Skipping before the test of first keeps an offscreen camera from supplying the clear colour;
    // with no on-screen camera it stays opaque black.
    if (cam->targetSize) continue;  // draws offscreen only
    if (first) frame.clear = ToSdlColor(cam->backgroundColor);
    first = false;
    DrawWorld(*cam, frame.list);
  }
  DrawUI(frame.list);
}

void SubmitFrame(RenderContext& ctx, const FrameDraw& frame) {
  ctx.Draw(frame.clear, frame.list);
}

Image RenderCameraToImage(Camera& camera, int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("render size must be positive");
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot make offscreen picture: ") + SDL_GetError());
  RenderContext ctx(surface.get());

  // Restoring in a destructor puts the old target size back even when drawing or reading the
  // pixels throws.
  struct RestoreTarget {
    Camera& cam;
    std::optional<Vec2i> saved;
    ~RestoreTarget() { cam.targetSize = saved; }
  } restore{camera, camera.targetSize};
  camera.targetSize = Vec2i{width, height};

  DrawList list;
  DrawWorld(camera, list);
  ctx.Clear(ToSdlColor(camera.backgroundColor));
  ctx.Submit(list);
  return ctx.ReadPixels();
}

}  // namespace engine

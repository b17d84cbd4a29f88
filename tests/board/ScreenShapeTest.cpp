// Boards of every tube count a level can have, with and without the extra tube,
// built in windows of the shapes the game runs in: the tubes stay apart, inside
// the picture and below the top bar, and each stays large enough to tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Physics2D.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/SpriteRenderer.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

// Smallest tap area, in points: a point is a pixel of a desktop window, or a unit
// of the UI's layout when that is larger (the UI scales up on big screens).
constexpr float kMinTapPoints = 44.0f;
constexpr float kLift = 0.5f;

struct Box {
  float left, right, bottom, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  Box Raised(float dy) const { return {left, right, bottom + dy, top + dy}; }
};

Box GlassBox(const Tube* t) {
  // The glass is the tube's widest, tallest sprite; the collider is the tap area.
  Box b{1e9f, -1e9f, 1e9f, -1e9f};
  for (const auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
    const engine::Vec3 s = r->gameObject()->lossyScale();
    const engine::Vec2 size = r->drawSize();
    const engine::Vec3 p = r->gameObject()->position();
    b.left = std::min(b.left, p.x - size.x * s.x * r->pivot.x);
    b.right = std::max(b.right, p.x + size.x * s.x * (1.0f - r->pivot.x));
    b.bottom = std::min(b.bottom, p.y - size.y * s.y * r->pivot.y);
    b.top = std::max(b.top, p.y + size.y * s.y * (1.0f - r->pivot.y));
  }
  return b;
}

Box TapBox(const Tube* t) {
  const auto* box = t->GetComponent<engine::BoxCollider2D>();
  const engine::Vec3 s = t->gameObject()->lossyScale();
  const engine::Vec3 c = t->gameObject()->TransformPoint({box->offset.x, box->offset.y, 0.0f});
  const float hx = box->size.x * s.x * 0.5f, hy = box->size.y * s.y * 0.5f;
  return {c.x - hx, c.x + hx, c.y - hy, c.y + hy};
}

struct UiShape {
  float referenceWidth = 540.0f, referenceHeight = 960.0f, topBarHeight = 96.0f;
};

UiShape ReadUiShape() {
  UiShape ui;
  const auto path = engine::MediaAssets::Find("tuning/ui.json");
  if (!path) ADD_FAILURE() << "tuning/ui.json not found";
  if (!path) return ui;
  std::ifstream in(*path);
  const auto doc = nlohmann::json::parse(in);
  ui.referenceWidth = doc.at("referenceResolution").at(0).get<float>();
  ui.referenceHeight = doc.at("referenceResolution").at(1).get<float>();
  ui.topBarHeight = doc.at("topBar").at("height").get<float>();
  return ui;
}

struct Shape {
  int width, height;
  bool wideRows;
};

class ScreenShapeTest : public BoardFixture {};

TEST_F(ScreenShapeTest, TubesStayApartOnScreenAndLargeEnoughToTap) {
  const UiShape ui = ReadUiShape();
  const Shape shapes[] = {{540, 960, false}, {1080, 1920, false}, {960, 540, true},
                          {1536, 2048, true}, {2048, 1536, true}, {1280, 720, true}, {1080, 2400, false}};
  for (const Shape& shape : shapes) {
    for (int count = 3; count <= 14; ++count) {
      for (bool extra : {false, true}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", " +
                     std::to_string(count) + " tubes" + (extra ? " and the extra tube" : ""));
        engine::Engine::ResetForTests();
        engine::Screen::SetSize(shape.width, shape.height);
        Columns columns;
        for (int i = 0; i < count; ++i) {
          columns.push_back(i < count - 2 ? std::vector<int>{i % 12, i % 12, i % 12, i % 12} : std::vector<int>{});
        }
        Build(columns);
        if (extra) board->AddTube();
        ASSERT_EQ(board->UsesWideLayout(), shape.wideRows);

        const float s = board->parts.camera->orthographicSize;
        const float pxPerUnit = static_cast<float>(shape.height) / (2.0f * s);
        const float halfWidth = s * static_cast<float>(shape.width) / static_cast<float>(shape.height);
        const float uiScale = std::min(static_cast<float>(shape.width) / ui.referenceWidth,
                                       static_cast<float>(shape.height) / ui.referenceHeight);
        const float barBottom = s - ui.topBarHeight * uiScale / pxPerUnit;
        const float pxPerPoint = std::max(1.0f, uiScale);

        const auto& tubes = board->Tubes();
        for (std::size_t i = 0; i < tubes.size(); ++i) {
          SCOPED_TRACE("tube " + std::to_string(i));
          const Box glass = GlassBox(tubes[i]);
          const Box tap = TapBox(tubes[i]);
          EXPECT_GE(glass.left, -halfWidth);
          EXPECT_LE(glass.right, halfWidth);
          EXPECT_GE(glass.bottom, -s);
          EXPECT_LE(glass.Raised(kLift).top, barBottom);
          EXPECT_GE((tap.right - tap.left) * pxPerUnit / pxPerPoint, kMinTapPoints);
          EXPECT_GE((tap.top - tap.bottom) * pxPerUnit / pxPerPoint, kMinTapPoints);
          for (std::size_t j = 0; j < tubes.size(); ++j) {
            if (j == i) continue;
            const Box other = GlassBox(tubes[j]);
            if (j > i) {
              EXPECT_FALSE(glass.Overlaps(other)) << "with tube " << j;
              EXPECT_FALSE(tap.Overlaps(TapBox(tubes[j]))) << "taps with tube " << j;
            }
            EXPECT_FALSE(glass.Raised(kLift).Overlaps(other)) << "lifted, with tube " << j;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace decant::testing

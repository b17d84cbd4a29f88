// Boards of every tube count a level can have, with and without the extra tube,
// built in windows of the shapes the game runs in: the tubes stay apart, inside
// the picture and below the top bar, and each stays large enough to tap; a tube
// leaning to pour stays inside the picture and clear of the other tubes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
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
// World units by which a glass box is raised to stand for a lifted tube; no tube is actually
// lifted here.
constexpr float kLift = 0.5f;

// An axis-aligned rectangle in world units. The comparisons are strict, so boxes that merely share
// an edge do not overlap.
struct Box {
  float left, right, bottom, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  Box Raised(float dy) const { return {left, right, bottom + dy, top + dy}; }
};

Box GlassBox(const Tube* t) {
  // The glass is the tube's widest, tallest sprite; the collider is the tap area.
  // The soft shadow on the board under the tube may spread past it.
  Box b{1e9f, -1e9f, 1e9f, -1e9f};
  for (const auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
    if (r->gameObject()->name == "Shadow") continue;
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
  // TransformPoint already applies the tube's scale to the offset, whereas the collider's size has
  // to be scaled by hand below.
  const engine::Vec3 c = t->gameObject()->TransformPoint({box->offset.x, box->offset.y, 0.0f});
  const float hx = box->size.x * s.x * 0.5f, hy = box->size.y * s.y * 0.5f;
  return {c.x - hx, c.x + hx, c.y - hy, c.y + hy};
}

// A tube's glass: a column with a round bottom, a half circle as wide as the
// column, as the tube art draws it.
struct Glass {
  Box column;  // above the round bottom
  engine::Vec2 centre;
  float radius;
};
Glass GlassOf(const Box& b) {
  const float r = (b.right - b.left) * 0.5f;
  return {{b.left, b.right, b.bottom + r, b.top}, {(b.left + b.right) * 0.5f, b.bottom + r}, r};
}

// A glass turned by `degrees` (counter-clockwise) about `pivot`, then moved to `at`.
struct Quad {
  engine::Vec2 p[4];
};
struct Leaning {
  Quad column;
  engine::Vec2 centre;
  float radius;
};
engine::Vec2 Turn(engine::Vec2 v, engine::Vec2 pivot, float c, float s, engine::Vec2 at) {
  const engine::Vec2 d{v.x - pivot.x, v.y - pivot.y};
  return {at.x + d.x * c - d.y * s, at.y + d.x * s + d.y * c};
}
Leaning Turned(const Glass& g, engine::Vec2 pivot, float degrees, engine::Vec2 at) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  const Box& b = g.column;
  const engine::Vec2 corners[4] = {{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}};
  Leaning out{};
  for (int i = 0; i < 4; ++i) out.column.p[i] = Turn(corners[i], pivot, c, s, at);
  out.centre = Turn(g.centre, pivot, c, s, at);
  out.radius = g.radius;
  return out;
}
Quad QuadOf(const Box& b) {
  return {{{b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}}};
}

// Separating axes of two convex quads: true when they share area.
bool Crosses(const Quad& q, const Quad& r) {
  for (const Quad* shape : {&q, &r}) {
    for (int i = 0; i < 2; ++i) {
      const engine::Vec2 e{shape->p[i + 1].x - shape->p[i].x, shape->p[i + 1].y - shape->p[i].y};
      const engine::Vec2 axis{-e.y, e.x};
      auto span = [&](const Quad& s) {
        float lo = 1e9f, hi = -1e9f;
        for (const engine::Vec2& v : s.p) {
          const float d = v.x * axis.x + v.y * axis.y;
          lo = std::min(lo, d);
          hi = std::max(hi, d);
        }
        return std::pair{lo, hi};
      };
      const auto [a0, a1] = span(q);
      const auto [b0, b1] = span(r);
      if (a1 <= b0 || b1 <= a0) return false;
    }
  }
  return true;
}
// Distance from a point to a convex quad (0 inside).
float Distance(engine::Vec2 p, const Quad& q) {
  bool inside = true;
  float best = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 a = q.p[i], b = q.p[(i + 1) % 4];
    const engine::Vec2 e{b.x - a.x, b.y - a.y}, d{p.x - a.x, p.y - a.y};
    if (e.x * d.y - e.y * d.x < 0.0f) inside = false;
    const float t = std::clamp((d.x * e.x + d.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    best = std::min(best, std::hypot(d.x - e.x * t, d.y - e.y * t));
  }
  return inside ? 0.0f : best;
}
bool Crosses(const Leaning& l, const Glass& g) {
  const Quad other = QuadOf(g.column);
  return Crosses(l.column, other) || Distance(l.centre, other) < l.radius || Distance(g.centre, l.column) < g.radius ||
         std::hypot(l.centre.x - g.centre.x, l.centre.y - g.centre.y) < l.radius + g.radius;
}
// The outermost points of a leaning glass, for the screen edges.
Box Bounds(const Leaning& l) {
  Box b{l.centre.x - l.radius, l.centre.x + l.radius, l.centre.y - l.radius, l.centre.y + l.radius};
  for (const engine::Vec2& v : l.column.p) {
    b = {std::min(b.left, v.x), std::max(b.right, v.x), std::min(b.bottom, v.y), std::max(b.top, v.y)};
  }
  return b;
}

struct UiShape {
  float referenceWidth = 540.0f, referenceHeight = 960.0f, topBarHeight = 96.0f;
  float stuckNoticeBottom = 244.0f;  // the stuck notice's lower edge, from the top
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
  ui.stuckNoticeBottom = doc.at("stuck").at("top").get<float>() + doc.at("stuck").at("size").at(1).get<float>();
  return ui;
}

// A window size in pixels and the layout the board must choose for it. The narrow shapes have
// aspects of 0.45 and 0.5625; the wide ones start at 0.75.
struct Shape {
  int width, height;
  bool wideRows;
};

class ScreenShapeTest : public BoardFixture {};

TEST_F(ScreenShapeTest, TubesStayApartOnScreenAndLargeEnoughToTap) {
  const UiShape ui = ReadUiShape();
  const Shape shapes[] = {{540, 960, false},  {1080, 1920, false}, {960, 540, true},   {1536, 2048, true},
                          {2048, 1536, true}, {1280, 720, true},   {1080, 2400, false}};
  for (const Shape& shape : shapes) {
    for (int count = 3; count <= 14; ++count) {
      for (bool extra : {false, true}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", " + std::to_string(count) +
                     " tubes" + (extra ? " and the extra tube" : ""));
        engine::Engine::ResetForTests();
        engine::Screen::SetSize(shape.width, shape.height);
        Columns columns;
        for (int i = 0; i < count; ++i) {
          columns.push_back(i < count - 2 ? std::vector<int>{i % 12, i % 12, i % 12, i % 12} : std::vector<int>{});
        }
        Build(columns);
        if (extra) {
          board->AddTube();
          Settle();  // the tubes glide to their new places
        }
        ASSERT_EQ(board->UsesWideLayout(), shape.wideRows);

        const float s = board->parts.camera->orthographicSize;
        const float pxPerUnit = static_cast<float>(shape.height) / (2.0f * s);
        const float halfWidth = s * static_cast<float>(shape.width) / static_cast<float>(shape.height);
        const float uiScale = std::min(static_cast<float>(shape.width) / ui.referenceWidth,
                                       static_cast<float>(shape.height) / ui.referenceHeight);
        const float barBottom = s - ui.topBarHeight * uiScale / pxPerUnit;
        // Wide screens keep the tubes under the stuck notice too; on a phone
        // held upright the rows stand lower on their own.
        const float noticeBottom = s - ui.stuckNoticeBottom * uiScale / pxPerUnit;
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
          if (shape.wideRows) {
            EXPECT_LE(glass.Raised(kLift).top, noticeBottom) << "under the stuck notice";
          }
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
        // Leaning over each other tube to pour, at the height of the pour: the
        // whole glass on the screen, crossing no tube but its target.
        for (std::size_t i = 0; i < tubes.size(); ++i) {
          const engine::Vec3 at = tubes[i]->gameObject()->position();
          const Glass glass = GlassOf(GlassBox(tubes[i]));
          for (std::size_t t = 0; t < tubes.size(); ++t) {
            if (t == i) continue;
            const Tube::PourPose pose = tubes[i]->PourPoseInto(tubes[t]);
            const Leaning leaning = Turned(glass, {at.x, at.y}, pose.angle, {pose.position.x, pose.position.y});
            const Box out = Bounds(leaning);
            ASSERT_TRUE(out.left >= -halfWidth && out.right <= halfWidth && out.bottom >= -s && out.top <= s)
                << "tube " << i << " pouring into " << t << " leaves the screen: " << out.left << ".." << out.right
                << " x " << out.bottom << ".." << out.top;
            for (std::size_t j = 0; j < tubes.size(); ++j) {
              if (j == i || j == t) continue;
              ASSERT_FALSE(Crosses(leaning, GlassOf(GlassBox(tubes[j]))))
                  << "tube " << i << " pouring into " << t << " crosses tube " << j;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace decant::testing

// Transform maths, camera conversions, point picking and the shared random stream.
#include "tests/engine_core/Fixture.h"

using namespace engine;

namespace {

using Spatial = enginetest::EngineTest;

// Compares each component on its own, so eps bounds the error per axis, not the distance. The
// checks are non-fatal: one call can report up to three failures and the test goes on.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Spatial, TransformChainAndReparenting) {
  GameObject* parent = CreateGameObject("p");
  parent->SetPosition({2, 1, 0});
  parent->SetRotation(Quat::FromAngleZ(90));
  parent->SetLocalScale({2, 2, 1});
  GameObject* child = CreateGameObject("c", parent);
  child->SetLocalPosition({1, 0, 0});
  child->SetLocalRotation(Quat::FromAngleZ(-30));

  ExpectNear(child->position(), {2, 3, 0});  // (1,0) scaled by 2, turned 90 degrees, moved
  // Angles add down the chain: 90 from the parent and -30 of its own give 60.
  EXPECT_NEAR(child->rotation().AngleZDegrees(), 60.0f, 1e-3f);
  ExpectNear(child->lossyScale(), {2, 2, 1});
  const Vec3 p{0.3f, -0.7f, 0.0f};
  ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);

  // SetPosition takes a world point, so the local one must be solved through the parent: (-1,-1)
  // less (2,1) is (-3,-2), turned back 90 degrees is (-2,3), halved is (-1,1.5).
  child->SetPosition({-1, -1, 0});
  ExpectNear(child->position(), {-1, -1, 0});

  // Reparent keeping the world placement, then without.
  GameObject* other = CreateGameObject("o");
  other->SetPosition({5, 5, 0});
  child->SetParent(other, true);
  ExpectNear(child->position(), {-1, -1, 0});
  EXPECT_NEAR(child->rotation().AngleZDegrees(), 60.0f, 1e-3f);
  ExpectNear(child->lossyScale(), {2, 2, 1});
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), child->localPosition());
  EXPECT_EQ(other->childCount(), 0u);

  EXPECT_THROW(parent->SetParent(parent), std::invalid_argument);
  // The grandchild sits two levels down, so refusing a cycle takes a walk up the whole ancestor
  // chain, not just a look at the direct parent.
  GameObject* grandchild = CreateGameObject("g", CreateGameObject("c2", parent));
  EXPECT_THROW(parent->SetParent(grandchild), std::invalid_argument);
}

TEST_F(Spatial, CameraScreenWorldRoundTrip) {
  GameObject* g = CreateGameObject("cam");
  g->tag = Camera::kMainTag;
  // With the camera at z -10, the screen points' z of 10 is the distance in front of it, which
  // lands them on the z = 0 plane.
  g->SetPosition({1, 2, -10});
  auto* cam = g->AddComponent<Camera>();
  // This is half the visible height: 8 units up from the centre, and 8 * 540/960 = 4.5 to the
  // side.
  cam->orthographicSize = 8;
  ASSERT_EQ(Camera::main(), cam);
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);

  // Screen origin is top-left, y down: the top-left corner is up and to the left of the centre.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {1 - 4.5f, 2 + 8, 0});
  ExpectNear(cam->ScreenToWorldPoint({270, 480, 10}), {1, 2, 0});
  for (const Vec3 w : {Vec3{0, 0, 0}, Vec3{3.5f, -6, 0}, Vec3{-2, 9, 0}}) {
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
  }

  // An off-screen target drives the aspect and pixel mapping; rotation is honoured.
  cam->targetSize = Vec2i{256, 256};
  g->SetRotation(Quat::FromAngleZ(90));
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  ExpectNear(cam->ScreenToWorldPoint({256, 128, 10}), {1, 2 + 8, 0});  // right edge turned to the top
  const Vec3 w{4, 1, 0};
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);

  // The main camera is found through its tag, so clearing the tag is enough to leave none.
  g->tag.clear();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(cam->SeesLayer(5));
  cam->cullingMask = 1u << 3;
  EXPECT_FALSE(cam->SeesLayer(5));
  EXPECT_TRUE(cam->SeesLayer(3));
}

TEST_F(Spatial, OverlapPointHonoursPlacementActivityAndOrder) {
  auto box = [](const char* name, Vec3 pos, float angle, Vec3 scale, Vec2 size) {
    GameObject* g = CreateGameObject(name);
    g->SetPosition(pos);
    g->SetRotation(Quat::FromAngleZ(angle));
    g->SetLocalScale(scale);
    auto* c = g->AddComponent<BoxCollider2D>();
    c->size = size;
    return c;
  };
  // A tall thin box turned 90 degrees lies flat; scale 2 doubles it.
  BoxCollider2D* flat = box("flat", {0, 0, 0}, 90, {2, 2, 1}, {0.5f, 2.0f});
  // Size 0.5 x 2 doubled is 1 x 4, and turned it reaches 2 sideways and 0.5 up. Without the turn
  // both results would swap.
  EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 0.4f}), flat);
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 1.9f}), nullptr);

  BoxCollider2D* later = box("later", {1.5f, 0, 0}, 0, {1, 1, 1}, {1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), later) << "last created wins among equals";
  BoxCollider2D* nearer = box("nearer", {1.5f, 0, -1}, 0, {1, 1, 1}, {1, 1});
  BoxCollider2D* farther = box("farther", {1.5f, 0, 1}, 0, {1, 1, 1}, {1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nearer) << "nearest the camera wins";
  // Lower z comes first; at equal z the newer collider leads, so later precedes flat.
  EXPECT_EQ(Physics2D::OverlapPointAll({1.5f, 0}), (std::vector<Collider2D*>{nearer, later, flat, farther}));

  // An inactive object and a disabled collider each drop out of picking, which leaves flat ahead
  // of farther.
  nearer->gameObject()->SetActive(false);
  later->enabled = false;
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), flat);
  // Scale doubles the offset to 10 and the 90 degree turn points it along negative x, far from the
  // tested point.
  flat->offset = {0, 5};  // local offset moves it away (turned with the object)
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), farther);
  farther->gameObject()->layer = 4;
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}, ~(1u << 4)), nullptr);
  farther->gameObject()->SetLocalScale({0, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr) << "a collapsed box covers nothing";
}

TEST_F(Spatial, RandomRangesAndSeeding) {
  Random::Seed(7);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i) first.push_back(Random::Range(-1.0f, 2.0f));
  Random::Seed(7);
  // Exact equality is right here: the same seed replays the same draws in the same order.
  for (float f : first) EXPECT_EQ(Random::Range(-1.0f, 2.0f), f);

  bool sawLow = false, sawHighMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(-1.0f, 2.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 2.0f);
    // Integer arguments pick the overload that leaves out its second bound: 3, 4 or 5 can come up,
    // while the float one may return either end.
    const int n = Random::Range(3, 6);
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 6);
    sawLow |= n == 3;
    sawHighMinusOne |= n == 5;
    const int r = Random::Range(6, 3);  // reversed: (3, 6]
    EXPECT_GT(r, 3);
    EXPECT_LE(r, 6);
  }
  EXPECT_TRUE(sawLow && sawHighMinusOne);
  // Equal bounds return that bound, although a range without its end would be empty.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  // Only one value is possible, and the bounds sit at the lowest int, where careless arithmetic on
  // them would overflow.
  EXPECT_EQ(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1),
            std::numeric_limits<int>::min());
}

TEST(Colors, HexParsing) {
  // Six digits leave alpha at 1; hex 80 is 128, divided by 255.
  EXPECT_EQ(Color::FromHex("#FF0080"), (Color{1.0f, 0.0f, 128.0f / 255.0f, 1.0f}));
  EXPECT_EQ(Color::FromHex("00ff0040"), (Color{0.0f, 1.0f, 0.0f, 64.0f / 255.0f}));
  // Rejected in turn: no digits, five digits, a non-hex letter, seven digits.
  for (const char* bad : {"", "#12345", "#GG0000", "#1234567"}) {
    EXPECT_THROW(Color::FromHex(bad), std::invalid_argument) << bad;
  }
}

}  // namespace

// The game screen at the shapes it runs in: the title centred on the screen;
// on tall phones the hint, undo and extra-tube buttons along the bottom, above
// the banner's room, and elsewhere in the top bar; no tube, lifted or not,
// under a control or the banner, whatever the board's size.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "UiTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/Level.h"
#include "game/data/PlayerData.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/ControlReport.h"
#include "game/ui/HintController.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/Scenes.h"
#include "game/ui/TopBar.h"
#include "game/ui/ServicesSeam.h"

namespace decant {
namespace {

using engine::FindGameObject;

bool Overlap(const engine::UIRect& a, const engine::UIRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The tube's tap area on the screen, raised by `lift` world units.
engine::UIRect TubeRect(const engine::Camera& cam, const Tube& tube, float lift) {
  const auto* box = tube.GetComponent<engine::BoxCollider2D>();
  const engine::GameObject* go = tube.gameObject();
  const engine::Vec3 low =
      go->TransformPoint({box->offset.x - box->size.x * 0.5f, box->offset.y - box->size.y * 0.5f, 0.0f});
  const engine::Vec3 high =
      go->TransformPoint({box->offset.x + box->size.x * 0.5f, box->offset.y + box->size.y * 0.5f, 0.0f});
  const engine::Vec3 a = cam.WorldToScreenPoint({low.x, low.y, 0.0f});
  const engine::Vec3 b = cam.WorldToScreenPoint({high.x, high.y + lift, 0.0f});
  return {a.x, b.y, b.x - a.x, a.y - b.y};
}

class HudLayoutTest : public test::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HudLayoutTest, ControlsInReachAndTubesClearOfThem) {
  const auto [w, h] = GetParam();
  const bool tall = static_cast<float>(h) / static_cast<float>(w) >= 1.5f;
  for (const int count : {3, 7, 11, 14}) {
    SCOPED_TRACE(std::to_string(count) + " tubes");
    // The last count's objects go the normal way first: their services hand work to other
    // threads and let go of it in their OnDestroy.
    TearDown();
    SetUp();
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>(w, h);
    engine::UI::Reset();
    RegisterGameScenes();
    auto map = std::make_shared<std::vector<LevelColumn>>();
    for (int i = 0; i < count; ++i) {
      map->push_back({std::make_shared<const std::vector<std::int32_t>>(
          i < count - 2 ? std::vector<std::int32_t>{i, i, i, i} : std::vector<std::int32_t>{})});
    }
    PlayerData::levelToPlay.level = Level{7, map};
    driver->LoadScene(SceneChanger::kGameScene);
    driver->Step(2);
    auto rect = [](const char* name) {
      return FindGameObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    const engine::UIRect bar = rect("TopBar");
    const engine::UIRect title = rect("LevelLabel");
    EXPECT_NEAR(title.x + title.width * 0.5f, static_cast<float>(w) * 0.5f, 1.0f);

    const float bannerTop = static_cast<float>(h) - ui_services::BannerReservePixels();
    const char* controls[] = {"LevelsButton", "RestartButton", "HintButton", "UndoButton", "AddTubeButton"};
    for (const char* name : {"HintButton", "UndoButton", "AddTubeButton"}) {
      SCOPED_TRACE(name);
      const engine::UIRect r = rect(name);
      if (tall) {
        EXPECT_GE(r.y, static_cast<float>(h) * 0.75f) << "in thumb reach";
        EXPECT_LE(r.y + r.height, bannerTop) << "above the banner";
      } else {
        EXPECT_GE(r.y, bar.y);
        EXPECT_LE(r.y + r.height, bar.y + bar.height) << "in the top bar";
      }
    }
    Board* board = Board::Instance;
    ASSERT_NE(board, nullptr);
    board->AddTube();
    driver->Step(2);
    for (std::size_t i = 0; i < board->Tubes().size(); ++i) {
      SCOPED_TRACE("tube " + std::to_string(i));
      const engine::UIRect tube = TubeRect(*board->parts.camera, *board->Tubes()[i], 0.5f);
      EXPECT_LE(tube.y + tube.height, bannerTop) << "over the banner";
      for (const char* name : controls) EXPECT_FALSE(Overlap(tube, rect(name))) << "under " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, HudLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1080, 2400},
                                           std::pair{390, 844}, std::pair{360, 640}, std::pair{960, 540},
                                           std::pair{768, 1024}, std::pair{915, 412}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Phone screens from the smallest held upright to the widest on its side, one
// pixel a point: every control on the board, on the stuck notice and in the
// pause panel at least 44 points each way where a finger takes it and apart
// from the others; no text under 12 points, and a line of each fits its box.
class ComfortTest : public test::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ComfortTest, ControlsTakeAFingerAndTextsRead) {
  const auto [w, h] = GetParam();
  driver.reset();
  driver = std::make_unique<engine::HeadlessDriver>(w, h);
  engine::UI::Reset();
  RegisterGameScenes();
  OpenLevel(1);  // with the tutorial line
  driver->Step(2);
  auto check = [](const char* where) {
    SCOPED_TRACE(where);
    const std::vector<ControlArea> controls = ActiveControls();
    EXPECT_GE(controls.size(), 5u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlArea& c = controls[i];
      EXPECT_GE(c.rect.width, 44.0f) << c.name;
      EXPECT_GE(c.rect.height, 44.0f) << c.name;
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(c.rect, controls[j].rect)) << c.name << " over " << controls[j].name;
    }
    for (const TextSize& t : ShownTexts()) {
      EXPECT_GE(t.pixels, 12.0f) << t.name;
      // A line is about 1.2 times the text's size high.
      const engine::GameObject* label = FindGameObject(t.name);
      ASSERT_NE(label, nullptr) << t.name;
      EXPECT_LE(t.pixels * 1.2f, label->GetComponent<engine::RectTransform>()->ScreenRect().height) << t.name;
    }
  };
  check("on the board");
  auto* notice = FindGameObject("StuckNotice")->GetComponent<StuckNotice>();
  notice->Present(true, true);
  ASSERT_TRUE(StepUntil([notice] { return notice->CurrentState() == PanelState::Show; }));
  check("with the stuck notice");
  notice->Hide(true, {});
  ASSERT_TRUE(StepUntil([notice] { return notice->CurrentState() == PanelState::Hide; }));
  Press("LevelsButton");
  ASSERT_TRUE(StepUntil([] { return PopupHolder::GetPausePanel()->CurrentState() == PanelState::Show; }));
  check("in the pause panel");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ComfortTest,
                         ::testing::Values(std::pair{360, 640}, std::pair{390, 844}, std::pair{412, 915},
                                           std::pair{640, 360}, std::pair{915, 412}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace decant

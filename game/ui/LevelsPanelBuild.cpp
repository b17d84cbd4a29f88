#include "game/ui/LevelsPanelBuild.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/ui/LevelList.h"
#include "game/ui/LevelListOpener.h"
#include "game/ui/UiKit.h"

namespace decant {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui_kit::Colour;
using ui_kit::FontSize;
using ui_kit::MakeImage;
using ui_kit::MakeRect;
using ui_kit::MakeText;
using ui_kit::Number;
using ui_kit::Place;
using ui_kit::Text;

namespace {

engine::Prefab MakeCellPrefab(engine::ObjectRef<engine::RecyclingScrollList> list) {
  const Vec2 cell = ui_kit::Pair("levelList/cellSize", {104.0f, 104.0f});
  const int numberFont = FontSize("levelList/numberFontSize", 34);
  return engine::Prefab{
      "LevelCell", [list, cell, numberFont]() -> GameObject* {
        GameObject* root = MakeRect("LevelCell", nullptr, Place::Centered({0.0f, 0.0f}, cell));
        ui_kit::AddImage(root, Colour("cellLocked", "#3C4663"), 22.0f);
        auto* button = root->AddComponent<engine::UIButton>();
        auto* level = root->AddComponent<LevelCell>();

        engine::UIImage* finished =
            MakeImage("Finished", root, Place::Fill(), Colour("cellFinished", "#3BB273"), 22.0f);
        finished->raycastTarget = false;
        std::vector<engine::UIImage*> stars;
        for (int i = 0; i < 3; ++i) {
          const Place at{
              {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {-26.0f + 26.0f * static_cast<float>(i), 8.0f}, {24.0f, 24.0f}};
          engine::UIImage* star = MakeImage("CellStar" + std::to_string(i), root, at, Color::White());
          star->sprite = ui_kit::Icon("star");
          star->raycastTarget = false;
          stars.push_back(star);
        }
        engine::UIImage* current = MakeImage("Current", root, Place::Fill(), Colour("cellCurrent", "#FFB627"), 22.0f);
        current->raycastTarget = false;
        // Locked cells keep their number, with a small lock under it.
        engine::UIImage* lock =
            MakeImage("Locked", root, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 8.0f}, {26.0f, 26.0f}},
                      Colour("lockedMark", "#9AA3BF"));
        lock->sprite = ui_kit::Icon("lock");
        lock->raycastTarget = false;
        GameObject* numberObj =
            MakeRect("Number", root, Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 10.0f}, {0.0f, 0.0f}});
        auto* number = numberObj->AddComponent<engine::UIText>();
        number->fontSize = numberFont;
        number->bold = true;
        number->color = Colour("cellText", "#FFFFFF");
        number->raycastTarget = false;
        number->wrap = false;

        level->parts.text = number;
        level->parts.finishedImg = finished->gameObject();
        level->parts.currentImg = current->gameObject();
        level->parts.lockedImg = lock->gameObject();
        level->parts.levelNumText = numberObj;
        level->parts.stars = stars;
        level->parts.starLit = Colour("cellStar", "#FFE08A");
        level->parts.starDim = Color{1.0f, 1.0f, 1.0f, 0.28f};
        // A press that turned into a scroll is not a tap on the cell.
        button->AddListener([list, level] {
          if (list && list->isDragging()) return;
          level->OnClick();
        });
        return root;
      }};
}

}  // namespace

void BuildLevelsPanel(GameObject* canvas, LevelListController* controller) {
  GameObject* root = MakeRect("LevelListPanel", canvas, Place::Fill());
  ui_kit::AddImage(root, Colour("backgroundTop", "#1B2A4A"));
  auto* panel = root->AddComponent<LevelListPanel>();
  panel->animator = ui_kit::AddPanelAnimator(root, "slide");
  controller->parts.listPanel = panel;

  const float header = 120.0f;
  // The list first, so the header drawn after it covers cells scrolled under it.
  GameObject* listObj =
      MakeRect("LevelList", root, Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, -header}});
  auto* rect = listObj->GetComponent<engine::RectTransform>();
  rect->pivot = {0.5f, 0.0f};
  rect->anchoredPosition = {0.0f, 0.0f};
  auto* list = listObj->AddComponent<engine::RecyclingScrollList>();
  const Vec2 cell = ui_kit::Pair("levelList/cellSize", {104.0f, 104.0f});
  const Vec2 spacing = ui_kit::Pair("levelList/spacing", {16.0f, 16.0f});
  list->layout.columns = static_cast<int>(Number("levelList/columns", 4.0f));
  list->layout.cellWidth = cell.x;
  list->layout.cellHeight = cell.y;
  list->layout.spacingX = spacing.x;
  list->layout.spacingY = spacing.y;
  list->layout.paddingTop = 24.0f;
  list->layout.paddingBottom = 24.0f;
  list->cellTemplate = MakeCellPrefab(engine::ObjectRef<engine::RecyclingScrollList>(list));
  auto* start = listObj->AddComponent<LevelListStart>();
  start->list = list;
  start->totalCount = static_cast<int>(Number("levelList/cellCount", 1490.0f));

  GameObject* bar = MakeRect("LevelsHeader", root, Place::TopBand(header));
  ui_kit::AddImage(bar, Colour("backgroundTop", "#1B2A4A"));
  MakeText("LevelsTitle", bar, Place::Fill(), Text("levelList/title", "Levels"), 44, Color::White(), true);
  ui_kit::MakeIconButton("LevelsBackButton", bar, Place::TopLeft({20.0f, 24.0f}, {72.0f, 72.0f}), ui_kit::Icon("home"),
                         [panel] { panel->Exit(); });
  // On the canvas, which stays active while the panel is hidden.
  auto* opener = canvas->AddComponent<LevelListOpener>();
  opener->panel = panel;
  opener->list = list;
  opener->bottomPadding = list->layout.paddingBottom;
  ui_kit::MakeIconButton("LevelsCurrentButton", bar, Place::TopRight({20.0f, 24.0f}, {72.0f, 72.0f}),
                         ui_kit::Icon("locate"), [opener] { opener->ScrollToCurrent(); });
  root->SetActive(false);
}

}  // namespace decant

/*
 * Builds the level list panel as a tree of objects under the given canvas and wires its components
 * together. BuildLevelsPanel lays down the background, then the scrolling list with its cell
 * template, then the header with its buttons and summary, and hides the whole panel at the end.
 * Cells come from a closure that builds one complete cell per call and points its LevelCell at the
 * pictures it must switch. Many sizes, colours and texts are looked up by key with a default
 * beside them, and the worked numbers in the comments below use those defaults.
 */
#include "game/ui/LevelsPanelBuild.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/ui/BackgroundArt.h"
#include "game/ui/LevelList.h"
#include "game/ui/LevelListHeader.h"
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

// The best result's stars on a tray of their own, so gold reads on any cell colour.
std::vector<engine::UIImage*> AddCellStars(GameObject* finished) {
  // The stars hang under the finished picture, so they disappear with it on cells that are not
  // finished. The returned order is left to right, which is the order in which LevelCell lights
  // them.
  const Vec2 tray = ui_kit::Pair("levelList/starTraySize", {84.0f, 28.0f});
  const float star = Number("levelList/starSize", 24.0f);
  engine::UIImage* trayImg =
      MakeImage("StarTray", finished, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 7.0f}, tray},
                Colour("cellStarTray", "#0F3D2A73"), tray.y * 0.5f);
  trayImg->raycastTarget = false;
  std::vector<engine::UIImage*> stars;
  // The distance between star centres: (84 - 24) / 2 - 2 = 28, so the stars sit at -28, 0 and 28.
  // That leaves 4 between neighbours and 2 between an outer star and the end of the tray.
  const float pitch = (tray.x - star) / 2.0f - 2.0f;
  for (int i = 0; i < 3; ++i) {
    engine::UIImage* lit =
        MakeImage("CellStar" + std::to_string(i), trayImg->gameObject(),
                  Place::Centered({pitch * static_cast<float>(i - 1), 0.0f}, {star, star}), Color::White());
    lit->sprite = ui_kit::Icon("star");
    lit->raycastTarget = false;
    stars.push_back(lit);
  }
  return stars;
}

// Every milestone level wears a gold badge at its corner.
GameObject* AddMilestoneBadge(GameObject* root) {
  // The badge is centred 6 in from the cell's top right corner, so at size 34 it reaches 11 beyond
  // the cell on both sides. That overhang has to fit in the spacing between cells, 16 by default.
  const float size = Number("levelList/badgeSize", 34.0f);
  engine::UIImage* badge =
      MakeImage("Milestone", root, Place{{1.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-6.0f, -6.0f}, {size, size}},
                Colour("milestone", "#FFC83D"), size * 0.5f);
  badge->raycastTarget = false;
  engine::UIImage* mark =
      MakeImage("MilestoneStar", badge->gameObject(), Place::Centered({0.0f, 0.0f}, {size * 0.62f, size * 0.62f}),
                Colour("milestoneMark", "#7A4A00"));
  mark->sprite = ui_kit::Icon("star");
  mark->raycastTarget = false;
  return badge->gameObject();
}

// Sizes, the number font and the milestone step are read once here and captured by value, so all
// cells of this prefab share them, while the colours are looked up for each cell built. The list
// is held through an ObjectRef, which the press handler tests before using it.
engine::Prefab MakeCellPrefab(engine::ObjectRef<engine::RecyclingScrollList> list) {
  const Vec2 cell = ui_kit::Pair("levelList/cellSize", {104.0f, 104.0f});
  const int numberFont = FontSize("levelList/numberFontSize", 34);
  const int milestoneEvery = static_cast<int>(Number("levelList/milestoneEvery", 50.0f));
  return engine::Prefab{
      "LevelCell", [list, cell, numberFont, milestoneEvery]() -> GameObject* {
        // Made without a parent; this function does not place the cell in the list.
        GameObject* root = MakeRect("LevelCell", nullptr, Place::Centered({0.0f, 0.0f}, cell));
        ui_kit::AddImage(root, Colour("cellLocked", "#3C4663"), 22.0f);
        auto* button = root->AddComponent<engine::UIButton>();
        auto* level = root->AddComponent<LevelCell>();

        // Children are drawn in the order they are added, so the two full-size state pictures come
        // before the lock, the number and the badge, which must stay visible on top of them. The
        // pictures take no raycasts, which leaves presses to the button on the root.
        engine::UIImage* finished =
            MakeImage("Finished", root, Place::Fill(), Colour("cellFinished", "#3BB273"), 22.0f);
        finished->raycastTarget = false;
        std::vector<engine::UIImage*> stars = AddCellStars(finished->gameObject());
        engine::UIImage* current = MakeImage("Current", root, Place::Fill(), Colour("cellCurrent", "#FFB627"), 22.0f);
        current->raycastTarget = false;
        // Locked cells keep their number, with a small lock under it.
        engine::UIImage* lock =
            MakeImage("Locked", root, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 8.0f}, {26.0f, 26.0f}},
                      Colour("lockedMark", "#9AA3BF"));
        lock->sprite = ui_kit::Icon("lock");
        lock->raycastTarget = false;
        // Stretched over the whole cell and moved up by 10, which leaves room at the bottom for
        // the lock or the star tray.
        GameObject* numberObj =
            MakeRect("Number", root, Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 10.0f}, {0.0f, 0.0f}});
        auto* number = numberObj->AddComponent<engine::UIText>();
        number->fontSize = numberFont;
        number->bold = true;
        number->color = Colour("cellText", "#FFFFFF");
        number->raycastTarget = false;
        number->wrap = false;

        // ScrollCellIndex uses the state objects, the number object and the stars without null
        // checks, so they must all be set before the cell is given an index. Only the text and the
        // milestone mark may be null there.
        level->parts.text = number;
        level->parts.finishedImg = finished->gameObject();
        level->parts.currentImg = current->gameObject();
        level->parts.lockedImg = lock->gameObject();
        level->parts.levelNumText = numberObj;
        level->parts.stars = stars;
        level->parts.starLit = Colour("cellStar", "#FFD23F");
        level->parts.starDim = Colour("cellStarDim", "#FFFFFF40");
        level->parts.milestoneMark = AddMilestoneBadge(root);
        level->parts.milestoneEvery = milestoneEvery;
        // A press that turned into a scroll is not a tap on the cell.
        button->AddListener([list, level] {
          if (list && list->isDragging()) return;
          level->OnClick();
        });
        return root;
      }};
}

// A rounded chip in the header: an icon and a count beside it.
engine::UIText* MakeChip(const std::string& name, GameObject* parent, const Place& place, const std::string& icon,
                         Color iconColour) {
  GameObject* chip = MakeRect(name, parent, place);
  ui_kit::AddImage(chip, Colour("headerChip", "#FFFFFF1F"), place.size.y * 0.5f)->raycastTarget = false;
  // For a chip 170 by 40 the icon is 28 square and spans 12 to 40 from the left. The text then
  // starts at 48 and is 170 - 60 = 110 wide, ending 12 short of the right edge.
  const float side = place.size.y - 12.0f;
  engine::UIImage* image = MakeImage(
      name + "Icon", chip, Place{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {side, side}}, iconColour);
  image->sprite = ui_kit::Icon(icon);
  image->preserveAspect = true;
  image->raycastTarget = false;
  engine::UIText* text =
      MakeText(name + "Text", chip,
               Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {side + 20.0f, 0.0f}, {-(side + 32.0f), 0.0f}}, "",
               FontSize("levelList/chipFontSize", 22), Color::White(), true);
  text->alignment = engine::UIText::Align::Left;
  text->wrap = false;
  text->raycastTarget = false;
  return text;
}

// Under the title: levels done, stars won, and the bar to the next milestone.
LevelListHeader* AddSummary(GameObject* bar, float top, int totalLevels) {
  // The labels are created with empty text; the header's Refresh writes them whenever it is
  // enabled.
  auto* header = bar->AddComponent<LevelListHeader>();
  header->parts.totalLevels = totalLevels;
  // The same key sets the badge step in MakeCellPrefab, so the bar counts towards the levels that
  // wear a badge.
  header->parts.milestoneEvery = static_cast<int>(Number("levelList/milestoneEvery", 50.0f));
  const Vec2 chip = ui_kit::Pair("levelList/chipSize", {170.0f, 40.0f});
  const float gap = 12.0f;
  Place left = Place::Top(top, chip);
  // Half of 170 + 12 puts the chip centres at -91 and 91, which leaves exactly the gap of 12
  // between them.
  left.position.x = -(chip.x + gap) * 0.5f;
  Place right = left;
  right.position.x = -left.position.x;
  header->parts.levels = MakeChip("LevelsDone", bar, left, "grid", Color::White());
  header->parts.stars = MakeChip("StarsWon", bar, right, "star", Colour("cellStar", "#FFD23F"));

  // With top at 100 and chips 40 high, the text starts at 148 and the bar at 176, ending at 184.
  // The header is 190 high by default, so taller chips need a taller header too.
  const float lineTop = top + chip.y + 8.0f;
  // As wide as both chips and the gap, 170 * 2 + 12 = 352, so the line and the bar end flush with
  // the chips.
  const float barWidth = chip.x * 2.0f + gap;
  header->parts.milestone = MakeText("MilestoneText", bar, Place::Top(lineTop, {barWidth, 24.0f}), "",
                                     FontSize("levelList/milestoneFontSize", 18), Colour("milestone", "#FFC83D"), true);
  header->parts.milestone->raycastTarget = false;
  GameObject* track = MakeImage("MilestoneBar", bar, Place::Top(lineTop + 28.0f, {barWidth, 8.0f}),
                                Colour("headerChip", "#FFFFFF1F"), 4.0f)
                          ->gameObject();
  // Both anchors start at the left edge and the size is zero, so the fill has no width until
  // Refresh moves its right anchor. An anchor of 0.22 then covers 22 percent of the track,
  // whatever its width.
  engine::UIImage* fill =
      MakeImage("MilestoneFill", track, Place{{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
                Colour("milestone", "#FFC83D"), 4.0f);
  fill->raycastTarget = false;
  header->parts.milestoneFill = fill->gameObject()->GetComponent<engine::RectTransform>();
  return header;
}

}  // namespace

// The canvas object must carry a Canvas component, whose reference height is read below without a
// check, and the controller must not be null. Setting its listPanel is what lets the menu's play
// control find this panel.
void BuildLevelsPanel(GameObject* canvas, LevelListController* controller) {
  GameObject* root = MakeRect("LevelListPanel", canvas, Place::Fill());
  // The board's own background, so the list and the levels look of one game.
  ui_kit::AddImage(root, Color::White())->sprite = BackgroundSprite();
  auto* panel = root->AddComponent<LevelListPanel>();
  panel->animator = ui_kit::AddPanelAnimator(root, "slide");
  controller->parts.listPanel = panel;

  // The list is stretched over the panel, made shorter by this height and pinned to the bottom, so
  // its top edge meets the header's lower edge.
  const float header = Number("levelList/headerHeight", 190.0f);
  // The list first, so the header drawn after it covers cells scrolled under it.
  GameObject* listObj =
      MakeRect("LevelList", root, Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, -header}});
  auto* rect = listObj->GetComponent<engine::RectTransform>();
  rect->pivot = {0.5f, 0.0f};
  rect->anchoredPosition = {0.0f, 0.0f};
  auto* list = listObj->AddComponent<engine::RecyclingScrollList>();
  // The cell prefab reads the same key, which keeps the slots of the layout the same size as the
  // cells put in them.
  const Vec2 cell = ui_kit::Pair("levelList/cellSize", {104.0f, 104.0f});
  const Vec2 spacing = ui_kit::Pair("levelList/spacing", {16.0f, 16.0f});
  list->layout.columns = static_cast<int>(Number("levelList/columns", 4.0f));
  list->maxColumns = static_cast<int>(Number("levelList/maxColumns", 10.0f));
  list->layout.cellWidth = cell.x;
  list->layout.cellHeight = cell.y;
  list->layout.spacingX = spacing.x;
  list->layout.spacingY = spacing.y;
  list->layout.paddingTop = 24.0f;
  list->layout.paddingBottom = 24.0f;
  list->layout.paddingLeft = Number("levelList/sideMargin", 24.0f);
  list->cellTemplate = MakeCellPrefab(engine::ObjectRef<engine::RecyclingScrollList>(list));
  auto* start = listObj->AddComponent<LevelListStart>();
  start->list = list;
  start->totalCount = static_cast<int>(Number("levelList/cellCount", 1490.0f));

  // The header continues the background it covers.
  GameObject* bar = MakeRect("LevelsHeader", root, Place::TopBand(header));
  // The header's share of the screen height is taken in the canvas's reference units, the same
  // units as the header height, so the strip matches the background behind it.
  const float referenceHeight = canvas->GetComponent<engine::Canvas>()->referenceResolution.y;
  ui_kit::AddImage(bar, Color::White())->sprite = BackgroundTopBand(header / referenceHeight);
  MakeText("LevelsTitle", bar, Place::TopBand(104.0f), Text("levelList/title", "Levels"), 44, Color::White(), true);
  ui_kit::MakeIconButton("LevelsBackButton", bar, Place::TopLeft({20.0f, 16.0f}, {72.0f, 72.0f}), ui_kit::Icon("home"),
                         [panel] { panel->Exit(); });
  // Takes the list's own cell count, so "finished / total" in the header and the number of cells
  // cannot differ.
  AddSummary(bar, 100.0f, start->totalCount);
  // On the canvas, which stays active while the panel is hidden.
  auto* opener = canvas->AddComponent<LevelListOpener>();
  opener->panel = panel;
  opener->list = list;
  // The opener rewrites the list's bottom padding as this value plus the banner's height, so it
  // needs the plain padding as its base.
  opener->bottomPadding = list->layout.paddingBottom;
  opener->glideSeconds = Number("levelList/glideSeconds", 0.45f);
  opener->glideScreens = Number("levelList/glideScreens", 1.5f);
  opener->arrivalScreens = Number("levelList/arrivalScreens", 0.5f);
  ui_kit::MakeIconButton("LevelsCurrentButton", bar, Place::TopRight({20.0f, 16.0f}, {72.0f, 72.0f}),
                         ui_kit::Icon("locate"), [opener] { opener->ScrollToCurrent(); });
  // Hidden only once everything is built and wired; the panel then appears through Show, from the
  // play control or from the opener on arrival.
  root->SetActive(false);
}

}  // namespace decant

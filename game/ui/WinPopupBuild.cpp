#include "game/ui/WinPopupBuild.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/data/PlayerData.h"
#include "game/ui/BackgroundFit.h"
#include "game/ui/Effects.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiKit.h"

namespace decant {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui_kit::Colour;
using ui_kit::FontSize;
using ui_kit::MakeButton;
using ui_kit::MakeImage;
using ui_kit::MakeRect;
using ui_kit::MakeText;
using ui_kit::Number;
using ui_kit::Place;
using ui_kit::Text;

namespace {

engine::Prefab MakeFinishEffectPrefab() {
  const int count = static_cast<int>(Number("finishEffect/particles", 28.0f));
  const float speed = Number("finishEffect/speed", 5.5f);
  const float size = Number("finishEffect/size", 0.22f);
  return engine::Prefab{
      "FinishEffect", [count, speed, size]() -> GameObject* {
        static const char* kColours[] = {"#E5484D", "#4D7CFE", "#FFB627", "#3BB273", "#B455E0", "#FFFFFF"};
        GameObject* root = engine::CreateGameObject("FinishEffect");
        if (engine::Camera* cam = engine::Camera::main()) {
          const float k = cam->orthographicSize / 5.0f;
          root->SetLocalScale({k, k, k});
        }
        for (int i = 0; i < count; ++i) {
          GameObject* piece = engine::CreateGameObject("Confetti", root);
          auto* sprite =
              piece->AddComponent<engine::SpriteRenderer>(engine::Sprites::Get(i % 3 == 0 ? "circle" : "square"));
          sprite->size = i % 3 == 0 ? Vec2{size, size} : Vec2{size * 0.6f, size * 1.2f};
          sprite->color = Color::FromHex(kColours[i % 6]);
          sprite->sortingLayerName = "Front";
          sprite->sortingOrder = 2100;
        }
        auto* burst = root->AddComponent<ConfettiBurst>();
        burst->speed = speed;
        return root;
      }};
}

// A sprite drawn in front of the board, above the given order.
engine::SpriteRenderer* AddFrontSprite(GameObject* go, const engine::Sprite& sprite, Color color, int order) {
  auto* renderer = go->AddComponent<engine::SpriteRenderer>(sprite);
  renderer->color = color;
  renderer->sortingLayerName = "Front";
  renderer->sortingOrder = order;
  return renderer;
}

// World-space backdrop of the level-complete popup: a dim veil over the board
// and a spinning shine behind the star.
std::vector<GameObject*> MakeWinBackdrop() {
  GameObject* veil = engine::CreateGameObject("WinVeil");
  AddFrontSprite(veil, engine::Sprites::Get("square"), Color{0.04f, 0.06f, 0.1f, 0.55f}, 2000);
  veil->AddComponent<StickToScreenPoint>()->scaleWithCamera = false;
  veil->AddComponent<BackgroundFit>();

  GameObject* shineHolder = engine::CreateGameObject("WinShineHolder");
  shineHolder->AddComponent<StickToScreenPoint>()->screenFraction = {0.5f, 0.3f};
  GameObject* shine = engine::CreateGameObject("WinShine", shineHolder);
  const float shineSize = Number("shine/size", 3.2f);
  AddFrontSprite(shine, engine::Sprites::Get("rays"), Colour("shine", "#FFE08A"), 2001)->size = {shineSize, shineSize};
  auto* rotate = shine->AddComponent<RotateShine>();
  rotate->speed = Number("shine/speed", 45.0f);
  rotate->randomDirection = ui_kit::Flag("shine/randomDirection", true);
  GameObject* glow = engine::CreateGameObject("WinGlow", shineHolder);
  const float glowSize = shineSize * 0.7f;
  AddFrontSprite(glow, engine::Sprites::Get("glow"), Color{1.0f, 0.95f, 0.7f, 0.8f}, 2002)->size = {glowSize, glowSize};
  GameObject* star = engine::CreateGameObject("WinStar", shineHolder);
  AddFrontSprite(star, ui_kit::Icon("star"), Colour("accent", "#FFB627"), 2003)->size = {1.6f, 1.6f};

  veil->SetActive(false);
  shineHolder->SetActive(false);
  return {veil, shineHolder};
}

}  // namespace

WinPopup* BuildWinPopup(GameObject* canvas, TopBar* top) {
  const float w = Number("popups/width", 440.0f);
  const Vec2 button = ui_kit::Pair("popups/buttonSize", {300.0f, 80.0f});
  GameObject* root = MakeRect("LevelCompletePopup", canvas, Place::Fill());
  ui_kit::AddImage(root, Color::Clear());  // swallows taps on the board below
  auto* win = root->AddComponent<WinPopup>();
  const float cardHeight = Number("popups/winHeight", 470.0f);
  GameObject* card = MakeRect("LevelCompleteCard", root,
                              Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 130.0f}, {w, cardHeight}});
  ui_kit::AddImage(card, Colour("panel", "#F7F8FC"), 32.0f);
  win->animator = ui_kit::AddPanelAnimator(card, "popup");
  const Color ink = Colour("panelText", "#2B2D42");
  MakeText("LevelCompleteTitle", card, Place::Top(30.0f, {w - 30.0f, 56.0f}),
           Text("popups/winTitle", "Level Complete!"), FontSize("popups/titleFontSize", 40), ink, true)
      ->wrap = false;
  const int levelNo = PlayerData::levelToPlay.level.no;
  MakeText("LevelCompleteNumber", card, Place::Top(88.0f, {w - 40.0f, 36.0f}), TopBar::LevelLabel(levelNo), 26,
           Colour("accentDark", "#E08E0B"), true);
  GameObject* stars = MakeRect("LevelCompleteStars", card, Place::Top(130.0f, {3 * 64.0f + 2 * 12.0f, 64.0f}));
  for (int i = 0; i < 3; ++i) {
    // The middle star stands a little higher, as on a podium.
    const float lift = i == 1 ? 0.0f : 8.0f;
    auto* star = MakeImage("LevelCompleteStar" + std::to_string(i), stars,
                           Place::TopLeft({76.0f * static_cast<float>(i), lift}, {64.0f, 64.0f}), win->parts.starDim);
    star->sprite = ui_kit::Icon("star");
    star->raycastTarget = false;
    win->parts.stars.push_back(star);
  }
  win->parts.movesText = MakeText("LevelCompleteMoves", card, Place::Top(204.0f, {w - 40.0f, 36.0f}), "",
                                  FontSize("popups/bodyFontSize", 26), ink, false);
  win->parts.movesText->wrap = false;
  const int font = FontSize("popups/buttonFontSize", 30);
  MakeButton(
      "WinNextButton", card, Place::Top(258.0f, button), Text("popups/winNext", "Next Level"),
      Colour("primary", "#3BB273"), [win] { win->OnPressNext(); }, font);
  MakeButton(
      "WinLevelsButton", card, Place::Top(358.0f, button), Text("popups/winLevels", "Levels"),
      Colour("secondary", "#4D7CFE"), [win] { win->OnPressLevels(); }, font);
  win->parts.winEffect = MakeFinishEffectPrefab();
  win->dependentObjects = MakeWinBackdrop();
  root->SetActive(false);
  // The card dims everything behind it: the board by its veil, the bar here;
  // level 1's tutorial line would cross the star, so it goes while the card is up.
  const float dimmed = Number("popups/behindCardAlpha", 0.25f);
  const std::vector<std::pair<engine::CanvasGroup*, float>> behind = {
      {top->GetComponent<engine::CanvasGroup>(), dimmed},
      {top->parts.tutorialText->GetComponent<engine::CanvasGroup>(), 0.0f}};
  win->ShownChanged.Subscribe([behind](Panel*, bool shown) {
    for (const auto& [group, alpha] : behind) {
      if (group == nullptr) continue;
      group->alpha = shown ? alpha : 1.0f;
      group->interactable = !shown;
    }
  });
  return win;
}

}  // namespace decant

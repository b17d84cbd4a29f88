/*
 * Builds the level-complete popup with all that goes with it, and hands it back hidden.
 * BuildWinPopup makes a full-screen root carrying the WinPopup and WinReveal components, hangs the
 * card under it, and fills the reveal's parts with pointers to the stars, moves line and sticker
 * it has just made. The confetti is passed on as a prefab, the veil and shine as world objects
 * outside the canvas. Last comes a subscription that switches the top bar's look and use whenever
 * the popup is shown or hidden.
 */
#include "game/ui/WinPopupBuild.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/media/Animator.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/data/PlayerData.h"
#include "game/ui/BackgroundFit.h"
#include "game/ui/CardFit.h"
#include "game/ui/Effects.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiKit.h"
#include "game/ui/WinReveal.h"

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

// The confetti: its own canvas over the game's (the popup holder's stays on
// top), with pieces in the liquid's bright colours.
engine::Prefab MakeFinishEffectPrefab() {
  // The cast drops any fraction, so 44.9 gives 44 pieces. A count of 0 leaves the loop below
  // nothing to make.
  const int count = static_cast<int>(Number("finishEffect/particles", 44.0f));
  const float speed = Number("finishEffect/speed", 700.0f);
  const float size = Number("finishEffect/size", 18.0f);
  const int order = static_cast<int>(Number("finishEffect/sortingOrder", 50.0f));
  std::vector<Color> colours;
  const nlohmann::json& tuning = ui_kit::Tuning();
  if (const auto it = tuning.find("finishEffect"); it != tuning.end() && it->contains("colours")) {
    // The contains test has to come first, because [] on a constant JSON object needs the key to
    // exist. Entries that are not strings are passed over, so a list without a single string ends
    // at the fallback colours below.
    for (const auto& hex : (*it)["colours"])
      if (hex.is_string()) colours.push_back(Color::FromHex(hex.get<std::string>()));
  }
  if (colours.empty())
    colours = {Colour("danger", "#E5484D"), Colour("secondary", "#4D7CFE"), Colour("accent", "#FFB627"),
               Colour("primary", "#3BB273"), Color::White()};
  // The builder can run after this function has returned, so it keeps its own copies of these
  // values. Gravity, drag and the fade times are instead read from the tuning when it runs.
  return engine::Prefab{"FinishEffect", [count, speed, size, order, colours]() -> GameObject* {
                          GameObject* root = engine::CreateGameObject("FinishEffect");
                          root->AddComponent<engine::Canvas>()->sortingOrder = order;
                          for (int i = 0; i < count; ++i) {
                            // Pieces 0, 3, 6 and so on are round, the rest are strips. At size 18
                            // a round piece is 14.4 x 14.4 with a corner radius of 7.2, a full
                            // circle, and a strip is 9.9 x 19.8. The five fallback colours share
                            // no factor with 3, so each of them turns up in both shapes.
                            const bool round = i % 3 == 0;
                            const Vec2 piece = round ? Vec2{size * 0.8f, size * 0.8f} : Vec2{size * 0.55f, size * 1.1f};
                            MakeImage("Confetti", root, Place::Centered({0.0f, 0.0f}, piece),
                                      colours[i % colours.size()], round ? piece.x * 0.5f : 2.0f)
                                ->raycastTarget = false;
                          }
                          auto* burst = root->AddComponent<ConfettiBurst>();
                          burst->speed = speed;
                          burst->gravity = Number("finishEffect/gravity", 600.0f);
                          burst->drag = Number("finishEffect/drag", 2.5f);
                          burst->fadeAfter = Number("finishEffect/fadeAfter", 2.4f);
                          burst->fadeTime = Number("finishEffect/fadeTime", 1.2f);
                          return root;
                        }};
}

// The card grows in as every popup does, then rests while its reveal runs:
// its show ends when the longest reveal has.
void LengthenShow(engine::Animator* animator, float length) {
  const float grow = std::max(0.05f, Number("clips/popup/length", 0.3f));
  engine::AnimationClip show;
  show.name = "Show";
  // The clip must not end before its last key, so it takes the longer time: with a grow of 0.3 and
  // a reveal of 2 seconds, the card grows for 0.3 and has the other 1.7 to rest.
  show.length = std::max(grow, length);
  show.scale.smooth = show.alpha.smooth = true;
  show.scale.keys = {{0.0f, Number("clips/popup/scaleFrom", 0.7f)}, {grow, 1.0f}};
  show.alpha.keys = {{0.0f, Number("clips/popup/alphaFrom", 0.0f)}, {grow, 1.0f}};
  animator->AddState("Show", std::move(show));
}

// Each field's own default is its fallback, so without tuning the timeline stays as the struct
// sets it. The two pops and the count are held at 0.01 or more so that no duration is zero; the
// other times have no such floor.
RevealTimeline ShippedTimeline() {
  RevealTimeline t;
  t.firstStar = Number("winReveal/firstStar", t.firstStar);
  t.starStep = Number("winReveal/starStep", t.starStep);
  t.starPop = std::max(0.01f, Number("winReveal/starPop", t.starPop));
  t.countStart = Number("winReveal/countStart", t.countStart);
  t.countTime = std::max(0.01f, Number("winReveal/countTime", t.countTime));
  t.bestPop = std::max(0.01f, Number("winReveal/bestPop", t.bestPop));
  t.hold = Number("winReveal/hold", t.hold);
  return t;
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
// and a spinning shine behind the card's stars.
std::vector<GameObject*> MakeWinBackdrop() {
  GameObject* veil = engine::CreateGameObject("WinVeil");
  // Orders 2000, 2001 and 2002 in one layer put the veil lowest, then the rays, then the glow.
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

  // Both start hidden, like the popup. They are not children of its root, so switching the root
  // does not reach them and they are returned as a list. Rays and glow follow their holder, so two
  // entries are enough.
  veil->SetActive(false);
  shineHolder->SetActive(false);
  return {veil, shineHolder};
}

}  // namespace

// `top` must be built already: its tutorial text is used below without a null test.
WinPopup* BuildWinPopup(GameObject* canvas, TopBar* top) {
  const float w = Number("popups/width", 440.0f);
  const Vec2 button = ui_kit::Pair("popups/buttonSize", {300.0f, 80.0f});
  GameObject* root = MakeRect("LevelCompletePopup", canvas, Place::Fill());
  ui_kit::AddImage(root, Color::Clear());  // swallows taps on the board below
  auto* win = root->AddComponent<WinPopup>();
  const float cardHeight = Number("popups/winHeight", 470.0f);
  // The card stands 130 above the bottom edge. Its rows have fixed tops and do not move with the
  // tuning: title 30 to 86, number 88 to 124, stars 130 to 202, moves 204 to 240, then the 80-high
  // buttons at 258 to 338 and 358 to 438, which leaves 32 of the 470 free. Check these sums when
  // changing a height.
  GameObject* card = MakeRect("LevelCompleteCard", root,
                              Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 130.0f}, {w, cardHeight}});
  ui_kit::AddImage(card, Colour("panel", "#F7F8FC"), 32.0f);
  card->AddComponent<CardFit>();  // a phone on its side has less height than the card's place
  win->animator = ui_kit::AddPanelAnimator(card, "popup");
  auto* reveal = root->AddComponent<WinReveal>();
  reveal->timeline = ShippedTimeline();
  // The timeline has to be filled in first, since the show's length is taken from it. This state
  // has the same name as the Show that AddPanelAnimator added; Hide is not touched.
  LengthenShow(win->animator, reveal->timeline.Longest());
  win->parts.reveal = reveal;
  WinRevealParts& looks = reveal->parts;
  looks.starLit = Colour("accent", "#FFB627");
  looks.starDim = Colour("starSlot", "#9AA3BF59");
  looks.popScale = Number("winReveal/popScale", 1.6f);
  looks.starVolume = Number("sounds/starVolume", 0.8f);
  for (int i = 1; i <= 3; ++i)
    looks.starSounds.push_back(Text("sounds/star" + std::to_string(i), "star" + std::to_string(i)));
  const Color ink = Colour("panelText", "#2B2D42");
  MakeText("LevelCompleteTitle", card, Place::Top(30.0f, {w - 30.0f, 56.0f}),
           Text("popups/winTitle", "Level Complete!"), FontSize("popups/titleFontSize", 40), ink, true)
      ->wrap = false;
  // Read once, while the popup is being built, so the level to play must be chosen before that.
  const int levelNo = PlayerData::levelToPlay.level.no;
  MakeText("LevelCompleteNumber", card, Place::Top(88.0f, {w - 40.0f, 36.0f}), TopBar::LevelLabel(levelNo), 26,
           Colour("accentDark", "#E08E0B"), true);
  // Three stars of 64 with two gaps of 12 make 216. Each star starts 76 after the last, at 0, 76
  // and 152, so the third ends exactly at the row's right edge.
  GameObject* stars = MakeRect("LevelCompleteStars", card, Place::Top(130.0f, {3 * 64.0f + 2 * 12.0f, 64.0f}));
  for (int i = 0; i < 3; ++i) {
    // The middle star stands a little higher, as on a podium.
    const float lift = i == 1 ? 0.0f : 8.0f;
    auto* star = MakeImage("LevelCompleteStar" + std::to_string(i), stars,
                           Place::TopLeft({76.0f * static_cast<float>(i), lift}, {64.0f, 64.0f}), looks.starDim);
    star->sprite = ui_kit::Icon("star");
    star->raycastTarget = false;
    looks.stars.push_back(star);
  }
  looks.movesFontSize = FontSize("popups/bodyFontSize", 26);
  // The smallest size may not be above the normal one: with a body size of 14 the minimum becomes
  // 14, not 16.
  looks.minMovesFontSize = std::min(looks.movesFontSize, FontSize("popups/minBodyFontSize", 16));
  looks.movesText =
      MakeText("LevelCompleteMoves", card, Place::Top(204.0f, {w - 40.0f, 36.0f}), "", looks.movesFontSize, ink, false);
  looks.movesText->wrap = false;
  // A sticker on the card's corner for a better result than any earlier win.
  const Vec2 mark = ui_kit::Pair("popups/bestMarkSize", {156.0f, 46.0f});
  // TopRight counts inwards from the corner, so the negative offsets push the sticker 14 past the
  // card's right edge and 16 above its top.
  looks.bestMark = MakeRect("LevelCompleteBest", card, Place::TopRight({-14.0f, -16.0f}, mark));
  ui_kit::AddImage(looks.bestMark, Colour("danger", "#E5484D"), mark.y * 0.5f)->raycastTarget = false;
  MakeText("LevelCompleteBestText", looks.bestMark, Place::Fill(), Text("popups/winNewBest", "New best!"),
           FontSize("popups/bestFontSize", 24), Color::White(), true)
      ->wrap = false;
  looks.bestMark->SetActive(false);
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
  // The board dims under its veil; the bar stays readable above it, out of
  // use, the pause button as plain as the others (the won board had faded it);
  // level 1's tutorial line would cross the card, so it goes while the card is up.
  const float dimmed = Number("popups/behindCardAlpha", 1.0f);
  // The groups are looked up once, here, and not again at each change.
  const std::vector<std::pair<engine::CanvasGroup*, float>> behind = {
      {top->GetComponent<engine::CanvasGroup>(), dimmed},
      {top->parts.pauseButton, 1.0f},
      {top->parts.tutorialText->GetComponent<engine::CanvasGroup>(), 0.0f}};
  // The list is captured by value because the local one is gone by the time the event fires.
  win->ShownChanged.Subscribe([behind](Panel*, bool shown) {
    for (const auto& [group, alpha] : behind) {
      // A part of the bar that has no canvas group is left as it is.
      if (group == nullptr) continue;
      // Hiding goes back to full alpha, not to the value from before the popup, so an earlier fade
      // of the pause button does not return.
      group->alpha = shown ? alpha : 1.0f;
      group->interactable = !shown;
    }
  });
  return win;
}

}  // namespace decant

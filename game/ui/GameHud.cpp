/*
 * Builds the game scene's overlay in code, reading sizes, colours and texts from the UI tuning by
 * key with fallbacks. The top bar comes first because later parts need its pointer; then the stuck
 * notice and the reward offer are made hidden, and the hint controller is tied to bar and notice.
 * Presses run through lambdas holding raw pointers to the component they call, so those components
 * must live as long as the buttons; here they all hang under the same canvas.
 */
#include "game/ui/GameHud.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/media/Sprite.h"
#include "engine/media/UI.h"
#include "game/services/RewardLabel.h"
#include "game/services/RewardedVideoButton.h"
#include "game/ui/HintController.h"
#include "game/ui/HitArea.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiRules.h"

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

// The count of what is left, drawn on a button, and the video picture that
// takes its place at 0.
struct Allowance {
  engine::UIText* count = nullptr;
  GameObject* video = nullptr;
};
// The badge sits in the button's top right corner, and its negative offsets push it 8 units past
// both edges. The number is a component on the badge object itself, so switching that object off
// takes the coloured disc with it, while the video picture is a separate object. None of these
// graphics takes taps, so a press on them still reaches the button.
Allowance AddAllowance(GameObject* button, const std::string& name, int start) {
  GameObject* badge = MakeRect(name + "Count", button, Place::TopRight({-8.0f, -8.0f}, {32.0f, 32.0f}));
  ui_kit::AddImage(badge, Colour("accentDark", "#E08E0B"), 16.0f)->raycastTarget = false;
  auto* count = badge->AddComponent<engine::UIText>();
  count->text = std::to_string(start);
  count->fontSize = FontSize("topBar/undoBadgeFontSize", 20);
  count->bold = true;
  count->wrap = false;
  count->raycastTarget = false;
  engine::UIImage* video =
      MakeImage(name + "Video", button, Place::TopRight({-10.0f, -10.0f}, {36.0f, 36.0f}), Colour("accent", "#FFB627"));
  video->sprite = ui_kit::Icon("video");
  video->raycastTarget = false;
  return {count, video->gameObject()};
}

// Expects an object that already has its UIButton. The path arguments are tuning keys and the text
// after each is its fallback. The reward is appended to a list, so other listeners can stand
// beside it.
RewardedVideoButton* AddRewarded(GameObject* button, const std::string& offerPath, const std::string& offer,
                                 const std::string& givenPath, const std::string& given, std::function<void()> reward) {
  auto* rewarded = button->AddComponent<RewardedVideoButton>();
  rewarded->offerText = Text(offerPath, offer);
  rewarded->rewardText = Text(givenPath, given);
  rewarded->onRewarded.push_back(std::move(reward));
  return rewarded;
}

// The notice component is added before the three buttons because their callbacks capture it.
StuckNotice* BuildStuckNotice(GameObject* canvas) {
  const Vec2 size = ui_kit::Pair("stuck/size", {500.0f, 112.0f});
  // Under the top bar, above the tubes; only its buttons take taps, so the
  // board stays in play even where the card overlaps it.
  GameObject* card = MakeRect("StuckNotice", canvas, Place::Top(Number("stuck/top", 132.0f), size));
  ui_kit::AddImage(card, Colour("stuckPanel", "#F7F8FCE8"), 22.0f)->raycastTarget = false;
  auto* notice = card->AddComponent<StuckNotice>();
  notice->animator = ui_kit::AddPanelAnimator(card, "popup");
  notice->parts.message =
      MakeText("StuckMessage", card, Place::Top(8.0f, {size.x - 24.0f, 36.0f}), StuckNotice::kLostText,
               FontSize("stuck/fontSize", 22), Colour("panelText", "#2B2D42"), true);
  notice->parts.message->wrap = false;
  const Vec2 button = ui_kit::Pair("stuck/buttonSize", {140.0f, 52.0f});
  const int font = FontSize("stuck/buttonFontSize", 22);
  // Three buttons leave four equal gaps: 500 - 3 * 140 = 80, so each gap is 20 and the buttons
  // start at x = 20, 180 and 340. A tuned button width over a third of the card makes the gap
  // negative and the buttons overlap.
  const float gap = (size.x - 3.0f * button.x) / 4.0f;
  auto place = [&](int i) {
    return Place{
        {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {gap + (button.x + gap) * static_cast<float>(i), 12.0f}, button};
  };
  // At the default height of 52 the button is under the default minimum of 66, so its tap area
  // reaches 7 units above and below the drawn box.
  EnsureHitArea(ui_kit::MakeButton(
                    "StuckUndoButton", card, place(0), Text("stuck/undo", "Undo"), Colour("secondary", "#4D7CFE"),
                    [notice] { notice->OnPressUndo(); }, font)
                    ->gameObject());
  EnsureHitArea(ui_kit::MakeButton(
                    "StuckRestartButton", card, place(1), Text("stuck/restart", "Restart"),
                    Colour("primary", "#3BB273"), [notice] { notice->OnPressRestart(); }, font)
                    ->gameObject());
  // This button is kept in parts because Present switches it on or off. Its place is fixed, so the
  // other two do not move when it is gone.
  notice->parts.extraTubeButton = ui_kit::MakeButton(
                                      "StuckExtraTubeButton", card, place(2), Text("stuck/extraTube", "+ Tube"),
                                      Colour("accentDark", "#E08E0B"), [notice] { notice->OnPressExtraTube(); }, font)
                                      ->gameObject();
  EnsureHitArea(notice->parts.extraTubeButton);
  card->SetActive(false);
  return notice;
}

// The full-screen root carries the dimming and the RewardOffer, with the card as its child. The
// root, not the card, is switched off at the end, so the dimming goes with it. The text starts
// empty because each offer brings its own.
RewardOffer* BuildRewardOffer(GameObject* canvas) {
  GameObject* root = MakeRect("RewardOffer", canvas, Place::Fill());
  ui_kit::AddImage(root, Colour("dim", "#0B0F1AB0"));  // swallows taps while the offer is up
  auto* offer = root->AddComponent<RewardOffer>();
  const Vec2 size = ui_kit::Pair("rewards/offerSize", {440.0f, 300.0f});
  GameObject* card = MakeRect("RewardOfferCard", root, Place::Centered({0.0f, 0.0f}, size));
  ui_kit::AddImage(card, Colour("panel", "#F7F8FC"), 32.0f);
  offer->animator = ui_kit::AddPanelAnimator(card, "popup");
  engine::UIImage* video =
      MakeImage("RewardOfferIcon", card, Place::Top(24.0f, {64.0f, 64.0f}), Colour("accentDark", "#E08E0B"));
  video->sprite = ui_kit::Icon("video");
  offer->parts.text = MakeText("RewardOfferText", card, Place::Top(96.0f, {size.x - 40.0f, 70.0f}), "",
                               FontSize("popups/bodyFontSize", 26), Colour("panelText", "#2B2D42"), true);
  const Vec2 button = ui_kit::Pair("rewards/buttonSize", {180.0f, 72.0f});
  const int font = FontSize("popups/buttonFontSize", 30) - 4;
  // Both buttons hang from the middle of the card's bottom edge; the pivots 1 and 0 with the
  // offsets -10 and 10 leave 20 units between them. At 180 units each, the pair takes 380 of the
  // card's 440.
  ui_kit::MakeButton(
      "RewardOfferWatchButton", card, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {-10.0f, 28.0f}, button},
      Text("rewards/watch", "Watch"), Colour("primary", "#3BB273"), [offer] { offer->OnPressWatch(); }, font);
  ui_kit::MakeSecondaryButton(
      "RewardOfferDeclineButton", card, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {10.0f, 28.0f}, button},
      Text("rewards/decline", "No thanks"), [offer] { offer->OnPressDecline(); }, font);
  root->SetActive(false);
  return offer;
}

}  // namespace

TopBar* BuildGameHud(GameObject* canvas) {
  const float height = Number("topBar/height", 96.0f);
  const float size = Number("topBar/buttonSize", 64.0f);
  const float margin = Number("topBar/margin", 10.0f);
  // The band is 30 units taller than the tuned height, and y below adds the same 30, which centres
  // the buttons in the lower part: 30 + (96 - 64) / 2 = 46. Change both together.
  GameObject* bar = MakeRect("TopBar", canvas, Place::TopBand(height + 30.0f));
  auto* top = bar->AddComponent<TopBar>();
  const Color chip = Colour("barButton", "#FFFFFF");
  const Color iconInk = Colour("barIcon", "#2B2D42");
  const float y = 30.0f + (height - size) * 0.5f;

  // The icon is a child that takes no taps, so the press lands on the button's own graphic. At 64
  // units the default button is just under the minimum of 66, so EnsureHitArea adds one unit on
  // each side.
  auto iconButton = [&](const std::string& name, Place place, const std::string& icon, std::function<void()> fn) {
    GameObject* go = MakeRect(name, bar, place);
    ui_kit::AddImage(go, chip, 18.0f);
    auto* button = go->AddComponent<engine::UIButton>();
    button->AddListener(std::move(fn));
    auto* image = MakeImage(name + "Icon", go, Place::Fill({9.0f, 9.0f}), iconInk);
    image->sprite = ui_kit::Icon(icon);
    image->preserveAspect = true;
    image->raycastTarget = false;
    EnsureHitArea(go);
    return go;
  };
  // Distance from the bar's side edge to button i: 10, 84 and 158 by default. The right-hand group
  // counts inwards from the right, so slot 0 is the outermost button on either side.
  auto slot = [&](int i) { return margin + (margin + size) * static_cast<float>(i); };

  GameObject* pause =
      iconButton("LevelsButton", Place::TopLeft({slot(0), y}, {size, size}), "pause", [top] { top->OnPressPause(); });
  iconButton("RestartButton", Place::TopLeft({slot(1), y}, {size, size}), "restart", [top] { top->OnPressRestart(); });
  GameObject* add = iconButton("AddTubeButton", Place::TopRight({slot(0), y}, {size, size}), "addtube",
                               [top] { top->OnPressAddTube(); });
  GameObject* undo =
      iconButton("UndoButton", Place::TopRight({slot(1), y}, {size, size}), "undo", [top] { top->OnPressUndo(); });
  GameObject* hint =
      iconButton("HintButton", Place::TopRight({slot(2), y}, {size, size}), "hint", [top] { top->OnPressHint(); });
  // Add, undo and hint get a group each so they can be dimmed while a pour keeps them busy. Pause
  // has its own field, and restart gets no group.
  for (GameObject* busy : {add, undo, hint})
    top->parts.pourBusyButtons.push_back(busy->AddComponent<engine::CanvasGroup>());
  top->parts.pauseButton = pause->AddComponent<engine::CanvasGroup>();
  top->parts.busyButtonAlpha = Number("topBar/busyButtonAlpha", 0.4f);
  top->parts.tutorialFadeSeconds = Number("topBar/tutorialFadeSeconds", 0.15f);
  // The slot after a group's last button is also the group's width with its margins: two buttons
  // on the left end at 148, giving 158, and three on the right end at 222, giving 232.
  top->parts.leftButtonsWidth = slot(2);
  top->parts.rightButtonsWidth = slot(3);
  ThumbBar& thumb = top->parts.thumb;
  // Left to right as they stand on screen, which is the reverse of their slot numbers, since those
  // count from the right edge.
  for (GameObject* b : {hint, undo, add}) thumb.buttons.push_back(b->GetComponent<engine::RectTransform>());
  thumb.buttonSize = size;
  thumb.margin = margin;
  thumb.topY = y;
  thumb.bottomButtonSize = Number("bottomBar/buttonSize", 80.0f);
  thumb.height = Number("bottomBar/height", 104.0f);
  thumb.gap = Number("bottomBar/gap", 28.0f);
  thumb.minTallness = Number("bottomBar/minTallness", 1.5f);
  // Bottom edge of the stuck notice, 132 + 112 = 244 by default. The keys and fallbacks must match
  // those in BuildStuckNotice, or the thumb bar works with an edge the card does not have.
  thumb.noticeBottom = Number("stuck/top", 132.0f) + ui_kit::Pair("stuck/size", {500.0f, 112.0f}).y;

  top->parts.buttonUndoRewarded = AddRewarded(undo, "rewards/undoOffer", "Watch a video for 5 more undos",
                                              "rewards/undoGiven", "+5 undos", [top] { top->OnPressUndoRewarded(); });
  // The label takes its number from ui_rules, but the offer and given texts above spell theirs
  // out. When the constant changes, those texts must be changed by hand; the same holds for the
  // hints below.
  top->parts.buttonUndoRewarded->videoLabel =
      RewardLabel(Text("rewards/undoVideo", "{0} more undos"), ui_rules::kUndosPerVideo);
  const Allowance undoCount = AddAllowance(undo, "Undo", ui_rules::kFreeUndos);
  top->parts.buttonHintRewarded = AddRewarded(hint, "rewards/hintOffer", "Watch a video for 3 more hints",
                                              "rewards/hintGiven", "+3 hints", [top] { top->OnPressHintRewarded(); });
  top->parts.buttonHintRewarded->videoLabel =
      RewardLabel(Text("rewards/hintVideo", "{0} more hints"), ui_rules::kHintsPerVideo);
  const Allowance hintCount = AddAllowance(hint, "Hint", ui_rules::kFreeHints);

  // The title over the move counter, fitted between the two groups of buttons.
  const Color ink = Colour("barText", "#FFFFFF");
  // By default the title covers 34 to 78 and the moves 80 to 110 from the top, both inside the 126
  // unit band.
  engine::UIText* label = MakeText("LevelLabel", bar, Place::Top(34.0f, {200.0f, 44.0f}), "",
                                   FontSize("topBar/labelFontSize", 30), ink, true);
  label->wrap = false;
  engine::UIText* moves = MakeText("MovesLabel", bar, Place::Top(80.0f, {200.0f, 30.0f}), "",
                                   FontSize("topBar/movesFontSize", 20), Colour("accent", "#FFB627"), true);
  moves->wrap = false;
  top->parts.titleFontSize = label->fontSize;
  top->parts.movesFontSize = moves->fontSize;
  top->parts.minTitleFontSize = FontSize("topBar/minLabelFontSize", 18);
  top->parts.labelMargin = Number("topBar/labelMargin", 8.0f);

  engine::UIText* tutorial =
      MakeText("TutorialText", canvas, Place::Top(height + 60.0f, {480.0f, 90.0f}),
               Text("topBar/tutorialText",
                    "Tap a tube to lift it, then tap another to pour. Sort every colour into its own tube!"),
               FontSize("topBar/tutorialFontSize", 24), Colour("accent", "#FFB627"), true);
  // The tutorial hangs on the canvas, not on the bar, so this group fades it without touching the
  // bar; the next one covers the bar with its buttons.
  tutorial->gameObject()->AddComponent<engine::CanvasGroup>();
  bar->AddComponent<engine::CanvasGroup>();

  top->parts.levelTitle = label;
  top->parts.movesText = moves;
  top->parts.tutorialText = tutorial;
  top->parts.buttonAddTube = add;
  top->parts.buttonUndoText = undoCount.count;
  top->parts.buttonUndoVideoImg = undoCount.video;
  top->parts.buttonHintText = hintCount.count;
  top->parts.buttonHintVideoImg = hintCount.video;

  StuckNotice* stuck = BuildStuckNotice(canvas);
  RewardOffer* offer = BuildRewardOffer(canvas);
  for (RewardedVideoButton* rewarded : {top->parts.buttonUndoRewarded, top->parts.buttonHintRewarded}) {
    // Both rewarded buttons share the one offer card, so each call hands over its own text and its
    // own accept callback.
    rewarded->presentOffer = [offer](const std::string& text, std::function<void()> accept) {
      offer->Offer(text, std::move(accept));
    };
  }

  // The controller sits on the canvas, not on the notice, because it has to keep updating while
  // the notice is switched off.
  auto* hints = canvas->AddComponent<HintController>();
  hints->parts.topBar = top;
  hints->parts.stuckNotice = stuck;
  hints->parts.glowSprite = engine::Sprites::Get("glow");
  hints->parts.arrowSprite = ui_kit::Icon("arrow");
  hints->parts.glowColor = Colour("hintGlow", "#FFE27AD8");
  hints->parts.arrowColor = Colour("hintArrow", "#FFD23F");
  // The count passes through a float: whole numbers up to 16,777,216 stay exact, larger ones may
  // be rounded. A tuned value of -1 or less has no defined conversion to an unsigned type.
  hints->parts.searchStates =
      static_cast<std::uint64_t>(Number("hints/searchStates", static_cast<float>(kHintSearchStates)));
  top->parts.hints = hints;
  return top;
}

}  // namespace decant

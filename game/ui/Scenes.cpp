/*
 * Builds the start-up, menu and game scenes in code and registers their builders by name. Each
 * builder first calls BuildPersistentObjects, where only the first popup holder gets its popups,
 * and then adds its own camera or board, a background and a canvas. Sizes, colours and texts are
 * mostly looked up through ui_kit with a default beside the key. Buttons reach their scripts
 * through lambdas holding plain pointers, so a button and the script it calls have to live equally
 * long.
 */
#include "game/ui/Scenes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/media/Animator.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "engine/platform/Platform.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/BoardScene.h"
#include "game/board/TubeArt.h"
#include "game/data/SoundSetting.h"
#include "game/services/ServicesScene.h"
#include "game/ui/BackgroundArt.h"
#include "game/ui/BackgroundFit.h"
#include "game/ui/HitArea.h"
#include "game/ui/PanelColumns.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/Effects.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/SceneWarmer.h"
#include "game/ui/SettingSwitch.h"
#include "game/ui/GameHud.h"
#include "game/ui/LevelStoreComponent.h"
#include "game/ui/LoadingWipe.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/LevelList.h"
#include "game/ui/LevelsPanelBuild.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/SoundToggle.h"
#include "game/ui/Startup.h"
#include "game/ui/StorageNotice.h"
#include "game/ui/TextBalance.h"
#include "game/ui/PourSpeedToggle.h"
#include "game/ui/SymbolToggle.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiSound.h"
#include "game/ui/WinPopupBuild.h"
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

// A background sprite that covers the main camera's view.
void AddBackground(engine::Camera* camera) {
  GameObject* bg = engine::CreateGameObject("Background");
  const engine::Vec3 camPos = camera->gameObject()->position();
  // Centred on the camera but at depth 0, since the menu camera itself stands at -10.
  bg->SetPosition({camPos.x, camPos.y, 0.0f});
  auto* sprite = bg->AddComponent<engine::SpriteRenderer>(BackgroundSprite());
  // Far below the other sorting orders, so the board's sprites are drawn over it.
  sprite->sortingOrder = -1000;
  bg->AddComponent<BackgroundFit>();
}

engine::Camera* MakeMenuCamera() {
  GameObject* camObj = engine::CreateGameObject("Main Camera");
  camObj->tag = engine::Camera::kMainTag;
  camObj->SetPosition({0.0f, 0.0f, -10.0f});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->backgroundColor = Colour("backgroundTop", "#1B2A4A");
  return cam;
}

// Makes a root canvas. The scenes use order 0 and the popup holder 100, which keeps the popups
// above whichever scene is loaded.
GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = engine::CreateGameObject(name);
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  return go;
}

// A popup: a dimmed full-screen backdrop that swallows taps, a card, and the
// popup's script on the backdrop with the card's show and hide animation.
template <class Script>
struct Popup {
  GameObject* root;
  GameObject* card;
  Script* script;
};
template <class Script>
Popup<Script> MakePopup(const std::string& name, GameObject* parent, Vec2 cardSize) {
  // The script sits on the backdrop and the animator on the card: hiding the panel switches off
  // both, while the animation moves the card alone. The root is still active on return, so the
  // caller fills the card and then deactivates it.
  GameObject* root = MakeRect(name, parent, Place::Fill());
  ui_kit::AddImage(root, Colour("dim", "#0B0F1AB0"));
  GameObject* card = MakeRect(name + "Card", root, Place::Centered({0.0f, 0.0f}, cardSize));
  ui_kit::AddImage(card, Colour("panel", "#F7F8FC"), 32.0f);
  auto* script = root->AddComponent<Script>();
  script->animator = ui_kit::AddPanelAnimator(card, "popup");
  return {root, card, script};
}

// The sound on/off button: its picture follows the setting, a click flips it.
engine::UIButton* MakeSoundToggleButton(const std::string& name, GameObject* parent, const Place& place) {
  auto* button = ui_kit::MakeIconButton(name, parent, place, ui_kit::Icon("sound_on"), {});
  auto* sound = button->gameObject()->AddComponent<SoundToggle>();
  sound->parts.onOffSprites = {ui_kit::Icon("sound_on"), ui_kit::Icon("sound_off")};
  // Sets the right picture at once; the button is made with the "on" icon whatever the setting is.
  sound->OnSoundChanged(SoundSetting::SoundOn());
  button->AddListener([sound] { sound->OnClick(); });
  return button;
}

Vec2 PopupButtonSize() {
  return ui_kit::Pair("popups/buttonSize", {300.0f, 80.0f});
}

// Stacks the title, the buttons and the setting rows with a running y, then sizes the card to fit.
// With the default sizes the title ends its block at 116, three buttons bring y to 398, the rows
// run from 406 to 616 and the card is 634 high; without Quit it is 540.
PausePanel* BuildPausePopup(GameObject* parent) {
  const float w = Number("popups/width", 440.0f);
  const Vec2 button = PopupButtonSize();
  // The height of 0 is provisional and is replaced once the last row is placed.
  const auto popup = MakePopup<PausePanel>("PausePanel", parent, {w, 0.0f});
  PausePanel* pause = popup.script;
  const Color ink = Colour("panelText", "#2B2D42");
  // Laid out from the top down; the card ends below the last row.
  float y = Number("popups/pauseTop", 32.0f);
  const float buttonGap = Number("popups/pauseButtonGap", 14.0f);
  // Buttons and settings side by side where the screen lacks the height.
  auto* columns = popup.card->AddComponent<PanelColumns>();
  // The title has to be the first entry and a button the second: PanelColumns keeps entry 0 in the
  // middle of the card and lines the settings up with entry 1.
  columns->first.push_back(MakeText("PauseTitle", popup.card, Place::Top(y, {w - 40.0f, 60.0f}),
                                    Text("popups/pauseTitle", "Paused"), FontSize("popups/titleFontSize", 40), ink,
                                    true)
                               ->GetComponent<engine::RectTransform>());
  y += 60.0f + Number("popups/pauseTitleGap", 24.0f);
  const int font = FontSize("popups/buttonFontSize", 30);
  // Captures the running y by reference, so the order of the calls is the order on the card. The
  // helper is used only inside this function; the click handler is moved into the button and lives
  // on there.
  auto addButton = [&](const std::string& name, const std::string& label, Color colour, std::function<void()> click) {
    columns->first.push_back(MakeButton(name, popup.card, Place::Top(y, button), label, colour, std::move(click), font)
                                 ->GetComponent<engine::RectTransform>());
    // Leaves a gap below the last button too, which the settings' own gap replaces further down.
    y += button.y + buttonGap;
  };
  addButton("PauseContinueButton", Text("popups/pauseContinue", "Continue"), Colour("primary", "#3BB273"),
            [pause] { pause->OnPressContinue(); });
  addButton("PauseLevelsButton", Text("popups/pauseLevels", "Level List"), Colour("secondary", "#4D7CFE"),
            [pause] { pause->OnPressLevelList(); });
  // Where the program cannot end itself (a browser page) there is no Quit.
  if (engine::platform::CanQuit()) {
    addButton("PauseQuitButton", Text("popups/pauseQuit", "Quit"), Colour("danger", "#E5484D"),
              [pause] { pause->OnPressQuit(); });
  }

  // The settings, one switch row each.
  y += Number("settings/gapAbove", 22.0f) - buttonGap;
  const Vec2 row = ui_kit::Pair("settings/rowSize", {360.0f, 60.0f});
  const float rowGap = Number("settings/rowGap", 10.0f);
  auto addSetting = [&](const std::string& name, const std::string& label) {
    // Made with an empty click handler, because the script it will call is added to the row's own
    // object afterwards.
    engine::UIButton* made = MakeSettingSwitch(name, popup.card, Place::Top(y, row), label, {});
    EnsureHitArea(made->gameObject());
    columns->second.push_back(made->GetComponent<engine::RectTransform>());
    y += row.y + rowGap;
    return made;
  };
  engine::UIButton* soundRow = addSetting("PauseSoundButton", Text("settings/sound", "Sound"));
  auto* sound = soundRow->gameObject()->AddComponent<SoundToggle>();
  // The toggle draws through the row's switch here, whereas the menu's sound button gives it a
  // pair of pictures instead.
  sound->parts.view = soundRow->gameObject()->GetComponent<SettingSwitch>();
  soundRow->AddListener([sound] { sound->OnClick(); });
  engine::UIButton* symbolsRow = addSetting("PauseSymbolsButton", Text("settings/symbols", "Colour symbols"));
  auto* symbols = symbolsRow->gameObject()->AddComponent<SymbolToggle>();
  symbols->parts.view = symbolsRow->gameObject()->GetComponent<SettingSwitch>();
  symbolsRow->AddListener([symbols] { symbols->OnClick(); });
  engine::UIButton* pourRow = addSetting("PausePourSpeedButton", Text("settings/quickPour", "Quick pour"));
  auto* pourSpeed = pourRow->gameObject()->AddComponent<PourSpeedToggle>();
  pourSpeed->parts.view = pourRow->gameObject()->GetComponent<SettingSwitch>();
  pourRow->AddListener([pourSpeed] { pourSpeed->OnClick(); });

  // The last row has added a row gap that nothing follows, so it is exchanged for the bottom
  // margin.
  y += Number("popups/pauseBottom", 28.0f) - rowGap;
  // Needs to be final before the panel is first shown, because PanelColumns takes this size as the
  // upright one in its first Update.
  popup.card->GetComponent<engine::RectTransform>()->sizeDelta.y = y;
  // Matches the panel's initial Hide state; Show throws on an active object.
  popup.root->SetActive(false);
  return pause;
}

RatePrompt* BuildRatePopup(GameObject* parent) {
  const float w = Number("popups/width", 440.0f);
  const Vec2 button = PopupButtonSize();
  // The height is fixed here, unlike the pause card's: with buttons 80 high the last one ends at
  // 500 and leaves 20 below it.
  const auto popup = MakePopup<RatePrompt>("RatePrompt", parent, {w, 520.0f});
  RatePrompt* rate = popup.script;
  const Color ink = Colour("panelText", "#2B2D42");
  auto* stars = MakeRect("RateStars", popup.card, Place::Top(30.0f, {260.0f, 56.0f}));
  for (int i = 0; i < 5; ++i) {
    auto* star = MakeImage("RateStar" + std::to_string(i), stars,
                           Place::TopLeft({4.0f + 52.0f * static_cast<float>(i), 0.0f}, {48.0f, 48.0f}),
                           Colour("accent", "#FFB627"));
    star->sprite = ui_kit::Icon("star");
  }
  MakeText("RateTitle", popup.card, Place::Top(96.0f, {w - 40.0f, 60.0f}),
           Text("popups/rateTitle", "Enjoying the game?"), FontSize("popups/titleFontSize", 40) - 8, ink, true);
  engine::UIText* body =
      MakeText("RateBody", popup.card, Place::Top(156.0f, {w - 60.0f, 60.0f}),
               Text("popups/rateBody", "A quick rating helps us a lot."), FontSize("popups/bodyFontSize", 26), ink);
  // Done after the text is made, since the balancing works on the finished text element.
  body->text = BalanceLinesFor(*body, body->text);  // no word left alone on its last line
  const int font = FontSize("popups/buttonFontSize", 30);
  MakeButton(
      "RateNowButton", popup.card, Place::Top(230.0f, button), Text("popups/rateNow", "Rate now"),
      Colour("accentDark", "#E08E0B"), [rate] { rate->OnPressRate(); }, font);
  MakeButton(
      "RateLaterButton", popup.card, Place::Top(325.0f, button), Text("popups/rateLater", "Later"),
      Colour("secondary", "#4D7CFE"), [rate] { rate->OnPressLater(); }, font);
  // "No, thanks" counts a refusal and closes the prompt.
  ui_kit::MakeSecondaryButton(
      "RateNeverButton", popup.card, Place::Top(420.0f, button), Text("popups/rateNever", "No, thanks"),
      [rate] {
        // Counted before the prompt starts to hide; the "Later" button takes the same way out
        // without counting.
        rate->RecordRefusal();
        rate->OnPressLater();
      },
      font);
  popup.root->SetActive(false);
  return rate;
}

}  // namespace

// Called at the start of every scene builder, so it has to cope with its objects existing already.
// The holder check below divides it: what stands above runs on each call, what stands below only
// for the holder that got registered.
void BuildPersistentObjects() {
  AddServiceObjects();  // analytics and the ad manager; later copies remove themselves
  engine::CreateGameObject("SceneChanger")->AddComponent<SceneChanger>();
  engine::CreateGameObject("SoundSetting")->AddComponent<SoundSetting>();
  engine::CreateGameObject("LevelStore")->AddComponent<LevelStoreComponent>();

  GameObject* holderObj = MakeCanvas("PopupHolder", 100);
  holderObj->GetComponent<engine::Canvas>()->turnsWithScreen = true;
  auto* holder = holderObj->AddComponent<PopupHolder>();
  // Without this return each scene change would build another set of popups and hook up the tap
  // sound again.
  if (PopupHolder::Instance() != holder) return;  // a later copy: it removes itself
  holderObj->AddComponent<ui_kit::IconWarmer>();
  PlayTapOnEveryButton();
  holderObj->AddComponent<SceneWarmer>();
  holder->_pausePanel = BuildPausePopup(holderObj);
  holder->_ratePrompt = BuildRatePopup(holderObj);
  // Later children are drawn over earlier ones, so the loading panel covers the pause and rate
  // popups, and the toasts made next appear above them all.
  holder->_loadingPanel = BuildLoadingPanel(holderObj);
  GameObject* toastObj = MakeRect("ToastQueue", holderObj, Place::Fill());
  auto* toast = toastObj->AddComponent<engine::ToastQueue>();
  toast->fontSize = FontSize("toast/fontSize", 22);
  // Drawn as the popups' cards are: the panel colour, dark text, rounded.
  engine::ToastQueue::Style style;
  style.background = Colour("toast", "#F7F8FCF5");
  style.textColor = Colour("toastText", "#2B2D42");
  style.shadow = Colour("toastShadow", "#0B0F1A66");
  style.cornerRadius = Number("toast/cornerRadius", 26.0f);
  style.shadowDrop = Number("toast/shadowDrop", 5.0f);
  // The style is handed over whole, after its fields are filled in.
  toast->SetStyle(style);
  toast->SetBottomOffset(Number("toast/bottomOffset", 150.0f));
  toastObj->AddComponent<StorageNotice>();
}

// ---- start-up ----

void BuildStartupScene() {
  BuildPersistentObjects();
  // Added by this builder alone, so changing to the menu or the game does not create it again.
  AddCrashReportObject();
  engine::Camera* cam = MakeMenuCamera();
  AddBackground(cam);
  GameObject* canvas = MakeCanvas("StartCanvas", 0);
  MakeText("StartTitle", canvas, Place::Centered({0.0f, 120.0f}, {500.0f, 120.0f}), Text("menu/title", "Decant"),
           FontSize("menu/titleFontSize", 72), Color::White(), true);
  engine::CreateGameObject("Startup")->AddComponent<Startup>();
}

// ---- menu ----

namespace {

// Decorative tubes on the menu: the board's glass over a few layers of its liquid colours.
void AddMenuTubes(GameObject* parent) {
  // One row per tube, its layers listed from the bottom up, as indices into the shipped liquid
  // colours.
  static constexpr std::size_t kColourIds[4][3] = {{0, 1, 2}, {3, 0, 1}, {2, 3, 4}, {1, 4, 3}};
  const BoardTuning& tuning = ShippedBoardTuning();
  const std::vector<Color>& liquid = ShippedLiquidColors();
  GameObject* row = MakeRect("MenuTubes", parent, Place::Centered({0.0f, 10.0f}, {360.0f, 240.0f}));
  AddTubeArt();
  const engine::Sprite glass = engine::Sprites::Get(tuning.tube.glassSprite);
  for (int t = 0; t < 4; ++t) {
    // Centres at -135, -45, 45 and 135, which sets the four tubes evenly about the middle of the
    // row.
    const float x = -135.0f + 90.0f * static_cast<float>(t);
    // The second tube stands higher than the rest.
    const float lift = (t == 1) ? 36.0f : 0.0f;
    GameObject* tube = MakeRect("MenuTube" + std::to_string(t), row, Place::Centered({x, lift}, {64.0f, 220.0f}));
    // Liquid first, the glass drawn over it.
    for (int l = 0; l < 3; ++l) {
      // The remainder keeps the index valid when fewer than five colours are shipped; the list
      // must not be empty.
      const Color colour = liquid[kColourIds[t][l] % liquid.size()];
      // Layers begin at 10, 56 and 102 without gaps, and the third ends at 148 in a tube 220 high,
      // so the glass looks partly filled.
      const float y = 10.0f + 46.0f * static_cast<float>(l);
      const Place layer{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, y}, {48.0f, 46.0f}};
      if (l == 0) {
        // A corner radius of half the height rounds the top corners as well. The square piece over
        // the upper half, from 33 to 56, fills them in so that no notch shows under the next
        // layer.
        MakeImage("Floor", tube, layer, colour, 23.0f);  // rounded floor...
        Place upper = layer;                             // ...with a square top
        upper.position.y += 23.0f;
        upper.size.y = 23.0f;
        MakeImage("FloorTop", tube, upper, colour);
      } else {
        MakeImage("Layer" + std::to_string(l), tube, layer, colour);
      }
    }
    auto* outline = MakeImage("Glass", tube, Place::Fill(), Color::FromHex(tuning.tube.glassColor));
    outline->sprite = glass;
  }
}

}  // namespace

void BuildMenuScene() {
  BuildPersistentObjects();
  engine::Camera* cam = MakeMenuCamera();
  AddBackground(cam);

  GameObject* canvas = MakeCanvas("MenuCanvas", 0);
  // Sits on the canvas and not on the list panel, so it is there to open the panel while that is
  // inactive.
  auto* controller = canvas->AddComponent<LevelListController>();

  GameObject* menu = MakeRect("MenuPanel", canvas, Place::Fill());
  auto* menuPanel = menu->AddComponent<MenuPanel>();
  MakeText("MenuTitle", menu, Place::Top(150.0f, {500.0f, 100.0f}), Text("menu/title", "Decant"),
           FontSize("menu/titleFontSize", 72), Color::White(), true);
  MakeText("MenuSubtitle", menu, Place::Top(250.0f, {500.0f, 50.0f}), Text("menu/subtitle", "Sort the colours"), 28,
           Colour("accent", "#FFB627"));
  AddMenuTubes(menu);
  const Vec2 play = ui_kit::Pair("menu/playSize", {260.0f, 96.0f});
  MakeButton(
      "PlayButton", menu, Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 250.0f}, play},
      Text("menu/playText", "Play"), Colour("primary", "#3BB273"), [menuPanel] { menuPanel->OnPressPlay(); }, 44);
  MakeSoundToggleButton("SoundButton", menu, Place::TopRight({24.0f, 24.0f}, {72.0f, 72.0f}));

  // Built after the menu panel, so the open list is drawn over it.
  BuildLevelsPanel(canvas, controller);
}

// ---- game ----

void BuildGameScene() {
  BuildPersistentObjects();
  // The board comes first because the background needs its camera and the top bar's insets are
  // handed to it below.
  Board* board = BuildBoard();
  // A board without a camera simply gets no background.
  if (engine::Camera* cam = board->parts.camera) AddBackground(cam);

  GameObject* canvas = MakeCanvas("GameCanvas", 0);
  canvas->GetComponent<engine::Canvas>()->turnsWithScreen = true;
  auto* controller = canvas->AddComponent<LevelCompleteController>();
  TopBar* top = BuildGameHud(canvas);
  // Given as a function and not as a value, so the board gets the top bar's insets as they are
  // when it asks. The captured bar has to exist for as long as the board may call this.
  board->parts.insets = [top] { return top->Insets(); };
  // Comes after the HUD both because it takes the top bar and because the popup has to be drawn
  // over it.
  controller->parts.winPopup = BuildWinPopup(canvas, top);
}

// Ties each scene name to its builder without building anything yet. It has to run before the
// first LoadScene, and the names must be the same constants that the scene changes use.
void RegisterGameScenes() {
  engine::SceneManager::Register(kStartupScene, BuildStartupScene);
  engine::SceneManager::Register(SceneChanger::kMenuScene, BuildMenuScene);
  engine::SceneManager::Register(SceneChanger::kGameScene, BuildGameScene);
}

}  // namespace decant

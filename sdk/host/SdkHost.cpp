#include "sdk/host/SdkHost.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"
#include "engine/resources/Resources.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/CallbackThread.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"

#include "engine/media/App.h"

namespace sdk::host {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::UIButton;
using engine::UIImage;
using engine::UIText;
using engine::Vec2;

std::mutex g_providerMutex;
std::function<int()> g_levelProvider;

// Colours come from catalogue text that ParseHouseAds does not check, so a malformed one costs
// only the colour, not the ad.
Color HexOr(const std::string& hex, Color fallback) {
  try {
    return Color::FromHex(hex);
  } catch (const std::exception&) {
    return fallback;
  }
}

// Sets every layout field at once. With equal anchors `size` is the full size; the banner's
// anchors span the width, so it passes width 0 and height 84.
RectTransform* Rect(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* r = g->AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

UIText* Label(GameObject* parent, const char* name, Vec2 anchor, Vec2 size, int fontSize, bool bold) {
  GameObject* g = engine::CreateGameObject(name, parent);
  Rect(g, anchor, anchor, {0.5f, 0.5f}, {0, 0}, size);
  auto* t = g->AddComponent<UIText>();
  t->fontSize = fontSize;
  t->bold = bold;
  // Labels lie on top of buttons and must not take the taps meant for them.
  t->raycastTarget = false;
  return t;
}

// Called every frame for the countdown; reports a change only when the text differs, so a still
// screen is not marked changed.
void SetText(UIText* t, const std::string& text) {
  if (t->text != text) {
    t->text = text;
    engine::Engine::MarkChanged();
  }
}

void SetActive(GameObject* g, bool on) {
  if (g->activeSelf() != on) {
    g->SetActive(on);
    engine::Engine::MarkChanged();
  }
}

// Keeps the crash reporter's "level in play" current (main thread).
void RefreshCrashContext() {
  std::function<int()> provider;
  {
    std::lock_guard lock(g_providerMutex);
    // Copied so that the provider runs without the mutex; it could otherwise deadlock by calling
    // SetLevelProvider.
    provider = g_levelProvider;
  }
  if (provider) sdk::crash::SetLevelInPlay(provider());
}

constexpr Vec2 kActionSize{320.0f, 76.0f};
constexpr float kActionPadding = 18.0f;
constexpr int kActionFontSize = 30;
constexpr int kActionMinFontSize = 16;

constexpr int kBannerTitleSize = 24;
constexpr int kBannerBodySize = 18;
constexpr int kBannerMinSize = 12;
constexpr float kBannerMargin = 6.0f;

// Draws what the ads stand-in has on screen and forwards the player's taps to it.
class SdkHostBehaviour : public engine::Component {
 public:
  // Builds both layouts once and leaves them inactive. Later frames only switch them on or off and
  // refill them through the stored pointers.
  void Awake() override {
    GameObject* self = gameObject();
    auto* canvas = self->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 900;

    // Banner: a strip along the bottom edge; a tap opens its landing screen.
    _banner = engine::CreateGameObject(kBannerName, self);
    _bannerRect = Rect(_banner, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 84});
    _bannerImage = _banner->AddComponent<UIImage>();
    _bannerTitle = Label(_banner, "AdBannerTitle", {0.5f, 0.62f}, {500, 34}, kBannerTitleSize, true);
    _bannerBody = Label(_banner, "AdBannerBody", {0.5f, 0.25f}, {500, 28}, kBannerBodySize, false);
    _bannerBadge = Label(_banner, "AdBannerBadge", {0.04f, 0.78f}, {40, 20}, 14, true);
    _bannerBadge->text = "Ad";
    auto* bannerButton = _banner->AddComponent<UIButton>();
    bannerButton->AddListener([this] {
      // `_shownBanner` is read at the time of the tap, so one listener serves every banner in turn
      // and does nothing when none is shown.
      if (_shownBanner) _shownBanner->Click();
    });
    _banner->SetActive(false);

    // Full-screen ad: covers the game (and takes its taps) until closed.
    _full = engine::CreateGameObject(kFullScreenName, self);
    Rect(_full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    _fullImage = _full->AddComponent<UIImage>();
    _fullTitle = Label(_full, "AdTitle", {0.5f, 0.66f}, {480, 130}, 44, true);
    _fullBody = Label(_full, "AdBody", {0.5f, 0.52f}, {460, 120}, 28, false);
    GameObject* action = engine::CreateGameObject(kActionButtonName, _full);
    Rect(action, {0.5f, 0.36f}, {0.5f, 0.36f}, {0.5f, 0.5f}, {0, 0}, {kActionSize.x, kActionSize.y});
    _actionImage = action->AddComponent<UIImage>();
    _actionImage->cornerRadius = 20.0f;
    _fullAction = Label(action, "AdActionText", {0.5f, 0.5f}, kActionSize, kActionFontSize, true);
    _fullAction->wrap = false;
    // The call to action works as a network ad's does: its link, or the way out.
    _actionButton = action->AddComponent<UIButton>();
    // Asks for the current session at the tap instead of capturing one, so the button cannot act
    // on an ad that has already ended.
    _actionButton->AddListener([] {
      if (auto s = sdk::ads::CurrentFullScreen()) s->Act();
    });
    _fullCountdown = Label(_full, "AdCountdown", {0.25f, 0.955f}, {240, 40}, 24, false);
    _fullBadge = Label(_full, "AdBadge", {0.5f, 0.955f}, {80, 30}, 18, true);
    _fullBadge->text = "Ad";

    GameObject* close = engine::CreateGameObject(kCloseButtonName, _full);
    Rect(close, {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {64, 64});
    auto* closeImage = close->AddComponent<UIImage>();
    closeImage->cornerRadius = 32.0f;
    closeImage->color = Color{0, 0, 0, 0.55f};
    _closeText = Label(close, "AdCloseText", {0.5f, 0.5f}, {64, 64}, 34, true);
    _closeText->text = "X";
    auto* closeButton = close->AddComponent<UIButton>();
    closeButton->AddListener([] {
      if (auto s = sdk::ads::CurrentFullScreen()) s->Close();
    });
    _full->SetActive(false);
  }

  // The order matters: the level is refreshed before callbacks that might report it, and callbacks
  // run before the session is read, so what they change is drawn in the same frame.
  void Update() override {
    RefreshCrashContext();
    if (sdk::CallbackThread::UsesGameClock()) sdk::CallbackThread::AdvanceGameClock(engine::Time::timeAsDouble());
    // A program with one thread gets the stand-ins' callbacks here, once a frame.
    sdk::CallbackThread::DeliverDue();

    auto session = sdk::ads::CurrentFullScreen();
    if (session) {
      session->Tick(engine::Time::deltaTime());
      // A session that ends during this Tick is treated as absent at once, so it is hidden, and a
      // banner may return, without an extra frame.
      if (session->finished()) session.reset();
    }
    ShowFullScreen(session);
    // Passing null hides the banner under a full-screen ad; it is filled in again afterwards.
    ShowBanner(session ? nullptr : FirstBanner());
  }

 private:
  static std::shared_ptr<sdk::ads::BannerView> FirstBanner() {
    auto banners = sdk::ads::VisibleBanners();
    // Only one banner is drawn, however many are visible.
    return banners.empty() ? nullptr : banners.front();
  }

  void ShowFullScreen(const std::shared_ptr<sdk::ads::FullScreenSession>& session) {
    SetActive(_full, session != nullptr);
    if (!session) {
      // Lets go of the ended session, so the next one counts as new and is filled in.
      _shownSession.reset();
      return;
    }
    // Colours and texts are set once per session. Because `_shownSession` keeps the old one alive,
    // a new session cannot have the same address and be mistaken for it.
    if (session != _shownSession) {
      _shownSession = session;
      const auto& ad = session->content();
      const Color bg = HexOr(ad.background, Color{0.12f, 0.18f, 0.25f, 1});
      const Color fg = HexOr(ad.foreground, Color::White());
      const Color accent = HexOr(ad.accent, Color{0.94f, 0.63f, 0.19f, 1});
      _fullImage->color = bg;
      for (UIText* t : {_fullTitle, _fullBody, _fullCountdown, _fullBadge, _closeText}) t->color = fg;
      _actionImage->color = accent;
      // The action text takes the background colour, to stand out on the accent-coloured button.
      _fullAction->color = bg;
      SetText(_fullTitle, ad.title);
      SetText(_fullBody, ad.body);
      const std::string action = ad.action.empty() ? std::string("Continue") : ad.action;
      engine::FitLabelToRect(*_fullAction, action, kActionFontSize, kActionMinFontSize, kActionPadding);
      // A rewarded video's line with nowhere to go is a caption, not a control.
      const bool acts = session->kind() != sdk::ads::FullScreenSession::Kind::Rewarded || !ad.link.empty();
      _actionButton->interactable = acts;
      _actionImage->raycastTarget = acts;
      engine::Engine::MarkChanged();
    }
    std::string countdown;
    if (session->kind() == sdk::ads::FullScreenSession::Kind::Rewarded) {
      // Rounded up: 4.2 seconds left reads "Reward in 5 s", and 0 appears only when no time
      // remains.
      const int left = static_cast<int>(std::ceil(session->remainingSeconds()));
      countdown = "Reward in " + std::to_string(left) + " s";
    }
    // For an interstitial the text is empty, which clears what an earlier rewarded video left.
    SetText(_fullCountdown, countdown);
  }

  void ShowBanner(const std::shared_ptr<sdk::ads::BannerView>& banner) {
    SetActive(_banner, banner != nullptr);
    // A banner already shown is not read again, so later changes to its content or size would not
    // appear until it is hidden and shown once more.
    if (banner == _shownBanner) return;
    _shownBanner = banner;
    if (!banner) return;
    const auto ad = banner->content();
    // The banner's height is in points, which are this canvas's layout units.
    _bannerRect->sizeDelta = Vec2{0, static_cast<float>(banner->size().height)};
    _bannerImage->color = HexOr(ad.background, Color{0.12f, 0.18f, 0.25f, 1});
    const Color fg = HexOr(ad.foreground, Color::White());
    for (UIText* t : {_bannerTitle, _bannerBody, _bannerBadge}) t->color = fg;
    // One line each, inside the banner: a long text is made smaller, then shortened.
    engine::FitLabelToRect(*_bannerTitle, ad.title, kBannerTitleSize, kBannerMinSize, kBannerMargin);
    engine::FitLabelToRect(*_bannerBody, ad.body, kBannerBodySize, kBannerMinSize, kBannerMargin);
    engine::Engine::MarkChanged();
  }

  GameObject* _banner = nullptr;
  RectTransform* _bannerRect = nullptr;
  UIImage* _bannerImage = nullptr;
  UIText* _bannerTitle = nullptr;
  UIText* _bannerBody = nullptr;
  UIText* _bannerBadge = nullptr;
  GameObject* _full = nullptr;
  UIImage* _fullImage = nullptr;
  UIImage* _actionImage = nullptr;
  UIText* _fullTitle = nullptr;
  UIText* _fullBody = nullptr;
  UIText* _fullAction = nullptr;
  UIButton* _actionButton = nullptr;
  UIText* _fullCountdown = nullptr;
  UIText* _fullBadge = nullptr;
  UIText* _closeText = nullptr;
  std::shared_ptr<sdk::ads::FullScreenSession> _shownSession;
  std::shared_ptr<sdk::ads::BannerView> _shownBanner;
};

// Asked through get() on each call, so EnsureSdkHost builds a new host when the reference no
// longer yields one.
engine::ObjectRef<GameObject> g_host;
bool g_drawWithoutApp = false;

// Does not let a bad file stop the start: a failed read or parse is logged, and the catalogue
// stays as it was because SetHouseAds is reached only with a complete list.
void LoadHouseAds() {
  // Far above any real ad list (a few KB): a wrong file is refused before it is read.
  constexpr std::size_t kMaxHouseAdsBytes = 256 * 1024;
  std::optional<std::string> text;
  try {
    text = engine::Resources::LoadText("ads/house_ads.json", kMaxHouseAdsBytes);
  } catch (const std::runtime_error& e) {
    engine::Log::Error(std::string("ads/house_ads.json: ") + e.what() + "; using the built-in ads");
  }
  if (!text) return;  // the built-in set serves
  try {
    sdk::ads::SetHouseAds(sdk::ads::ParseHouseAds(*text));
  } catch (const std::invalid_argument& e) {
    engine::Log::Error(std::string("ads/house_ads.json: ") + e.what());
  }
}

}  // namespace

// May be called repeatedly; once a host exists, it is returned and the setup below is not
// repeated. Callers must expect null when no app runs and drawing was not enabled.
GameObject* EnsureSdkHost() {
  if (GameObject* host = g_host.get()) return host;
  const bool appRuns = engine::App::current() != nullptr;
  // Outside the app (other areas' headless tests) the stand-ins stay off screen and
  // write no files: ads load and "show" unseen, reports go nowhere.
  if (!appRuns && !g_drawWithoutApp) return nullptr;
  // A folder chosen earlier is kept; the app's own is used only when none is set.
  if (appRuns && sdk::DataFolder().empty()) {
    // An unusable data folder leaves the stand-ins without files; the game says why once.
    try {
      sdk::SetDataFolder(engine::App::dataDir());
    } catch (const std::exception&) {
    }
  }
  engine::SetExceptionHook([](const std::string& where, const std::exception& e) {
    // The level may have changed since the last Update, so it is read again before the report is
    // recorded.
    RefreshCrashContext();
    sdk::crash::RecordUncaughtException(where, e);
  });
  LoadHouseAds();
  GameObject* host = engine::CreateGameObject(kHostObjectName);
  // The host must survive scene changes, because Update is what drives callbacks and ads.
  engine::DontDestroyOnLoad(host);
  host->AddComponent<SdkHostBehaviour>();
  g_host = host;
  return host;
}

// Takes effect at the next EnsureSdkHost; switching it off does not remove a host that exists.
void EnableWithoutApp(bool on) {
  g_drawWithoutApp = on;
}

// An empty function stops the refresh, and the crash reporter keeps the last level it was given.
void SetLevelProvider(std::function<int()> provider) {
  std::lock_guard lock(g_providerMutex);
  g_levelProvider = std::move(provider);
}

}  // namespace sdk::host

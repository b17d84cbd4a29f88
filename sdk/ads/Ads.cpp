/*
 * Serves house ads from one mutex-guarded state and one callback thread. A load decides at request
 * time whether it will fill, then posts the outcome to that thread with a delay. A filled ad sets
 * its loaded flag, which lets Show or Click open a full-screen session, one at a time. Closing the
 * session runs its finish function, which posts the reward and closed events back to the callback
 * thread.
 */
#include "sdk/ads/Ads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>

#include "sdk/core/CallbackThread.h"
#include "sdk/core/Numbers.h"
#include "sdk/platform/Platform.h"

namespace sdk::ads {
namespace {

// The mutex guards every other field. It is not recursive, so a function that locks it must not be
// called while it is held.
struct State {
  std::mutex mutex;
  std::optional<Behaviour> behaviour;
  bool initialized = false;
  bool pauseWhileFullScreen = false;
  // Weak, so the list does not keep a banner alive; its creator owns it.
  std::vector<std::weak_ptr<BannerView>> banners;
  std::shared_ptr<FullScreenSession> current;
  std::vector<LoadRecord> history;
  // The fixed seed makes Rate outcomes repeat for the same sequence of loads.
  std::mt19937 rng{20261222u};
};

State& state() {
  static State s;
  return s;
}

// Lives for the whole process: callbacks may still be in flight at exit.
CallbackThread& thread() {
  static CallbackThread* t = new CallbackThread("ads-callbacks");
  return *t;
}

// Runs with the state mutex held by CurrentBehaviour, so it must not lock the state itself. An
// empty variable counts as unset.
Behaviour BehaviourFromEnvironment() {
  const char* env = std::getenv("DECANT_ADS");
  if (!env || !*env) return Behaviour{};
  try {
    return ParseBehaviour(env);
  } catch (const std::invalid_argument& e) {
    std::cerr << "ads: ignoring DECANT_ADS: " << e.what() << std::endl;
    return Behaviour{};
  }
}

// Starts a session unless one is on screen already. onFinish runs when it ends.
bool Present(FullScreenSession::Kind kind, HouseAd content, std::function<void(bool)> onFinish) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // On refusal onFinish is dropped without being called, and the callers leave their ad loaded for
  // a later try.
  if (s.current && !s.current->finished()) return false;
  s.current = std::make_shared<FullScreenSession>(kind, std::move(content), std::move(onFinish));
  return true;
}

}  // namespace

// ---- Behaviour ------------------------------------------------------------------------

Behaviour ParseBehaviour(std::string_view text) {
  std::string_view mode = text;
  std::optional<double> load;
  // "rate:0.3,load=2" splits into the mode "rate:0.3" and the option "load=2".
  if (const auto comma = text.find(','); comma != std::string_view::npos) {
    mode = text.substr(0, comma);
    const std::string_view option = text.substr(comma + 1);
    if (option.substr(0, 5) != "load=")
      throw std::invalid_argument("unknown ads option \"" + std::string(option) + "\"");
    load = ParseSeconds(option.substr(5), "load time");
  }
  Behaviour b;
  if (mode == "fill") {
    b.fill = Fill::Always;
  } else if (mode == "offline") {
    b.fill = Fill::Offline;
    b.fillRate = 0.0;
  } else if (mode == "slow") {
    b.fill = Fill::Slow;
    b.loadSeconds = 6.0;
  } else if (mode.substr(0, 5) == "rate:") {
    b.fill = Fill::Rate;
    b.fillRate = ParseNumber(mode.substr(5), "fill rate");
    if (b.fillRate > 1.0) throw std::invalid_argument("fill rate above 1");
  } else {
    throw std::invalid_argument("unknown ads behaviour \"" + std::string(mode) + "\" (fill, offline, slow or rate:P)");
  }
  // Applied after the mode, so it replaces that mode's own times: "slow,load=2" loads in 2 s
  // instead of 6. It sets the failure delay too, so the option also works for offline and rate.
  if (load) {
    b.loadSeconds = *load;
    b.failSeconds = *load;
  }
  return b;
}

Behaviour CurrentBehaviour() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The environment is read once, on first use, and kept; a SetBehaviour before that means it is
  // not read at all.
  if (!s.behaviour) s.behaviour = BehaviourFromEnvironment();
  return *s.behaviour;
}

void SetBehaviour(const Behaviour& behaviour) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Loads already started keep the outcome and delay they were given in Startup.
  s.behaviour = behaviour;
}

// ---- Start-up -------------------------------------------------------------------------

void Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  thread().Post(
      [onComplete = std::move(onComplete)] {
        {
          auto& s = state();
          std::lock_guard lock(s.mutex);
          s.initialized = true;
        }
        // The lock is released by now, so the callback may call back into functions that take it,
        // and IsInitialized is already true.
        if (onComplete) onComplete(InitializationStatus{true, "house ads ready"});
      },
      0.05);
}

bool IsInitialized() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.initialized;
}

void SetPauseAppWhileFullScreen(bool pause) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.pauseWhileFullScreen = pause;
}

bool PauseAppWhileFullScreen() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.pauseWhileFullScreen;
}

AdSize AdSize::PortraitAnchoredAdaptive(int width) {
  if (width <= 0) throw std::invalid_argument("banner width must be positive");
  // 15% of the width, held between 50 and 90: width 320 gives 48 and so 50, 400 gives 60, 800
  // gives 120 and so 90.
  const int height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
  return AdSize{width, height};
}

// ---- Loading --------------------------------------------------------------------------

HouseAd AdObject::content() const {
  // Returns a copy under the lock, because a reload may replace the content on the callback
  // thread.
  std::lock_guard lock(_contentMutex);
  return _content;
}

void AdObject::Startup(std::shared_ptr<AdObject> self) {
  // Taken before the block below, since CurrentBehaviour locks the same mutex.
  const Behaviour b = CurrentBehaviour();
  bool fills = true;
  AdError error;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Recorded before the outcome is decided, so failed loads are in the history too.
    s.history.push_back(LoadRecord{_format, _unitId});
    switch (b.fill) {
      case Fill::Always:
      case Fill::Slow: break;
      case Fill::Offline:
        fills = false;
        error = AdError{kErrorNetwork, "Network error: no connection"};
        break;
      case Fill::Rate:
        // The draw lies in [0, 1), so rate 0 never fills and rate 1 does. The generator is shared,
        // which is why this happens under the lock.
        fills = std::uniform_real_distribution<double>(0.0, 1.0)(s.rng) < b.fillRate;
        if (!fills) error = AdError{kErrorNoFill, "No fill"};
        break;
    }
  }
  // Cleared before posting: clearing afterwards could wipe out the flag set by a callback that has
  // already run. Until the new load fills, the ad counts as not loaded.
  _loaded.store(false, std::memory_order_release);
  if (fills) {
    HouseAd ad = NextHouseAd(_format);
    thread().Post(
        [self = std::move(self), ad = std::move(ad)] {
          {
            std::lock_guard lock(self->_contentMutex);
            self->_content = ad;
          }
          // Stored after the content, with release order that pairs with the acquire in IsLoaded,
          // so whoever sees the flag also sees the new ad. The event comes last and outside the
          // content lock, so handlers can call content().
          self->_loaded.store(true, std::memory_order_release);
          self->OnLoaded.Raise();
        },
        b.loadSeconds);
  } else {
    // The flag stays false after a failure, and the captured self keeps the ad alive until the
    // event has been raised.
    thread().Post([self = std::move(self), error] { self->OnFailedToLoad.Raise(error); }, b.failSeconds);
  }
}

// ---- Banner ---------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : AdObject(std::move(unitId), Format::Banner), _size(size), _position(position) {}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<BannerView> banner(new BannerView(std::move(unitId), size, position));
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Drops entries of released banners, so the list does not grow with each one created.
  std::erase_if(s.banners, [](const auto& w) { return w.expired(); });
  s.banners.push_back(banner);
  return banner;
}

void BannerView::LoadAd(const AdRequest&) {
  Startup(shared_from_this());
}

void BannerView::Show() {
  _hidden = false;
}
void BannerView::Hide() {
  _hidden = true;
}
void BannerView::Destroy() {
  // Nothing sets this back, so a later Show or a finished load does not bring the banner back.
  _destroyed = true;
}
bool BannerView::IsVisible() const {
  return IsLoaded() && !_hidden && !_destroyed;
}

void BannerView::Click() {
  if (!IsVisible()) return;
  auto self = shared_from_this();
  // The loaded flag is left set, unlike for the other formats, so the banner is visible again
  // after its landing screen closes. If another session is on screen, the tap does nothing.
  Present(FullScreenSession::Kind::BannerLanding, content(),
          [self](bool) { thread().Post([self] { self->OnClosed.Raise(); }); });
}

// ---- Interstitial -----------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string unitId) : AdObject(std::move(unitId), Format::Interstitial) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::LoadAd(const AdRequest&) {
  Startup(shared_from_this());
}

void InterstitialAd::Show() {
  if (!IsLoaded()) return;
  auto self = shared_from_this();
  // The flag is cleared only if the session opened, so one fill gives one showing, and a refused
  // Show leaves the ad ready.
  if (Present(FullScreenSession::Kind::Interstitial, content(),
              [self](bool) { thread().Post([self] { self->OnClosed.Raise(); }); }))
    _loaded.store(false, std::memory_order_release);
}

// ---- Rewarded ---------------------------------------------------------------------------

RewardedAd::RewardedAd(std::string unitId) : AdObject(std::move(unitId), Format::Rewarded) {}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

void RewardedAd::LoadAd(const AdRequest&) {
  Startup(shared_from_this());
}

void RewardedAd::Show(std::string_view rewardLabel) {
  if (!IsLoaded()) return;
  auto self = shared_from_this();
  const HouseAd ad = WithRewardLabel(content(), rewardLabel);
  // Copied at show time, so a reload during the video does not change the reward being earned.
  const Reward reward{ad.rewardType, ad.rewardAmount};
  if (Present(FullScreenSession::Kind::Rewarded, ad, [self, reward](bool earned) {
        thread().Post([self, reward, earned] {
          // Both events go out in one callback, so the reward is raised before the close.
          if (earned) self->OnEarnedReward.Raise(reward);
          self->OnClosed.Raise();
        });
      }))
    _loaded.store(false, std::memory_order_release);
}

// ---- Sessions ---------------------------------------------------------------------------

FullScreenSession::FullScreenSession(Kind kind, HouseAd content, std::function<void(bool)> onFinish)
    : _kind(kind), _content(std::move(content)), _onFinish(std::move(onFinish)) {
  // A negative countdown becomes zero, and a video with no countdown is earned on its first Tick.
  if (_kind == Kind::Rewarded) _remaining = std::max(0.0, _content.countdownSeconds);
}

void FullScreenSession::Tick(double seconds) {
  if (_finished || _kind != Kind::Rewarded) return;
  // Negative steps count as zero, so the countdown cannot grow. From 5 s, three ticks of 2 s leave
  // 3, 1 and then 0, which earns the reward.
  _remaining -= std::max(0.0, seconds);
  if (_remaining > 0.0) return;
  _remaining = 0.0;
  // Set before Close, which passes it on to the finish function.
  _earned = true;
  Close();
}

void FullScreenSession::Act() {
  if (_finished) return;
  // The link comes from data: only a web link leaves the game.
  if (!_content.link.empty()) sdk::platform::OpenWebLink(_content.link, "house ad " + _content.id);
  // Also reached when there is no link, so the control still dismisses these ads.
  if (_kind != Kind::Rewarded) Close();
}

void FullScreenSession::Close() {
  if (_finished) return;
  // Set before anything else runs, so a repeated or nested Close returns early and the finish
  // function runs at most once.
  _finished = true;
  // Take what the finish needs first: dropping the current session below may release
  // the last owner other than the caller.
  const bool earned = _earned;
  auto onFinish = std::move(_onFinish);
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A session driven directly, without being the current one, must not remove another from the
    // screen.
    if (s.current.get() == this) s.current.reset();
  }
  // Called without the lock and through locals only, so it may open a new session, and this object
  // may already be gone.
  if (onFinish) onFinish(earned);
}

std::shared_ptr<FullScreenSession> CurrentFullScreen() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The caller shares ownership, so the session stays valid in its hands even after Close drops it
  // from the state.
  return s.current;
}

std::vector<std::shared_ptr<BannerView>> VisibleBanners() {
  std::vector<std::shared_ptr<BannerView>> out;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& w : s.banners)
    if (auto b = w.lock(); b && b->IsVisible()) out.push_back(b);
  // Stable, so banners with the same anchor keep their order of creation.
  std::stable_partition(out.begin(), out.end(), [](const auto& b) { return b->position() == AdPosition::Bottom; });
  return out;
}

std::vector<LoadRecord> LoadHistory() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.history;
}

void WaitForCallbacks() {
  thread().WaitDue();
}

void ResetForTests() {
  // Queued callbacks are dropped and a running one is waited for before the state is cleared, so
  // none writes into it afterwards. The wait comes before the lock, because a running callback may
  // need that mutex to finish.
  thread().DropPending();
  thread().WaitIdle();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.behaviour.reset();
  s.initialized = false;
  s.pauseWhileFullScreen = false;
  s.banners.clear();
  // The session is dropped without Close, so its finish function does not run and no closed event
  // follows.
  s.current.reset();
  s.history.clear();
  // The same seed as at start, so each test sees the same draws.
  s.rng.seed(20261222u);
}

}  // namespace sdk::ads

#pragma once
// Mobile ads stand-in: banner, interstitial and rewarded ads served from local
// house-ad content. Loads finish on the ads callback thread after a load time
// chosen by the fill behaviour (see Behaviour), and every ad event is raised on
// that thread, never on the caller's. Show, hide, the loaded flags and the
// full-screen session are for the game's main thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/HouseAds.h"
#include "sdk/core/Event.h"

namespace sdk::ads {

// ---- Fill behaviour -------------------------------------------------------------------

enum class Fill {
  Always,   // every load fills after a short load time
  Offline,  // every load fails with a network error
  Slow,     // every load fills, after a long load time
  Rate,     // a load fills with probability fillRate, else fails with "no fill"
};

struct Behaviour {
  Fill fill = Fill::Always;
  double fillRate = 1.0;
  double loadSeconds = 0.8;  // time to a fill (Slow: 6 s by default)
  double failSeconds = 0.4;  // time to a failure
};

/// Reads "fill", "offline", "slow" or "rate:P" (0 <= P <= 1), optionally followed by
/// ",load=S" to set the load time in seconds. Raises std::invalid_argument.
Behaviour ParseBehaviour(std::string_view text);

/// The behaviour in force. Until set, it comes from the environment variable DECANT_ADS
/// (fill when unset or unreadable).
Behaviour CurrentBehaviour();
void SetBehaviour(const Behaviour& behaviour);

// ---- Start-up -------------------------------------------------------------------------

struct InitializationStatus {
  bool ready = true;
  std::string description;
};

/// Starts the SDK; `onComplete` runs on the ads callback thread once it is ready.
/// Ads may be requested before that.
void Initialize(std::function<void(const InitializationStatus&)> onComplete);
bool IsInitialized();

/// Whether the app should be paused while a full-screen ad covers it (a mobile OS option;
/// stored and reported only).
void SetPauseAppWhileFullScreen(bool pause);
bool PauseAppWhileFullScreen();

// ---- Requests, sizes, errors, rewards ---------------------------------------------------

/// The request every load takes; the default one carries no targeting of any kind.
struct AdRequest {};

struct AdSize {
  int width = 0;
  int height = 0;
  /// The anchored adaptive banner size for a portrait screen `width` points
  /// wide, in points (the layout's units, whatever the pixel density).
  static AdSize PortraitAnchoredAdaptive(int width);
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom };

struct AdError {
  int code = 0;
  std::string message;
};
inline constexpr int kErrorNetwork = 2;
inline constexpr int kErrorNoFill = 3;

struct Reward {
  std::string type;
  double amount = 0.0;
};

// ---- Ad objects -----------------------------------------------------------------------

/// What the ad objects share: unit id, loaded flag, the house ad it was filled with, and
/// the loaded, failed-to-load and closed events.
class AdObject {
 public:
  virtual ~AdObject() = default;
  const std::string& unitId() const { return _unitId; }
  /// Set before the loaded event is raised; cleared once a full-screen ad has been shown.
  bool IsLoaded() const { return _loaded.load(std::memory_order_acquire); }
  HouseAd content() const;
  Format format() const { return _format; }

  Event<> OnLoaded;
  Event<const AdError&> OnFailedToLoad;
  Event<> OnClosed;

 protected:
  AdObject(std::string unitId, Format format) : _unitId(std::move(unitId)), _format(format) {}
  /// Starts a load that ends in OnLoaded or OnFailedToLoad; `self` is this ad, kept alive
  /// until then.
  void Startup(std::shared_ptr<AdObject> self);

  std::string _unitId;
  Format _format;
  std::atomic<bool> _loaded{false};
  mutable std::mutex _contentMutex;
  HouseAd _content;
};

class BannerView : public AdObject, public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);

  void LoadAd(const AdRequest& request);
  /// A loaded banner is visible unless hidden.
  void Show();
  void Hide();
  /// Takes the banner off the screen for good.
  void Destroy();
  bool IsVisible() const;
  bool IsDestroyed() const { return _destroyed.load(); }

  /// The player tapped the banner: its landing screen covers the game until closed,
  /// then OnClosed is raised.
  void Click();

  AdSize size() const { return _size; }
  AdPosition position() const { return _position; }

 private:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  AdSize _size;
  AdPosition _position;
  std::atomic<bool> _hidden{false};
  std::atomic<bool> _destroyed{false};
};

class InterstitialAd : public AdObject, public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string unitId);
  void LoadAd(const AdRequest& request);
  /// Covers the game with the ad when loaded and nothing else is showing; otherwise does nothing.
  void Show();

 private:
  explicit InterstitialAd(std::string unitId);
};

class RewardedAd : public AdObject, public std::enable_shared_from_this<RewardedAd> {
 public:
  static std::shared_ptr<RewardedAd> Create(std::string unitId);
  void LoadAd(const AdRequest& request);
  /// Covers the game with the video when loaded and nothing else is showing; otherwise does nothing.
  /// `rewardLabel` is what this showing gives ("3 more hints"), said by the video; empty: the
  /// house video's own words.
  void Show(std::string_view rewardLabel = {});

  Event<const Reward&> OnEarnedReward;  // only when the video was watched to the end

 private:
  explicit RewardedAd(std::string unitId);
};

// ---- Full-screen presentation (main thread) ---------------------------------------------

/// One full-screen ad on screen. The overlay draws it, ticks it once per frame and
/// forwards the player's close; tests may drive it directly.
class FullScreenSession {
 public:
  enum class Kind { Interstitial, Rewarded, BannerLanding };

  Kind kind() const { return _kind; }
  const HouseAd& content() const { return _content; }
  /// Rewarded: seconds left to watch (0 once earned). Others: 0.
  double remainingSeconds() const { return _remaining; }
  bool rewardEarned() const { return _earned; }
  bool finished() const { return _finished; }

  /// Advances the countdown; a rewarded video watched to its end earns its reward and closes.
  void Tick(double seconds);
  /// The player's close control. Closing a rewarded video early earns nothing.
  void Close();
  /// The player's call-to-action control, as a network ad's: opens the ad's link through
  /// the system URL opener when it has one; an interstitial or a banner's landing screen
  /// then closes (a rewarded video plays on, its reward still to be earned).
  void Act();

  FullScreenSession(Kind kind, HouseAd content, std::function<void(bool earned)> onFinish);

 private:
  Kind _kind;
  HouseAd _content;
  double _remaining = 0.0;
  bool _earned = false;
  bool _finished = false;
  std::function<void(bool)> _onFinish;
};

/// The full-screen ad now on screen, or null.
std::shared_ptr<FullScreenSession> CurrentFullScreen();

/// Banners loaded and visible now (for drawing), bottom-anchored ones first.
std::vector<std::shared_ptr<BannerView>> VisibleBanners();

// ---- Diagnostics and tests ----------------------------------------------------------------

struct LoadRecord {
  Format format;
  std::string unitId;
};

/// Every load asked of the SDK since start (or the last reset), in order.
std::vector<LoadRecord> LoadHistory();

/// Blocks until every ads callback due by now has run (loads still in progress are not
/// waited for).
void WaitForCallbacks();

/// Forgets everything: pending callbacks, banners, the full-screen session, the load history,
/// the start-up state and the behaviour (read again from the environment).
void ResetForTests();

}  // namespace sdk::ads

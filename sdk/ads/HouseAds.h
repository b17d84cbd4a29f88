#pragma once
// House-ad content: the screens the ads stand-in serves instead of a network.
// The catalogue is data (assets/ads/house_ads.json); a small built-in set is
// used until one is loaded.

#include <string>
#include <string_view>
#include <vector>

namespace sdk::ads {

enum class Format { Banner, Interstitial, Rewarded };

struct HouseAd {
  std::string id;
  Format format = Format::Interstitial;
  std::string title;
  std::string body;    // a rewarded video's may say "{reward}": what this showing gives
  std::string action;  // text of the call-to-action control
  std::string link;    // what the call to action opens; empty: it closes the ad
  std::string background = "#203040";
  std::string foreground = "#FFFFFF";
  std::string accent = "#F0A030";
  double countdownSeconds = 5.0;  // rewarded: how long to watch for the reward
  std::string rewardType = "coins";
  double rewardAmount = 10.0;
  std::string rewardLabel = "a reward";  // "{reward}" when the show call names none
};

/// The placeholder in a rewarded video's body for what the video gives.
inline constexpr std::string_view kRewardPlaceholder = "{reward}";

/// `ad` as shown for a reward named `label` ("3 more hints"; empty: the ad's own
/// rewardLabel): every "{reward}" in its body replaced.
HouseAd WithRewardLabel(HouseAd ad, std::string_view label);

/// Parses a catalogue: {"ads": [{"id", "format": "banner"|"interstitial"|"rewarded", "title",
/// "body", "action", "link", "background", "foreground", "accent", "countdownSeconds",
/// "reward": {"type", "amount", "label"}}]}. Raises std::invalid_argument naming what is wrong.
std::vector<HouseAd> ParseHouseAds(std::string_view json);

/// Replaces the catalogue the stand-in serves from (an empty list restores the built-in one).
void SetHouseAds(std::vector<HouseAd> ads);

/// The next house ad of `format`, taken in turn from the catalogue.
HouseAd NextHouseAd(Format format);

}  // namespace sdk::ads

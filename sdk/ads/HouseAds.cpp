/*
 * Turns catalogue text into house ads and serves them in rotation, one rotation per format.
 * ParseHouseAds only builds a list; SetHouseAds installs it in the one process-wide Catalogue, and
 * NextHouseAd hands out copies taken under the same mutex, so an ad in use outlives a later
 * replacement. WithRewardLabel works on its own copy and touches no shared state.
 */
#include "sdk/ads/HouseAds.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace sdk::ads {
namespace {

// Holds one ad for each Format value; NextHouseAd relies on that when a loaded catalogue lacks the
// format asked for.
std::vector<HouseAd> BuiltIn() {
  HouseAd banner;
  banner.id = "builtin-banner";
  banner.format = Format::Banner;
  banner.title = "Decant";
  banner.body = "Pour, sort, relax.";
  HouseAd inter;
  inter.id = "builtin-interstitial";
  inter.format = Format::Interstitial;
  inter.title = "Decant";
  inter.body = "A house ad.";
  inter.action = "Play on";
  HouseAd reward;
  reward.id = "builtin-rewarded";
  reward.format = Format::Rewarded;
  reward.title = "Decant";
  reward.body = "Watch to the end for {reward}.";
  reward.action = "Watching";
  return {banner, inter, reward};
}

struct Catalogue {
  std::mutex mutex;
  std::vector<HouseAd> ads = BuiltIn();
  // How many ads of each format have been served; guarded by `mutex`, like `ads`.
  std::map<Format, std::size_t> next;
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

Format ParseFormat(const std::string& s, std::size_t index) {
  if (s == "banner") return Format::Banner;
  if (s == "interstitial") return Format::Interstitial;
  if (s == "rewarded") return Format::Rewarded;
  throw std::invalid_argument("house ad " + std::to_string(index) + ": unknown format \"" + s + "\"");
}

}  // namespace

std::vector<HouseAd> ParseHouseAds(std::string_view json) {
  nlohmann::json doc;
  try {
    // The whole text is parsed before any entry is read, so malformed JSON and a faulty entry give
    // different messages.
    doc = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(std::string("house ads: not JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("ads") || !doc["ads"].is_array())
    throw std::invalid_argument("house ads: expected an object with an \"ads\" array");
  std::vector<HouseAd> out;
  std::size_t index = 0;
  for (const auto& a : doc["ads"]) {
    if (!a.is_object()) throw std::invalid_argument("house ad " + std::to_string(index) + ": not an object");
    try {
      HouseAd ad;
      // Missing keys fall back to defaults, so {} becomes "house-0", an interstitial. A key of the
      // wrong type throws and is reported below with the entry's index.
      ad.id = a.value("id", "house-" + std::to_string(index));
      ad.format = ParseFormat(a.value("format", std::string("interstitial")), index);
      ad.title = a.value("title", std::string());
      ad.body = a.value("body", std::string());
      ad.action = a.value("action", std::string());
      ad.link = a.value("link", std::string());
      ad.background = a.value("background", ad.background);
      ad.foreground = a.value("foreground", ad.foreground);
      ad.accent = a.value("accent", ad.accent);
      ad.countdownSeconds = a.value("countdownSeconds", ad.countdownSeconds);
      if (a.contains("reward")) {
        const auto& r = a.at("reward");
        ad.rewardType = r.value("type", ad.rewardType);
        ad.rewardAmount = r.value("amount", ad.rewardAmount);
        ad.rewardLabel = r.value("label", ad.rewardLabel);
      }
      out.push_back(std::move(ad));
    } catch (const nlohmann::json::exception& e) {
      // ParseFormat's invalid_argument is not a JSON exception, so it passes this handler with its
      // own message. One bad entry fails the whole list.
      throw std::invalid_argument("house ad " + std::to_string(index) + ": " + e.what());
    }
    ++index;
  }
  return out;
}

HouseAd WithRewardLabel(HouseAd ad, std::string_view label) {
  const std::string_view said = label.empty() ? std::string_view(ad.rewardLabel) : label;
  // Copied because the loop edits `ad`. The search resumes after the inserted text, so a label
  // that itself contains "{reward}" is not expanded again and the loop ends.
  const std::string text(said);
  for (std::size_t at = ad.body.find(kRewardPlaceholder); at != std::string::npos;
       at = ad.body.find(kRewardPlaceholder, at + text.size())) {
    ad.body.replace(at, kRewardPlaceholder.size(), text);
  }
  return ad;
}

void SetHouseAds(std::vector<HouseAd> ads) {
  auto& c = catalogue();
  std::lock_guard lock(c.mutex);
  c.ads = ads.empty() ? BuiltIn() : std::move(ads);
  // Counts for the old list mean nothing for the new one; every format starts again at its first
  // ad.
  c.next.clear();
}

HouseAd NextHouseAd(Format format) {
  auto& c = catalogue();
  std::lock_guard lock(c.mutex);
  std::vector<const HouseAd*> matching;
  for (const auto& a : c.ads)
    if (a.format == format) matching.push_back(&a);
  if (matching.empty()) {
    for (const auto& a : BuiltIn())
      if (a.format == format) return a;
  }
  std::size_t& n = c.next[format];
  // With two matching ads, counts 0, 1, 2 pick the first, the second, then the first again.
  const HouseAd ad = *matching[n % matching.size()];
  ++n;
  return ad;
}

}  // namespace sdk::ads

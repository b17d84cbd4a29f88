/*
 * Builds store and social page addresses, opens them through the platform layer and keeps the
 * rated and liked flags. The link builders only make strings and percent-encode the identifier
 * themselves, so callers pass raw ids. LikeSocialPage chooses the app or web form, opens it, then
 * sets that page's flag. The flags are stored as preferences and read as false until set.
 */
#include "game/services/StoreLinks.h"

#include "decant/build_settings.h"
#include "sdk/platform/AndroidBridge.h"
#include "sdk/platform/Platform.h"

namespace decant {

namespace links {

// Works byte by byte, so a UTF-8 character outside ASCII becomes one escape per byte: 0xC3 0xA9
// gives %C3%A9.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Plain char may be signed; without the cast, a byte of 0x80 or more could make c >> 4 a
    // negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string StorePage(std::string_view packageId) {
  return std::string("https://") + build::kStoreHost + "/store/apps/details?id=" + PercentEncode(packageId);
}

std::string GameStorePage() {
  return StorePage(build::kPackageId);
}

std::string SocialAppLink(std::string_view pageId) {
  return "fb://page/" + PercentEncode(pageId);
}

std::string SocialWebLink(std::string_view pageId) {
  return std::string("https://") + build::kSocialHost + "/" + PercentEncode(pageId);
}

}  // namespace links

void StorePageButton::OnClick() {
  OpenRatingPage();
}

void StorePageButton::OpenRatingPage() {
  sdk::platform::OpenWebLink(links::GameStorePage(), "store page");
}

namespace services {

namespace {
constexpr const char* kRateGameKey = "rate_game";
// Each page id has its own key, so liking one page leaves the others unset.
std::string LikePageKey(const std::string& id) {
  return "like_page_" + id;
}
}  // namespace

void StoreLinks::OpenStore() {
  OpenStore(std::string());
}

void StoreLinks::OpenStore(const std::string& id) {
  sdk::platform::OpenWebLink(links::StorePage(id), "store page");
}

void StoreLinks::LikeSocialPage(const std::string& pageId) {
  using sdk::platform::RuntimePlatform;
  const RuntimePlatform platform = sdk::platform::Current();
  // The package check throws without an Android bridge, so the platform test must come first and
  // short-circuit it. iPhone takes the app form with no check.
  const bool appForm = platform == RuntimePlatform::IPhone ||
                       (platform == RuntimePlatform::Android && CheckPackageAppIsPresent(kSocialAppPackage));
  // The app form is the social app's own scheme, made here with the id percent-encoded.
  if (appForm) {
    sdk::platform::OpenURL(links::SocialAppLink(pageId));
  } else {
    sdk::platform::OpenWebLink(links::SocialWebLink(pageId), "social page");
  }
  // Records that the link was requested, not what the player did on the page.
  SetSocialPageLiked(pageId);
}

void StoreLinks::SetSocialPageLiked(const std::string& id) {
  SetBool(LikePageKey(id), true);
}

bool StoreLinks::IsSocialPageLiked(const std::string& id) {
  return GetBool(LikePageKey(id), false);
}

void StoreLinks::SetGameRated() {
  SetBool(kRateGameKey, true);
}

bool StoreLinks::IsGameRated() {
  return GetBool(kRateGameKey, false);
}

// Compares the name of each installed package exactly, stopping at the first match. A missing
// bridge throws instead of returning false, so callers must rule out other platforms first.
bool StoreLinks::CheckPackageAppIsPresent(const std::string& package) {
  namespace android = sdk::android;
  android::Bridge* bridge = android::CurrentBridge();
  if (!bridge) throw android::BridgeError("no Android bridge in this build");
  const android::JavaObject activity = bridge->GetStaticObjectField(android::kHostActivityClass, "currentActivity");
  const android::JavaObject packageManager = bridge->CallObjectMethod(activity, "getPackageManager", {});
  const android::JavaObject list =
      bridge->CallObjectMethod(packageManager, "getInstalledPackages", {android::JavaValue{std::int32_t{0}}});
  const std::int32_t size = bridge->CallIntMethod(list, "size", {});
  for (std::int32_t i = 0; i < size; ++i) {
    const android::JavaObject info = bridge->CallObjectMethod(list, "get", {android::JavaValue{i}});
    if (bridge->GetStringField(info, "packageName") == package) return true;
  }
  return false;
}

}  // namespace services
}  // namespace decant

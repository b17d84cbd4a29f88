#pragma once
// Links out of the game: the game's store page (to rate it), the store page of any
// package, and a social page (in the social app when it is installed, on the web
// otherwise). Web hosts and the package identifier are build settings.

#include <string>
#include <string_view>

#include "game/data/PreferenceHelpers.h"
#include "game/services/StorePageButton.h"

namespace decant {

namespace services {

/// The link and flag operations, on top of the preference and time helpers
/// of game/data.
class StoreLinks : public decant::PreferenceHelpers {
 public:
  StoreLinks() = delete;

  /// The store page with an empty identifier.
  static void OpenStore();
  static void OpenStore(const std::string& id);
  /// Opens the social page in its app or web form, then records it with SetSocialPageLiked.
  /// A failing platform bridge call raises and leaves nothing opened or recorded.
  static void LikeSocialPage(const std::string& pageId);
  static void SetSocialPageLiked(const std::string& id);
  static bool IsSocialPageLiked(const std::string& id);
  static void SetGameRated();
  static bool IsGameRated();

  /// Package identifier of the social network's app on Android.
  static constexpr const char* kSocialAppPackage = "com.facebook.katana";

 private:
  friend struct StoreLinksTestAccess;
  static bool CheckPackageAppIsPresent(const std::string& package);
};

}  // namespace services

namespace links {
/// "https://<store host>/store/apps/details?id=<id>", the id percent-encoded.
std::string StorePage(std::string_view packageId);
/// The store page of this game.
std::string GameStorePage();
/// "fb://page/<id>" and "https://<social host>/<id>", the id percent-encoded.
std::string SocialAppLink(std::string_view pageId);
std::string SocialWebLink(std::string_view pageId);
/// RFC 3986: everything but letters, digits and "-._~" becomes %XX.
std::string PercentEncode(std::string_view text);
}  // namespace links

}  // namespace decant

// Store and social links: the link forms, the app-or-web choice through the platform
// bridge, the flags, and a failing bridge.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "decant/build_settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/data/PlayerData.h"
#include "game/services/StoreLinks.h"
#include "sdk/platform/AndroidBridge.h"
#include "sdk/platform/Platform.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

namespace android = sdk::android;
using services::StoreLinks;

// A host activity whose package manager lists `packages`; records every call in order.
class FakeBridge : public android::Bridge {
 public:
  explicit FakeBridge(std::vector<std::string> packages) : packages_(std::move(packages)) {}

  // Holds only calls that got past failOn; the one that raises is not added.
  std::vector<std::string> calls;
  std::string failOn;  // a call name that raises

  android::JavaObject GetStaticObjectField(const std::string& cls, const std::string& field) override {
    Note("static " + cls + "." + field);
    return {1};
  }
  // Handles stand for the objects of the chain: 1 is the activity, 2 the package manager, 3 the
  // package list and 100 + i the package at index i. A call is answered only on the handle the
  // step before it returned, so get(1) on handle 3 gives 101, while the same call on handle 2
  // raises.
  android::JavaObject CallObjectMethod(android::JavaObject target, const std::string& method,
                                       const std::vector<android::JavaValue>& args) override {
    std::string call = method;
    // The integer argument becomes part of the recorded name, so a test can check it. A missing
    // argument or one of another type throws here.
    if (method == "getInstalledPackages") call += "(" + std::to_string(std::get<std::int32_t>(args.at(0))) + ")";
    if (method == "get") call += "(" + std::to_string(std::get<std::int32_t>(args.at(0))) + ")";
    // Recorded before the handle is checked, so an unexpected call still shows up in the list.
    Note(call);
    if (method == "getPackageManager" && target.handle == 1) return {2};
    if (method == "getInstalledPackages" && target.handle == 2) return {3};
    if (method == "get" && target.handle == 3) return {100 + std::get<std::int32_t>(args.at(0))};
    throw android::BridgeError("unexpected call " + method);
  }
  std::int32_t CallIntMethod(android::JavaObject target, const std::string& method,
                             const std::vector<android::JavaValue>&) override {
    Note(method);
    if (method != "size" || target.handle != 3) throw android::BridgeError("unexpected call " + method);
    return static_cast<std::int32_t>(packages_.size());
  }
  std::string GetStringField(android::JavaObject target, const std::string& field) override {
    Note("field " + field);
    // Takes off the 100 added by get: handle 101 reads the second package. A handle below 100
    // wraps to a huge index, which at() rejects by throwing.
    return packages_.at(static_cast<std::size_t>(target.handle - 100));
  }

 private:
  void Note(std::string call) {
    // failOn matches as a prefix, so "field" stops "field packageName" and "getInstalledPackages"
    // stops the call whatever its argument. When it is empty, nothing fails.
    if (!failOn.empty() && call.rfind(failOn, 0) == 0) throw android::BridgeError("bridge failed at " + call);
    calls.push_back(std::move(call));
  }
  std::vector<std::string> packages_;
};

// Collects addresses in a list instead of opening them. Both hooks are global, so teardown has to
// take them out again.
class StoreLinksTest : public testing::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    sdk::platform::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    // The installed lambda captures this fixture, so it must be gone before the fixture is.
    sdk::platform::SetUrlOpenerForTests({});
    // Tests pass the address of a bridge local to their body, so the pointer has to be dropped
    // here.
    android::SetBridgeForTests(nullptr);
    ServicesFixture::TearDown();
  }
  std::vector<std::string> opened;
};

const std::string kWebPrefix = std::string("https://") + build::kSocialHost + "/";

// Only Android asks the bridge about installed packages. iPhone gets the app link without a scan,
// and the desktop gets the web link.
TEST_F(StoreLinksTest, SocialLinkUsesTheAppWhenInstalledAndTheWebOtherwise) {
  struct Case {
    const char* name;
    engine::RuntimePlatform platform;
    std::vector<std::string> installed;  // with a bridge when not empty
    std::string expected;
  };
  const Case cases[] = {
      {"android with app",
       engine::RuntimePlatform::Android,
       {"org.other", StoreLinks::kSocialAppPackage, "x.y"},
       "fb://page/123"},
      {"android without app", engine::RuntimePlatform::Android, {"org.other", "x.y"}, kWebPrefix + "123"},
      {"ios", engine::RuntimePlatform::IPhone, {}, "fb://page/123"},
      {"desktop", engine::RuntimePlatform::LinuxDesktop, {}, kWebPrefix + "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with empty preferences; otherwise the like stored by the case before would
    // break the first check.
    engine::Prefs::UseInMemoryForTests();
    opened.clear();
    engine::Application::SetPlatformForTests(c.platform);
    FakeBridge bridge(c.installed);
    android::SetBridgeForTests(c.installed.empty() ? nullptr : &bridge);
    EXPECT_FALSE(StoreLinks::IsSocialPageLiked("123"));
    StoreLinks::LikeSocialPage("123");
    EXPECT_EQ(opened, std::vector<std::string>{c.expected});
    EXPECT_TRUE(StoreLinks::IsSocialPageLiked("123"));
    EXPECT_EQ(PlayerData::GetInt("like_page_123", 0), 1);
    // The flag is kept per page id, so liking one page leaves another unliked.
    EXPECT_FALSE(StoreLinks::IsSocialPageLiked("456"));
  }
}

TEST_F(StoreLinksTest, InstalledAppScanWalksTheBridgeInOrderAndStopsAtTheMatch) {
  engine::Application::SetPlatformForTests(engine::RuntimePlatform::Android);
  FakeBridge bridge({"a.b", StoreLinks::kSocialAppPackage, "c.d"});
  android::SetBridgeForTests(&bridge);
  StoreLinks::LikeSocialPage("7");
  // The match sits at index 1 of three packages, so get(2) must not appear. The size is asked for
  // once, before the loop.
  EXPECT_EQ(bridge.calls,
            (std::vector<std::string>{std::string("static ") + android::kHostActivityClass + ".currentActivity",
                                      "getPackageManager", "getInstalledPackages(0)", "size", "get(0)",
                                      "field packageName", "get(1)", "field packageName"}));
}

TEST_F(StoreLinksTest, AFailingBridgeRaisesAndNeitherOpensNorRecords) {
  engine::Application::SetPlatformForTests(engine::RuntimePlatform::Android);
  // The bridge fails while listing packages, then while reading a package name, and last it is
  // absent altogether.
  for (const char* failOn : {"getInstalledPackages", "field", ""}) {
    SCOPED_TRACE(failOn);
    FakeBridge bridge({"a.b"});
    bridge.failOn = failOn;
    android::SetBridgeForTests(*failOn ? &bridge : nullptr);  // "": no bridge at all
    // The link is chosen before anything is opened or stored, so an error during the choice leaves
    // both undone.
    EXPECT_THROW(StoreLinks::LikeSocialPage("9"), android::BridgeError);
    EXPECT_TRUE(opened.empty());
    // Checks for the key itself, since reading a value with a default could not tell a missing
    // entry from a stored 0.
    EXPECT_FALSE(PlayerData::HasKey("like_page_9"));
  }
}

TEST_F(StoreLinksTest, StorePagesAndTheRateLink) {
  const std::string page = std::string("https://") + build::kStoreHost + "/store/apps/details?id=";
  // Without an id the address ends right after "id=", as the first expected entry shows.
  StoreLinks::OpenStore();
  StoreLinks::OpenStore("org.example.tubes");
  StorePageButton::OpenRatingPage();
  // The component needs no setup: a click leads to the same page as the static call, the game's
  // own package.
  engine::CreateGameObject("Rate")->AddComponent<StorePageButton>()->OnClick();
  EXPECT_EQ(opened, (std::vector<std::string>{page, page + "org.example.tubes", page + build::kPackageId,
                                              page + build::kPackageId}));
  EXPECT_FALSE(StoreLinks::IsGameRated());
  StoreLinks::SetGameRated();
  EXPECT_TRUE(StoreLinks::IsGameRated());
  // Writes straight to the key behind SetGameRated, so the two have to keep using the same name.
  PlayerData::SetInt("rate_game", 2);
  EXPECT_FALSE(StoreLinks::IsGameRated()) << "only 1 counts as set";
}

TEST_F(StoreLinksTest, IdsAreEscapedSoTheyCannotLeaveTheirPartOfTheAddress) {
  // The slash is escaped as well, so "../" stays text inside one path segment and cannot climb out
  // of it.
  EXPECT_EQ(links::SocialWebLink("a b/../c?x=1#y"), kWebPrefix + "a%20b%2F..%2Fc%3Fx%3D1%23y");
  EXPECT_EQ(links::SocialAppLink("12;rm -rf"), "fb://page/12%3Brm%20-rf");
  // With & and = escaped, the text cannot add a second id parameter to the query.
  EXPECT_EQ(links::StorePage("x&id=evil"),
            std::string("https://") + build::kStoreHost + "/store/apps/details?id=x%26id%3Devil");
  // Letters, digits and - . _ ~ pass unchanged. The last character is two bytes in UTF-8, and each
  // is escaped on its own as %C3 and %A9.
  EXPECT_EQ(links::PercentEncode("Az09-._~\xC3\xA9"), "Az09-._~%C3%A9");
}

}  // namespace
}  // namespace decant

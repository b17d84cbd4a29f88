// The services inside the real game scene: a restart after 30 plays shows an
// interstitial, an undo with none left offers a rewarded video whose reward refills
// the undos.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/Font.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/services/AdManager.h"
#include "game/services/RewardedVideoButton.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "game/ui/TopBar.h"
#include "sdk/ads/HouseAds.h"
#include "sdk/host/SdkHost.h"
#include "sdk/platform/Platform.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

// The reward offer's words, whatever lines they are set on.
std::string OfferText() {
  // The text is copied, so swapping newlines for spaces leaves the label itself alone: "for
  // 5\nmore undos" is compared as "for 5 more undos". The offer must have been opened first, as
  // the lookup is not checked for null.
  std::string text = engine::FindGameObject("RewardOfferText")->GetComponent<engine::UIText>()->text;
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Plays the real game scene on Easy level 2 and drives it mostly by taps at screen or world
// points, so layout and whatever covers a button count as they do for a player. The bar pointer
// belongs to the scene loaded in SetUp and is not looked up again, so it must not be used after a
// test has replaced the driver or moved to the menu.
class GameScene : public testing::ServicesFixture {
 protected:
  // The order matters: the base class prepares the driver, the scenes are registered before one is
  // loaded by name, and the level is chosen before the game scene starts. Board and TopBar are
  // looked up after two frames.
  void SetUp() override {
    ServicesFixture::SetUp();
    RegisterGameScenes();
    PlayerData::levelToPlay.level = LevelStore::LoadLevel(GameDifficulty::Easy, 2);
    driver->LoadScene(SceneChanger::kGameScene);
    Frames(2);
    ASSERT_NE(Board::Instance, nullptr);
    bar = engine::FindGameObject("TopBar")->GetComponent<TopBar>();
  }
  // Taps the middle of the button's rectangle on screen. An ASSERT that fails in here leaves this
  // helper but not the test that called it.
  void Press(const char* name) {
    engine::GameObject* g = engine::FindGameObject(name);
    ASSERT_TRUE(g && g->activeInHierarchy()) << name;
    // Lets events that are already due be raised on the SDK thread first, so the frame after the
    // tap works from a settled state.
    sdk::ads::WaitForCallbacks();
    driver->PressAtScreen(g->GetComponent<engine::RectTransform>()->ScreenRect().center());
    Frames(1);
  }
  // Makes one legal pour with two taps and lets it run to its end.
  void MakeOneMove() {
    Board* board = Board::Instance;
    // The move is read from the board instead of being written down, so the helper keeps working
    // if the level's layout changes.
    const std::vector<Move> moves = LegalMoves(board->State());
    ASSERT_FALSE(moves.empty());
    driver->PressAtWorld(board->TapPoint(static_cast<std::size_t>(moves.front().from)));
    Frames(15);
    driver->PressAtWorld(board->TapPoint(static_cast<std::size_t>(moves.front().to)));
    // The cap of 300 frames keeps a pour that never ends from hanging the test.
    for (int i = 0; i < 300 && board->AnyPourRunning(); ++i) Frames(1);
    ASSERT_TRUE(board->HasHistory());
  }
  // Opens the level list from the menu, scrolls to its end and checks the last row is
  // above the banner.
  void ListsLastRowClearsTheBanner();
  // The words the video on screen says.
  static std::string VideoBody() {
    // A body that is absent or inactive gives an empty string, so a hidden leftover is not taken
    // for a running video.
    engine::GameObject* body = engine::FindGameObject("AdBody");
    return body && body->activeInHierarchy() ? body->GetComponent<engine::UIText>()->text : std::string();
  }
  // Asks for both the SDK's session and the object drawn for it; a session with nothing on screen,
  // or a picture with no session behind it, counts as false.
  static bool FullScreen(sdk::ads::FullScreenSession::Kind kind) {
    auto s = sdk::ads::CurrentFullScreen();
    engine::GameObject* drawn = engine::FindGameObject(sdk::host::kFullScreenName);
    return s && s->kind() == kind && drawn && drawn->activeInHierarchy();
  }
  TopBar* bar = nullptr;
};

TEST_F(GameScene, RestartAfterThirtyPlaysShowsTheInterstitial) {
  ASSERT_TRUE(AdManager::instance);
  PlayerData::SetPlayCount(30);
  // Runs past the first second so that the interstitial has been requested and loaded; otherwise
  // its absence after the restart would say nothing about the play count.
  Seconds(1.2f);
  Press("RestartButton");
  Frames(2);
  EXPECT_FALSE(sdk::ads::CurrentFullScreen()) << "30 plays: no interstitial";

  // One play more than before. With 30 showing nothing and 31 showing the ad, the limit is
  // strictly above 30.
  PlayerData::SetPlayCount(31);
  Seconds(1.0f);
  // Checked first because a show without a loaded interstitial merely requests another, which
  // would look like a wrong play limit.
  ASSERT_TRUE(AdManager::instance->interstitial->IsLoaded());
  Press("RestartButton");
  EXPECT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Interstitial));
  Press(sdk::host::kCloseButtonName);
  Frames(2);
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
}

TEST_F(GameScene, UndoWithNoneLeftOffersAVideoWhoseRewardRefillsFiveUndos) {
  // Long enough for the rewarded video, the last of the start-up requests, to be loaded.
  Seconds(2.2f);
  // Leaves a finished pour in the board's history, so the undo button has something to act on.
  MakeOneMove();
  bar->SetUndoCount(0);
  Press("UndoButton");
  // First the offer says what the video gives; the video starts when the player takes it.
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  EXPECT_EQ(OfferText(), "Watch a video for 5 more undos");
  Press("RewardOfferWatchButton");
  ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Rewarded));
  EXPECT_EQ(VideoBody(), "Stay to the end for 5 more undos.");
  // Still 0 while the video runs: starting it must not pay.
  EXPECT_EQ(bar->UndoCount(), 0);
  // The length is read from the session, so the test follows whatever the ad's content says. The
  // extra half second lets the session close and the reward reach the main thread.
  Seconds(static_cast<float>(sdk::ads::CurrentFullScreen()->content().countdownSeconds) + 0.5f);
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  EXPECT_EQ(bar->UndoCount(), 5);
  EXPECT_EQ(bar->parts.buttonUndoText->text, "5");
  EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "+5 undos");
}

TEST_F(GameScene, AVideoClosedEarlyGivesNothingAndSaysSo) {
  Seconds(2.2f);
  MakeOneMove();
  bar->SetUndoCount(0);
  Press("UndoButton");
  Press("RewardOfferWatchButton");
  ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Rewarded));
  Press(sdk::host::kCloseButtonName);
  // The close is raised on the SDK thread and needs frames to get back to the button and its
  // toast.
  Frames(3);
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  EXPECT_EQ(bar->UndoCount(), 0);
  EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "Video closed early: nothing added");

  // Declining the offer shows no video and changes nothing.
  Seconds(2.5f);
  Press("UndoButton");
  Press("RewardOfferDeclineButton");
  // Half a minute is not needed here: thirty frames are enough for a video started by mistake to
  // appear.
  Frames(30);
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  EXPECT_EQ(bar->UndoCount(), 0);
}

// Hints and undos share one video unit: the video says what this showing gives.
TEST_F(GameScene, HintWithNoneLeftOffersAVideoForThreeMore) {
  Seconds(2.2f);
  // No pour is made first; unlike an undo, a hint does not depend on the board's history.
  bar->SetHintCount(0);
  Press("HintButton");
  EXPECT_EQ(OfferText(), "Watch a video for 3 more hints");
  Press("RewardOfferWatchButton");
  ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Rewarded));
  // The words come from the hint request, although the same video unit says "5 more undos" when an
  // undo asks for it.
  EXPECT_EQ(VideoBody(), "Stay to the end for 3 more hints.");
  Seconds(static_cast<float>(sdk::ads::CurrentFullScreen()->content().countdownSeconds) + 0.5f);
  // Three for a hint against five for an undo: the amount belongs to the button, not to the video.
  EXPECT_EQ(bar->HintCount(), 3);
  EXPECT_EQ(bar->parts.buttonHintText->text, "3");
  EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "+3 hints");
}

TEST_F(GameScene, UndoWithNoneLeftAndNoVideoTellsThePlayerToWait) {
  // Set after the scene's first two frames, when the banner has already been requested, but well
  // before the video's turn at about two seconds, so the video's load is one that fails.
  sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("offline,load=0"));
  Seconds(2.2f);
  MakeOneMove();
  bar->SetUndoCount(0);
  Press("UndoButton");
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  auto* toast = engine::ToastQueue::Current();
  ASSERT_NE(toast, nullptr);
  // The refusal arrives as a toast, straight from the undo button, without an offer being opened
  // first.
  EXPECT_EQ(toast->queue().currentText(), "Ad is not available now, please wait..");
  EXPECT_EQ(bar->UndoCount(), 0);
}

TEST_F(GameScene, AVideoClickWhileAPourRunsDoesNothing) {
  Seconds(2.2f);
  Board* board = Board::Instance;
  const auto& tubes = board->Tubes();
  // The list's size stands for "not found", so the two ASSERT_LT checks below fail if the level
  // has no filled or no empty tube.
  std::size_t from = tubes.size(), to = tubes.size();
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    // The second condition keeps the first match: once an index is stored, later tubes no longer
    // replace it.
    if (tubes[i]->TotalAmount() > 0 && from == tubes.size()) from = i;
    if (tubes[i]->TotalAmount() == 0 && to == tubes.size()) to = i;
  }
  ASSERT_LT(from, tubes.size());
  ASSERT_LT(to, tubes.size());
  driver->PressAtWorld(board->TapPoint(from));
  Frames(15);
  driver->PressAtWorld(board->TapPoint(to));
  // Proves that the taps started a pour. No frame runs from here to the end of the test, so it is
  // still running when the button is clicked.
  ASSERT_TRUE(board->AnyPourRunning());

  const auto loads = sdk::ads::LoadHistory().size();
  // Calls the control directly, so its own guard is tested and not that of the buttons or the
  // offer in front of it.
  bar->parts.buttonUndoRewarded->OnClick();
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
  // A click without a ready video would normally request one and queue a toast; during a pour it
  // must do neither.
  EXPECT_EQ(sdk::ads::LoadHistory().size(), loads);
  EXPECT_FALSE(engine::ToastQueue::Current()->queue().busy());
  EXPECT_FALSE(bar->parts.buttonUndoRewarded->subscribedAd());
}

}  // namespace
}  // namespace decant

namespace decant {
namespace {

// A house ad's call to action does what a network ad's does: opens its link, or
// closes the ad; and its text fits its button.
TEST_F(GameScene, HouseAdCallToActionOpensItsLinkOrClosesTheAd) {
  std::vector<std::string> opened;
  // Records links instead of handing them to the system, so no browser opens during the test.
  sdk::platform::SetUrlOpenerForTests([&opened](const std::string& url) { opened.push_back(url); });
  // The ad's fields are strings of their own, so the temporary text behind the very long link may
  // go once the table has been built.
  auto ad = [](const char* id, const char* action, const char* link) {
    sdk::ads::HouseAd a;
    a.id = id;
    a.format = sdk::ads::Format::Interstitial;
    a.title = "Keep pouring!";
    a.action = action;
    a.link = link;
    return a;
  };
  // A null in opens covers two outcomes: an ad with no link, which just closes, and a link that is
  // refused. The upper-case scheme is accepted and must be passed on unchanged.
  const struct {
    sdk::ads::HouseAd content;
    const char* opens;
  } cases[] = {
      {ad("plain", "Back to the game", ""), nullptr},
      {ad("linked", "Next level", "https://store.example.com/decant"), "https://store.example.com/decant"},
      {ad("upper", "Next level", "HTTPS://store.example.com/x"), "HTTPS://store.example.com/x"},
      // Only web links leave the game: not a file, a script, a hostless or an endless link.
      {ad("file", "Next level", "file:///etc/passwd"), nullptr},
      {ad("script", "Next level", "javascript:alert(1)"), nullptr},
      {ad("nohost", "Next level", "https:///etc/passwd"), nullptr},
      {ad("spaced", "Next level", "https://store.example.com/a b"), nullptr},
      {ad("endless", "Next level", ("https://store.example.com/" + std::string(200000, 'a')).c_str()), nullptr},
  };
  // Above the limit of 30, so a restart shows an interstitial in each round.
  PlayerData::SetPlayCount(31);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.id);
    opened.clear();
    sdk::ads::SetHouseAds({c.content});
    // Requested after the catalogue has changed; the interstitial loaded earlier would still carry
    // the previous round's content.
    AdManager::instance->RequestInterstitial();
    Seconds(1.2f);
    ASSERT_TRUE(AdManager::instance->interstitial->IsLoaded());
    Press("RestartButton");
    ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Interstitial));
    auto* label = engine::FindGameObject("AdActionText")->GetComponent<engine::UIText>();
    const auto* box = engine::FindGameObject(sdk::host::kActionButtonName)->GetComponent<engine::RectTransform>();
    // The label is rendered at its own font size and measured against the button, so a longer text
    // or larger font that would spill over fails here.
    EXPECT_LE(engine::fonts::RenderText(label->text, "Comfortaa-Bold", label->fontSize).width(),
              static_cast<int>(box->sizeDelta.x))
        << label->text << " at " << label->fontSize;
    ::testing::internal::CaptureStderr();
    Press(sdk::host::kActionButtonName);
    Frames(2);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The ad closes in each case, whether its link was opened, refused or absent.
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    if (c.opens != nullptr) {
      EXPECT_EQ(opened, std::vector<std::string>{c.opens});
    } else {
      // The message is built only when the check fails, so the first element exists by then; it is
      // cut to 80 characters for the sake of the endless link.
      EXPECT_TRUE(opened.empty()) << opened.front().substr(0, 80);
    }
    // An ad without a link is not a refusal: "plain" opens nothing and must also write no
    // complaint, while "file" opens nothing and must write one.
    const bool refused = c.opens == nullptr && !c.content.link.empty();
    const std::string line = "house ad " + c.content.id + ": link not opened, only https: links are: \"";
    EXPECT_EQ(said.find(line) != std::string::npos, refused) << said.substr(0, 300);
    if (refused) {
      // The endless link has over 200,000 characters, so output this short shows that it was cut
      // before being written.
      EXPECT_LT(said.size(), 300u) << "the whole link was written out";
    }
  }
  // Drops the opener before the list it writes to goes out of scope, and empties the catalogue set
  // by the last round.
  sdk::platform::SetUrlOpenerForTests({});
  sdk::ads::SetHouseAds({});
}

// The list's last row scrolls clear of the banner along the bottom of the screen, on a
// denser screen too (the banner's size is in points).
TEST_F(GameScene, LastRowOfTheLevelListScrollsAboveTheBanner) {
  PlayerData::SetInt("Easy_Level_Complete", LevelStore::kLevelCount - 1);
  for (const int density : {1, 3}) {
    SCOPED_TRACE(density);
    driver.reset();  // the old one sets the screen back as it goes
    // The old driver must be gone before this line: a plain assignment builds the new one first,
    // and the old one's parting reset would then undo its screen size. Density 3 gives 1620 by
    // 2880.
    driver = std::make_unique<engine::HeadlessDriver>(540 * density, 960 * density);
    ListsLastRowClearsTheBanner();
  }
}

void GameScene::ListsLastRowClearsTheBanner() {
  driver->LoadScene(SceneChanger::kMenuScene);
  Seconds(1.0f);
  Press("PlayButton");
  Seconds(1.0f);
  engine::GameObject* banner = engine::FindGameObject(sdk::host::kBannerName);
  ASSERT_TRUE(banner && banner->activeInHierarchy()) << "no banner on screen";
  auto* list = engine::FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  // Far beyond the end of the list, so the list has to limit the offset itself; the test then
  // needs no knowledge of row heights.
  list->SetContentOffset(1e9f);
  Frames(2);
  engine::GameObject* last = list->CellForIndex(LevelStore::kLevelCount - 1);
  // A recycling list keeps cells for the rows near the view, so a null here means that the scroll
  // did not reach the last row.
  ASSERT_NE(last, nullptr);
  const engine::UIRect cell = last->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::UIRect strip = banner->GetComponent<engine::RectTransform>()->ScreenRect();
  // Screen y grows downwards, so the cell's lower edge may at most touch the banner's upper edge:
  // a cell at 800 with a height of 60 needs a banner starting at 860 or below.
  EXPECT_LE(cell.y + cell.height, strip.y);
}

}  // namespace
}  // namespace decant

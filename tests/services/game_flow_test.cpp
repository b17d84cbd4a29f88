// The services inside the real game scene: a restart after 30 plays shows an
// interstitial, an undo with none left offers a rewarded video whose reward refills
// the undos.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/services/AdManager.h"
#include "game/services/RewardedVideoButton.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Scenes.h"
#include "game/ui/TopBar.h"
#include "sdk/host/SdkHost.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

class GameScene : public testing::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        RegisterGameScenes();
        PlayerData::levelToPlay.level = LevelStore::LoadLevel(GameDifficulty::Easy, 2);
        driver->LoadScene(GameFlow::kGameScene);
        Frames(2);
        ASSERT_NE(Board::Instance, nullptr);
        bar = engine::FindGameObject("TopBar")->GetComponent<TopBar>();
    }
    void Press(const char* name) {
        engine::GameObject* g = engine::FindGameObject(name);
        ASSERT_TRUE(g && g->activeInHierarchy()) << name;
        sdk::ads::WaitForCallbacks();
        driver->PressAtScreen(g->GetComponent<engine::RectTransform>()->ScreenRect().center());
        Frames(1);
    }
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
    Seconds(1.2f);
    Press("RestartButton");
    Frames(2);
    EXPECT_FALSE(sdk::ads::CurrentFullScreen()) << "30 plays: no interstitial";

    PlayerData::SetPlayCount(31);
    Seconds(1.0f);
    ASSERT_TRUE(AdManager::instance->interstitial->IsLoaded());
    Press("RestartButton");
    EXPECT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Interstitial));
    Press(sdk::host::kCloseButtonName);
    Frames(2);
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
}

TEST_F(GameScene, UndoWithNoneLeftOffersAVideoWhoseRewardRefillsFiveUndos) {
    Seconds(2.2f);
    Board::Instance->_undoHistory.push_back(UndoRecord{});
    bar->SetUndoCount(0);
    Press("UndoButton");
    // First the offer says what the video gives; the video starts when the player takes it.
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    EXPECT_EQ(engine::FindGameObject("RewardOfferText")->GetComponent<engine::UIText>()->text,
              "Watch a video for 5 more undos");
    Press("RewardOfferWatchButton");
    ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Rewarded));
    EXPECT_EQ(bar->UndoCount(), 0);
    Seconds(static_cast<float>(sdk::ads::CurrentFullScreen()->content().countdownSeconds) + 0.5f);
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    EXPECT_EQ(bar->UndoCount(), 5);
    EXPECT_EQ(bar->buttonUndoText->text, "5");
    EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "+5 undos");
}

TEST_F(GameScene, AVideoClosedEarlyGivesNothingAndSaysSo) {
    Seconds(2.2f);
    Board::Instance->_undoHistory.push_back(UndoRecord{});
    bar->SetUndoCount(0);
    Press("UndoButton");
    Press("RewardOfferWatchButton");
    ASSERT_TRUE(FullScreen(sdk::ads::FullScreenSession::Kind::Rewarded));
    Press(sdk::host::kCloseButtonName);
    Frames(3);
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    EXPECT_EQ(bar->UndoCount(), 0);
    EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "Video closed early: nothing added");

    // Declining the offer shows no video and changes nothing.
    Seconds(2.5f);
    Press("UndoButton");
    Press("RewardOfferDeclineButton");
    Frames(30);
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    EXPECT_EQ(bar->UndoCount(), 0);
}

TEST_F(GameScene, UndoWithNoneLeftAndNoVideoTellsThePlayerToWait) {
    sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("offline,load=0"));
    Seconds(2.2f);
    Board::Instance->_undoHistory.push_back(UndoRecord{});
    bar->SetUndoCount(0);
    Press("UndoButton");
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    auto* toast = engine::ToastQueue::Current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->queue().currentText(), "Ad is not available now, please wait..");
    EXPECT_EQ(bar->UndoCount(), 0);
}

TEST_F(GameScene, AVideoClickWhileAPourRunsDoesNothing) {
    Seconds(2.2f);
    Board* board = Board::Instance;
    const auto& tubes = board->Tubes();
    std::size_t from = tubes.size(), to = tubes.size();
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        if (tubes[i]->TotalAmount() > 0 && from == tubes.size()) from = i;
        if (tubes[i]->TotalAmount() == 0 && to == tubes.size()) to = i;
    }
    ASSERT_LT(from, tubes.size());
    ASSERT_LT(to, tubes.size());
    driver->PressAtWorld(board->TapPoint(from));
    Frames(15);
    driver->PressAtWorld(board->TapPoint(to));
    ASSERT_TRUE(board->AnyPourRunning());

    const auto loads = sdk::ads::LoadHistory().size();
    bar->buttonUndoRewarded->OnClick();
    EXPECT_FALSE(sdk::ads::CurrentFullScreen());
    EXPECT_EQ(sdk::ads::LoadHistory().size(), loads);
    EXPECT_FALSE(engine::ToastQueue::Current()->queue().busy());
    EXPECT_FALSE(bar->buttonUndoRewarded->subscribedAd());
}

}  // namespace
}  // namespace decant

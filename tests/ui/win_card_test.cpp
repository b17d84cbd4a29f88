// The level-complete card's moment: the stars land one by one with a sound
// each, the moves count up, a better result than before is marked, nothing
// covers the card before its stars are in, and the confetti falls over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/media/Audio.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelResults.h"
#include "game/data/PlayerData.h"
#include "engine/media/TextFit.h"
#include "game/data/SoundSetting.h"
#include "game/ui/Effects.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/ServicesSeam.h"

namespace decant {
namespace {

class WinCardTest : public test::UiTest {
 protected:
  // What happened in which frame, from the win on.
  struct Watch {
    std::vector<int> starFrames;  // the frame each star landed in
    std::vector<int> soundsAt;    // sounds asked for in each landing frame
    int coveredFrame = -1;        // first frame with an interstitial asked for or the rate prompt up
    int shownFrame = -1;          // the card's show ended
    std::vector<std::string> movesTexts;
  };

  WinPopup* Card() { return LevelCompleteController::Instance->parts.winPopup; }

  // From a fresh start, wins level 2 in `moves` moves after an earlier win in
  // `earlierBest` (none when 0); the card has just been asked for.
  WinPopup* WinAfresh(int earlierBest, int moves) {
    TearDown();
    SetUp();
    if (earlierBest > 0) LevelResults::Record(GameDifficulty::Easy, 2, earlierBest, 1);
    OpenLevel(2);
    Board::LevelSolved.Raise(moves);
    Board::LevelFinished.Raise();
    return Card();
  }

  // Wins the open level in `moves` moves and follows the card frame by frame
  // until it has shown and whatever it leads to has come.
  Watch WinAndWatch(int moves) {
    Watch w;
    Board::LevelSolved.Raise(moves);
    Board::LevelFinished.Raise();
    WinPopup* card = Card();
    const WinReveal* reveal = card->parts.reveal;
    for (int frame = 0; frame < 240 && (w.shownFrame < 0 || frame < w.shownFrame + 5); ++frame) {
      const int sounds = engine::Audio::playCount();
      driver->Step(1);
      while (static_cast<int>(w.starFrames.size()) < reveal->LandedStars()) {
        w.starFrames.push_back(frame);
        w.soundsAt.push_back(engine::Audio::playCount() - sounds);
      }
      if (card->IsShown() && reveal->parts.movesText != nullptr) w.movesTexts.push_back(reveal->parts.movesText->text);
      const bool covered = ui_services::ShowInterstitialCalls() > 0 || PopupHolder::GetRatePrompt()->IsShown();
      if (covered && w.coveredFrame < 0) w.coveredFrame = frame;
      if (card->CurrentState() == PanelState::Show && w.shownFrame < 0) w.shownFrame = frame;
    }
    return w;
  }
};

// At play count 130 both the interstitial and the rate prompt come with the
// card: only once every star has landed, each in a frame of its own with its
// own sound, and the moves have counted up to the result.
TEST_F(WinCardTest, StarsLandOneByOneBeforeAnythingCoversTheCard) {
  PlayerData::SetPlayCount(129);
  OpenLevel(2);
  const Watch w = WinAndWatch(test::kTestLevelPar);  // at par: three stars
  ASSERT_EQ(w.starFrames.size(), 3u);
  ASSERT_GE(w.coveredFrame, 0) << "neither the interstitial nor the rate prompt came";
  EXPECT_LT(w.starFrames[0], w.starFrames[1]);
  EXPECT_LT(w.starFrames[1], w.starFrames[2]);
  EXPECT_LT(w.starFrames[2], w.coveredFrame) << "the card was covered as its last star landed";
  EXPECT_GE(w.coveredFrame, w.shownFrame) << "the ad and prompt wait for the card's show";
  EXPECT_EQ(w.soundsAt, (std::vector<int>{1, 1, 1}));

  // The moves counted up from below the result to the result.
  ASSERT_FALSE(w.movesTexts.empty());
  const std::string final = std::to_string(test::kTestLevelPar) + " moves, par " + std::to_string(test::kTestLevelPar);
  EXPECT_NE(w.movesTexts.front(), final);
  EXPECT_EQ(w.movesTexts.back(), final);
  const auto firstFinal = std::find(w.movesTexts.begin(), w.movesTexts.end(), final);
  EXPECT_GT(firstFinal - w.movesTexts.begin(), 10) << "the count jumped straight to the result";
  // Once the card has shown, every star has finished its pop: none stays enlarged.
  for (const engine::UIImage* star : Card()->parts.reveal->parts.stars) {
    EXPECT_FLOAT_EQ(star->gameObject()->localScale().x, 1.0f) << star->gameObject()->name;
  }
}

// One star earned: one lands, the others stay dim; with sound off the stars
// land in silence.
TEST_F(WinCardTest, OnlyTheEarnedStarsLandAndTheySoundOnlyWithSoundOn) {
  SoundSetting::SetSoundOn(false);
  OpenLevel(2);
  const Watch w = WinAndWatch(test::kTestLevelPar * 4);
  EXPECT_EQ(w.starFrames.size(), 1u);
  EXPECT_EQ(w.soundsAt, std::vector<int>{0});
  const WinRevealParts& looks = Card()->parts.reveal->parts;
  EXPECT_EQ(looks.stars[0]->color, looks.starLit);
  EXPECT_EQ(looks.stars[1]->color, looks.starDim);
  EXPECT_EQ(looks.stars[2]->color, looks.starDim);
}

// "New best" comes only for fewer moves than an earlier win, after the count.
TEST_F(WinCardTest, NewBestOnlyForFewerMovesThanBefore) {
  struct Case {
    int earlierBest;  // 0: never won before
    int moves;
    bool mark;
  };
  for (const Case c : {Case{0, 9, false}, Case{12, 9, true}, Case{9, 9, false}, Case{8, 9, false}}) {
    SCOPED_TRACE(std::to_string(c.earlierBest) + " then " + std::to_string(c.moves));
    WinPopup* card = WinAfresh(c.earlierBest, c.moves);
    engine::GameObject* mark = card->parts.reveal->parts.bestMark;
    bool markBeforeCount = false;
    ASSERT_TRUE(StepUntil(
        [&] {
          const std::string text = card->parts.reveal->parts.movesText->text;
          if (mark->activeSelf() && text.rfind(std::to_string(c.moves) + " moves", 0) != 0) markBeforeCount = true;
          return card->CurrentState() == PanelState::Show;
        },
        240));
    EXPECT_EQ(mark->activeSelf(), c.mark);
    EXPECT_FALSE(markBeforeCount) << "the mark came before the moves had counted up";
  }
}

// The moves line stays on the card: a long one (a win after thousands of moves,
// beside a best) is set smaller on one line, never wider than the card.
TEST_F(WinCardTest, TheMovesLineFitsTheCard) {
  struct Case {
    int earlierBest;
    int moves;
    const char* line;
    bool smaller;
  };
  for (const Case c :
       {Case{0, 9, "9 moves, par 7", false}, Case{99990, 123456, "123456 moves, par 7 (best 99990)", true}}) {
    SCOPED_TRACE(c.line);
    WinPopup* card = WinAfresh(c.earlierBest, c.moves);
    ASSERT_TRUE(StepUntil([&] { return card->CurrentState() == PanelState::Show; }, 240));
    const WinRevealParts& parts = card->parts.reveal->parts;
    engine::UIText* label = parts.movesText;
    EXPECT_EQ(label->text, c.line);
    EXPECT_EQ(label->fontSize < parts.movesFontSize, c.smaller) << label->fontSize;
    const float scale = label->gameObject()->GetComponentInParent<engine::Canvas>()->scaleFactor();
    const float box = label->GetComponent<engine::RectTransform>()->ScreenRect().width / scale;
    EXPECT_LE(engine::DrawnTextWidth(*label, label->text, label->fontSize, scale), box);
    EXPECT_FALSE(label->wrap);
  }
}

// A press on the card while it comes in completes it (stars, count, play
// count) instead of leaving before the play is counted; the next press leaves.
TEST_F(WinCardTest, APressDuringTheRevealCompletesTheCardFirst) {
  for (const char* button : {"WinNextButton", "WinLevelsButton"}) {
    SCOPED_TRACE(button);
    TearDown();
    SetUp();
    OpenLevel(2);
    Board::LevelSolved.Raise(test::kTestLevelPar);
    Board::LevelFinished.Raise();
    WinPopup* card = Card();
    ASSERT_TRUE(StepUntil([card] { return card->CurrentState() == PanelState::ShowAnimation; }, 30));
    driver->Step(Frames(0.4f));
    ASSERT_LT(card->parts.reveal->LandedStars(), 3);
    const int sounds = engine::Audio::playCount();
    Press(button);
    EXPECT_EQ(engine::Audio::playCount() - sounds, 2) << "the tap and one chime for the stars landing together";
    driver->Step(2);
    EXPECT_EQ(card->CurrentState(), PanelState::Show);
    EXPECT_EQ(card->parts.reveal->LandedStars(), 3);
    EXPECT_EQ(PlayerData::PlayCount(), 1);
    EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown()) << "the first press left the card";
    EXPECT_EQ(card->animator->speed, 1.0f);
    Press(button);
    EXPECT_TRUE(PopupHolder::GetLoadingPanel()->IsShown());
  }
}

// The card's veil and shine draw over every part of every tube, a lifted or
// pouring tube (drawn in front) included.
TEST_F(WinCardTest, TheVeilAndShineDrawOverEveryTube) {
  OpenLevel(2);
  int topTubeOrder = 0;
  for (const Tube* tube : Board::Instance->Tubes()) {
    for (const auto* r : tube->gameObject()->GetComponentsInChildren<engine::WorldRenderer>(true))
      topTubeOrder = std::max(topTubeOrder, r->sortingOrder);
  }
  Board::LevelSolved.Raise(test::kTestLevelPar);
  Board::LevelFinished.Raise();
  WinPopup* card = Card();
  ASSERT_TRUE(StepUntil([card] { return card->CurrentState() == PanelState::Show; }, 240));
  for (const char* name : {"WinVeil", "WinShine", "WinGlow"}) {
    SCOPED_TRACE(name);
    engine::GameObject* go = engine::FindGameObject(name);
    ASSERT_NE(go, nullptr);
    const auto* r = go->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(engine::SortingLayers::Order(r->sortingLayerName), engine::SortingLayers::Order("Front"));
    EXPECT_GT(r->sortingOrder, topTubeOrder);
  }
}

// The confetti is drawn over the game's screens (the card) and under the
// popup holder's (the rate prompt, the pause panel), starts at the effect's
// screen point and is still falling two seconds on.
TEST_F(WinCardTest, ConfettiFallsOverTheCardFromTheEffectPoint) {
  OpenLevel(2);
  Board::LevelSolved.Raise(test::kTestLevelPar);
  Board::LevelFinished.Raise();
  WinPopup* card = Card();
  ASSERT_TRUE(StepUntil([card] { return card->CurrentState() == PanelState::Show; }, 240));
  engine::GameObject* effect = engine::FindGameObject("FinishEffect");
  ASSERT_NE(effect, nullptr);
  auto* canvas = effect->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  const int gameOrder = engine::FindGameObject("GameCanvas")->GetComponent<engine::Canvas>()->sortingOrder;
  const int holderOrder = engine::FindGameObject("PopupHolder")->GetComponent<engine::Canvas>()->sortingOrder;
  EXPECT_GT(canvas->sortingOrder, gameOrder);
  EXPECT_LT(canvas->sortingOrder, holderOrder);

  driver->Step(1);
  const auto* burst = effect->GetComponent<ConfettiBurst>();
  const engine::Vec2 size = canvas->size();
  EXPECT_NEAR(burst->origin().x, 0.5f * size.x, 1.0f);
  EXPECT_NEAR(burst->origin().y, WinPopup::kEffectScreenY * size.y, 1.0f);

  driver->Step(Frames(2.0f));
  int seen = 0;
  for (engine::GameObject* piece : effect->children()) {
    const auto* image = piece->GetComponent<engine::UIImage>();
    const auto* rect = piece->GetComponent<engine::RectTransform>();
    if (image->color.a > 0.9f && rect->anchoredPosition.y > 0.0f && rect->anchoredPosition.y < size.y) ++seen;
  }
  EXPECT_GT(seen, static_cast<int>(effect->children().size()) / 2) << "most of the confetti is gone after 2 s";
}

}  // namespace
}  // namespace decant

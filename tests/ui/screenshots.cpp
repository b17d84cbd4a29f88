// Writes pictures of the menu, the level list (fresh, 11 and 137 levels finished), a board, a hint, the
// level-complete popup, the reward offer and the stuck notice, made headless with the shipped levels and tuning:
//   ui_screenshots OUTDIR
// Each picture is checked to show what it is named for; the run fails (exit 1,
// one line per miss) when a screen did not come up.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"
#include "engine/prefs/Prefs.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/HintController.h"
#include "game/data/LevelResults.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/LevelList.h"
#include "game/ui/Scenes.h"
#include "game/ui/TopBar.h"

using namespace decant;

namespace {

int g_misses = 0;

// Records a picture that does not show what it should.
void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "ui_screenshots: %s\n", what.c_str());
  ++g_misses;
}

bool StepUntil(engine::HeadlessDriver& d, const std::function<bool()>& done, int maxFrames = 600) {
  for (int i = 0; i < maxFrames && !done(); ++i) d.Step(1);
  return done();
}

bool Active(const std::string& name) {
  engine::GameObject* obj = engine::FindGameObject(name);
  return obj != nullptr && obj->activeInHierarchy();
}

void PressObject(engine::HeadlessDriver& d, const std::string& name) {
  engine::GameObject* obj = engine::FindGameObject(name);
  if (obj == nullptr) throw std::runtime_error("no object " + name);
  const engine::UIRect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
  d.PressAtScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "screenshots";
  std::filesystem::create_directories(out);
  engine::Prefs::UseInMemoryForTests();

  // An optional second argument WxH pictures the screens at that window size.
  int width = 540, height = 960;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "ui_screenshots: size must be WxH, not %s\n", argv[2]);
    return 2;
  }
  engine::HeadlessDriver driver(width, height);
  engine::Random::Seed(7);
  RegisterGameScenes();

  driver.LoadScene(SceneChanger::kMenuScene);
  driver.Step(30);
  Check(engine::SceneManager::activeSceneName() == SceneChanger::kMenuScene && Active("PlayButton"),
        "menu.png: no menu");
  driver.SaveScreenshot((out / "menu.png").string());

  // The level list opened from the menu's play control.
  const auto openList = [&driver, &out](const std::string& file) {
    driver.LoadScene(SceneChanger::kMenuScene);
    driver.Step(10);
    PressObject(driver, "PlayButton");
    auto* panel = LevelListController::Instance->ListPanel();
    Check(StepUntil(driver, [panel] { return panel->CurrentState() == PanelState::Show; }),
          file + ": the level list did not open");
    driver.Step(40);  // the glide to the current level
    driver.SaveScreenshot((out / file).string());
  };
  openList("level-list-fresh.png");
  // Finished levels with their best results, so the list shows its stars: 137
  // of them (two milestones passed), then the 11 the later pictures play on.
  const int stars[] = {3, 3, 2, 3, 3, 1, 2, 3, 3, 2, 3};
  for (int n = 1; n <= 137; ++n) LevelResults::Record(GameDifficulty::Easy, n, 10 + n, stars[(n - 1) % 11]);
  PlayerData::SetInt("Easy_Level_Complete", 137);
  openList("level-list-many.png");
  PlayerData::SetInt("Easy_Level_Complete", 11);
  openList("level-list.png");

  // The loading panel halfway in, on the way to a level.
  decant::LevelToPlay next;
  next.level = LevelStore::LoadLevel(GameDifficulty::Easy, 12);
  SceneChanger::GoToGameScene(next, true, 1.0f);
  driver.Step(20);
  Check(PopupHolder::GetLoadingPanel() && PopupHolder::GetLoadingPanel()->IsShown(), "loading.png: no loading panel");
  driver.SaveScreenshot((out / "loading-wipe.png").string());
  driver.Step(12);
  driver.SaveScreenshot((out / "loading.png").string());
  driver.Step(60);

  driver.LoadScene(SceneChanger::kGameScene);
  driver.Step(30);
  Board* board = Board::Instance;
  if (board == nullptr) {
    Check(false, "board.png: no board");
    return 1;
  }
  driver.PressAtWorld(board->TapPoint(0));
  driver.Step(20);
  Check(board->Tubes().at(0)->IsLifted(), "board.png: the tapped tube is not lifted");
  driver.SaveScreenshot((out / "board.png").string());
  driver.PressAtWorld(board->TapPoint(0));
  Check(StepUntil(driver, [board] { return board->IsAtRest(); }), "board.png: the tube did not settle");

  // The pause popup, and a toast over the board.
  PressObject(driver, "LevelsButton");
  driver.Step(30);
  Check(PopupHolder::GetPausePanel() && PopupHolder::GetPausePanel()->CurrentState() == PanelState::Show,
        "pause.png: the pause popup is not up");
  driver.SaveScreenshot((out / "pause.png").string());
  PressObject(driver, "PauseContinueButton");
  driver.Step(30);
  if (engine::ToastQueue* toast = engine::ToastQueue::Current())
    toast->ShowMessage("Ad is not available now, please wait..", 1.5f);
  driver.Step(10);
  Check(engine::ToastQueue::Current() && engine::ToastQueue::Current()->queue().busy(), "toast.png: no toast");
  driver.SaveScreenshot((out / "toast.png").string());
  driver.Step(200);

  // The offer before a rewarded video.
  auto* offer = engine::FindGameObject("RewardOffer")->GetComponent<RewardOffer>();
  offer->Offer("Watch a video for 3 more hints", {});
  driver.Step(30);
  Check(offer->CurrentState() == PanelState::Show, "offer.png: the offer is not up");
  driver.SaveScreenshot((out / "offer.png").string());
  offer->OnPressDecline();
  driver.Step(30);

  // The hint: the source tube glows, an arrow bobs over the target.
  PressObject(driver, "HintButton");
  Check(StepUntil(
            driver,
            [] {
              std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the solver answers on its own thread
              return HintController::Current() && HintController::Current()->HintShown();
            },
            3000),
        "hint.png: no hint came");
  driver.Step(20);
  driver.SaveScreenshot((out / "hint.png").string());

  BoardState level;
  for (const LevelColumn& column : *board->Level().map) level.tubes.emplace_back(column.begin(), column.end());
  const solver::Result solution = solver::Solve(level);
  for (const Move& m : solution.moves) {
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.from)));
    driver.Step(15);
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.to)));
    StepUntil(driver, [board] { return board->IsAtRest(); });
  }
  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  // Mid-reveal: the first stars have landed, the moves are still counting.
  Check(solution.solved && StepUntil(driver, [popup] { return popup->CurrentState() == PanelState::ShowAnimation; }),
        "level-complete-reveal.png: the level-complete popup did not start in");
  driver.Step(42);
  Check(popup->parts.reveal && popup->parts.reveal->LandedStars() > 0 && !popup->parts.reveal->Finished(),
        "level-complete-reveal.png: not caught mid-reveal");
  driver.SaveScreenshot((out / "level-complete-reveal.png").string());
  Check(StepUntil(driver, [popup] { return popup->CurrentState() == PanelState::Show; }),
        "level-complete.png: the level-complete popup did not come");
  driver.Step(100);  // the confetti rains over the card
  driver.SaveScreenshot((out / "level-complete.png").string());

  // The rate prompt over the popup.
  PopupHolder::GetRatePrompt()->Show(true, {});
  driver.Step(30);
  Check(PopupHolder::GetRatePrompt()->CurrentState() == PanelState::Show, "rate.png: the rate prompt is not up");
  driver.SaveScreenshot((out / "rate.png").string());
  PressObject(driver, "RateLaterButton");
  driver.Step(30);

  // Level 36 after pouring tube 1 into 5 and then 1 into 6: no pour is left.
  PlayerData::levelToPlay.level = LevelStore::LoadLevel(GameDifficulty::Easy, 36);
  driver.LoadScene(SceneChanger::kGameScene);
  driver.Step(30);
  board = Board::Instance;
  for (const auto& [from, to] : {std::pair{1, 5}, std::pair{1, 6}}) {
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(from)));
    driver.Step(15);
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(to)));
    StepUntil(driver, [board] { return board->IsAtRest(); });
  }
  driver.Step(40);
  Check(Active("StuckNotice"), "stuck.png: no stuck notice");
  driver.SaveScreenshot((out / "stuck.png").string());
  std::printf("screenshots written to %s\n", out.string().c_str());
  return g_misses == 0 ? 0 : 1;
}

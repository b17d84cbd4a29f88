// Writes pictures of the board's looks, made headless with the shipped levels
// and tuning: a lifted tube, a pour half-way with its liquid level (also at the
// quick pace), a landscape window and the colour symbols.
//   board_screenshots OUTDIR
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/prefs/Prefs.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/data/PourSpeedSetting.h"
#include "game/data/SymbolSetting.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"

using namespace decant;

namespace {

// Opens level `no` in a window of the given size and gives it time to settle.
std::unique_ptr<engine::HeadlessDriver> OpenLevel(int width, int height, int no) {
  auto driver = std::make_unique<engine::HeadlessDriver>(width, height);
  engine::Random::Seed(7);
  RegisterGameScenes();
  PlayerData::levelToPlay = decant::LevelToPlay{GameDifficulty::Easy, LevelStore::LoadLevel(GameDifficulty::Easy, no)};
  driver->LoadScene(SceneChanger::kGameScene);
  driver->Step(40);
  return driver;
}

void Tap(engine::HeadlessDriver& d, std::size_t tube) {
  d.PressAtWorld(Board::Instance->TapPoint(tube));
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "screenshots";
  std::filesystem::create_directories(out);
  engine::Prefs::UseInMemoryForTests();
  PlayerData::SetInt("Easy_Level_Complete", 40);

  // The same pour at both paces, each caught while its liquid runs.
  for (const bool quick : {false, true}) {
    PourSpeedSetting::SetQuick(quick);
    auto d = OpenLevel(1080, 1920, 41);
    Tap(*d, 0);
    d->Step(20);
    if (!quick) d->SaveScreenshot((out / "board-lifted.png").string());
    Tap(*d, 6);  // an empty tube: the pour runs
    d->Step(quick ? 28 : 50);
    d->SaveScreenshot((out / (quick ? "board-pour-quick.png" : "board-pour.png")).string());
  }
  PourSpeedSetting::SetQuick(false);
  {
    // Level 1's second pour finishes a tube: the cap lands with its sparkle.
    auto d = OpenLevel(1080, 1920, 1);
    Tap(*d, 1);
    d->Step(2);
    Tap(*d, 2);
    d->Step(150);
    Tap(*d, 0);
    d->Step(2);
    Tap(*d, 1);
    d->Step(92);
    d->SaveScreenshot((out / "board-complete.png").string());
  }
  {
    auto d = OpenLevel(960, 540, 1000);
    d->SaveScreenshot((out / "board-landscape.png").string());
  }
  {
    SymbolSetting::SetOn(true);
    auto d = OpenLevel(1080, 1920, 1000);
    d->SaveScreenshot((out / "board-symbols.png").string());
    SymbolSetting::SetOn(false);
  }
  std::printf("board screenshots written to %s\n", out.string().c_str());
  return 0;
}

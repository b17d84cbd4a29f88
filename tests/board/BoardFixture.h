#pragma once
// A board in a headless scene, driven frame by frame at 60 fps with taps fed
// through the engine's pointer input, as a player's finger would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <memory>
#include <vector>

#include "decant/build_settings.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/board/Board.h"
#include "game/board/BoardScene.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"
#include "game/data/LevelCipher.h"
#include "game/data/PlayerData.h"
#include "game/data/SoundSetting.h"
#include "game/data/SymbolSetting.h"
#include "game/ui/SceneChanger.h"
#include "tests/board/ErrorLines.h"

namespace decant::testing {

using Columns = std::vector<std::vector<int>>;
// A tube's layers as (colour, amount), bottom first.
using Stack = std::vector<std::pair<int, float>>;

inline Level MakeLevelRecord(const Columns& columns, int no = 7) {
  auto map = std::make_shared<std::vector<LevelColumn>>();
  for (const auto& c : columns) map->push_back(LevelColumn{std::make_shared<const std::vector<std::int32_t>>(c)});
  return Level{no, map};
}

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::SetFixedStep(1.0f / 60.0f);
    engine::Prefs::UseInMemoryForTests();
    PlayerData::IsPaused = false;
    Board::LevelFinished.Clear();
    Board::LevelSolved.Clear();
    // The engine's reset destroys objects without their disable calls, so
    // nothing a test left behind may stay subscribed.
    SymbolSetting::Changed.Clear();
    UseLevelFixture();
  }
  void TearDown() override {
    Board::LevelFinished.Clear();
    Board::LevelSolved.Clear();
    SymbolSetting::Changed.Clear();
    engine::Engine::ResetForTests();
  }

  // Builds a board for the columns (colour ids bottom first) and runs its first frame.
  Board* Build(const Columns& columns) {
    PlayerData::levelToPlay = decant::LevelToPlay{GameDifficulty::Easy, MakeLevelRecord(columns)};
    board = BuildBoard();
    Step();
    return board;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Tick();
  }

  // A press at the tube's tap point, handled by the board in this frame.
  void Tap(std::size_t index) { TapScreen(board->ScreenTapPoint(index)); }
  void TapScreen(engine::Vec2 screen) {
    engine::Input::FeedPrimary(screen, true);
    Step();
    engine::Input::FeedPrimary(screen, false);
  }
  void TapWorld(engine::Vec2 world) {
    const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0.0f});
    TapScreen({screen.x, screen.y});
  }

  // Runs frames until no pour runs and no tube moves; fails after ten seconds of play.
  void Settle() {
    for (int i = 0; i < 600 && !board->IsAtRest(); ++i) Step();
    ASSERT_TRUE(board->IsAtRest());
    Step();
  }

  Tube* TubeAt(std::size_t i) const { return board->Tubes().at(i); }

  // The tube's layers, bottom first; what it draws is those layers and nothing
  // more (a layer taken off is gone).
  static Stack Contents(const Tube* t) {
    EXPECT_EQ(t->gameObject()->GetComponentsInChildren<LiquidLayer>(true).size(), t->Layers().size());
    Stack out;
    for (const LiquidLayer* s : t->Layers()) out.emplace_back(s->ColorId(), s->Amount());
    return out;
  }
  std::map<int, float> ColourTotals() const {
    std::map<int, float> totals;
    for (const Tube* t : board->Tubes())
      for (const LiquidLayer* s : t->Layers()) totals[s->ColorId()] += s->Amount();
    return totals;
  }
  static engine::Vec2 Pos(const Tube* t) {
    const engine::Vec3 p = t->gameObject()->position();
    return {p.x, p.y};
  }

  Board* board = nullptr;

 private:
  // Recording a win reads the next level, so the tests carry a small level
  // store of their own: levels 1 to 8, each one tube of colour 0.
  static void UseLevelFixture() {
    struct TempDir {
      std::filesystem::path path;
      ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    };
    static const TempDir root{[] {
      const auto dir =
          std::filesystem::temp_directory_path() / ("decant-board-test-levels-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir / "levels");
      for (int no = 1; no <= 8; ++no) {
        const std::string json = "{\"no\": " + std::to_string(no) + ", \"map\": [{\"values\": [0]}]}";
        std::ofstream(dir / "levels" / ("level_" + std::to_string(no)))
            << LevelCipher::EncryptToBase64String(json, std::string_view(build::kLevelKey));
      }
      return dir;
    }()};
    engine::Resources::SetAssetRoot(root.path);
  }
};

}  // namespace decant::testing

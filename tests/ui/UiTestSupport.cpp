/*
 * Builds one temporary asset folder per test process and runs each UI test on a fresh headless
 * engine that reads from it. The folder links to the real tuning, sprites, fonts, sounds and
 * animations but holds its own small set of enciphered levels and a manifest. SetUp clears the
 * static state the game keeps between scenes before it makes the driver and registers the scenes;
 * TearDown destroys the objects while the driver still runs, then drops it. The helpers in between
 * act through that driver: they load scenes, press at screen or world points and step frames until
 * a condition holds.
 */
#include "UiTestSupport.h"

#include <cmath>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "decant/build_settings.h"
#include "engine/core/Engine.h"
#include "engine/media/UI.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/board/Board.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelManifest.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/data/SoundSetting.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/LevelList.h"
#include "game/ui/Scenes.h"
#include "game/ui/ServicesSeam.h"
#include "game/solver/Solver.h"

namespace decant::test {

namespace {

// Removes the test asset folder when the test process ends.
struct TempDir {
  std::filesystem::path path;
  // Runs at static destruction, where a throw would end the process, hence the error_code
  // overload. remove_all deletes the symbolic links themselves and does not follow them, so the
  // source assets stay.
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// The folder is built on the first call and kept in a function-local static, so later tests reuse
// it. The process id in its name keeps test processes that run side by side apart.
std::filesystem::path AssetDir() {
  static const TempDir dir{[] {
    auto root = std::filesystem::temp_directory_path() / ("decant-ui-tests-" + std::to_string(::getpid()));
    // A folder of this name is left from a killed run whose process id was the same: its links
    // may point nowhere (a link to nothing does not "exist", yet blocks a new one), so start afresh.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root / "levels");
    const std::filesystem::path source = decant::build::kSourceAssetDir;
    for (const char* sub : {"tuning", "sprites", "fonts", "sounds", "animations"}) {
      if (std::filesystem::exists(source / sub)) std::filesystem::create_directory_symlink(source / sub, root / sub);
    }
    std::vector<int> numbers;
    for (int i = 1; i <= 25; ++i) numbers.push_back(i);
    // Levels 1 to 25 and the last two get a file. The gap after 25 is what the tests of a level
    // that cannot be loaded rely on.
    numbers.push_back(LevelStore::kLevelCount - 1);
    numbers.push_back(LevelStore::kLevelCount);
    WriteTestLevels(root, numbers);
    // Their par, as the level tool would list it.
    const auto solved = solver::Solve(BoardState{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}});
    std::vector<ManifestRow> rows;
    for (int n : numbers) rows.push_back({n, 2, 3, static_cast<int>(solved.moves.size()), true, 1.0});
    std::ofstream(root / "levels" / kManifestName) << ManifestText(rows);
    // This level is written apart from the numbers above, so it gets no manifest row and therefore
    // has no par.
    const std::string pingPong = "{\"no\":" + std::to_string(kPingPongLevel) +
                                 ",\"map\":[{\"values\":[0,1,0]},{\"values\":[]},{\"values\":[]}]}";
    std::ofstream(root / "levels" / ("level_" + std::to_string(kPingPongLevel)))
        << LevelCipher::EncryptToBase64String(pingPong, std::string_view(decant::build::kLevelKey));
    return root;
  }()};
  return dir.path;
}

}  // namespace

void WriteTestLevels(const std::filesystem::path& dir, const std::vector<int>& numbers) {
  for (int n : numbers) {
    // Two colours split over two tubes, one empty tube: [0,1,0,1] [1,0,1,0] [] .
    const std::string json =
        "{\"no\":" + std::to_string(n) + ",\"map\":[{\"values\":[0,1,0,1]},{\"values\":[1,0,1,0]},{\"values\":[]}]}";
    // The levels folder must exist already, because opening the stream creates no directories.
    std::ofstream out(dir / "levels" / ("level_" + std::to_string(n)));
    out << LevelCipher::EncryptToBase64String(json, std::string_view(decant::build::kLevelKey));
  }
}

// Some tests call TearDown and SetUp by hand between the cases of a loop, so this must work
// repeatedly within one process.
void UiTest::SetUp() {
  engine::Prefs::UseInMemoryForTests();
  engine::Resources::SetAssetRoot(AssetDir());
  PlayerData::IsPaused = false;
  PlayerData::levelToPlay = {};
  // Engine resets drop objects without their handlers: forget what they held.
  Board::Instance = nullptr;
  // Handlers left by the previous test would point at objects that are gone, and the next Raise
  // would call them.
  Board::LevelFinished.Clear();
  Board::LevelSolved.Clear();
  SoundSetting::SoundChanged.Clear();
  LevelListController::Instance = nullptr;
  LevelCompleteController::Instance = nullptr;
  ui_services::ResetCallCounts();
  driver = std::make_unique<engine::HeadlessDriver>();
  engine::UI::Reset();
  RegisterGameScenes();
}

void UiTest::TearDown() {
  // Remove every object the normal way first, so their OnDestroy handlers run
  // (services hand work to other threads and let go of it there).
  const std::vector<engine::GameObject*> all = engine::AllGameObjects();
  // Roots alone are handed to Destroy, as children go with their parent. The loop may still read a
  // child after its root was handed over, so it needs objects to stay readable until the step
  // below.
  for (engine::GameObject* go : all) {
    if (go->parent() == nullptr) engine::Destroy(go);
  }
  driver->Step(1);
  driver.reset();
  Board::LevelFinished.Clear();
  Board::LevelSolved.Clear();
  SoundSetting::SoundChanged.Clear();
  engine::Resources::SetAssetRoot({});
}

void UiTest::SetFinished(int f) {
  PlayerData::SetInt("Easy_Level_Complete", f);
}

int UiTest::Frames(float seconds) {
  // Rounds up at 60 frames a second: 0.5 s gives 30 frames, and 0.01 s gives 1 rather than 0.
  return static_cast<int>(std::ceil(seconds * 60.0f));
}

// The condition is tested before each frame and once after the last, so one that already holds
// costs no frame.
bool UiTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    driver->Step(1);
  }
  return done();
}

bool UiTest::StepUntilInRealTime(const std::function<bool()>& done, std::chrono::milliseconds budget) {
  const auto until = std::chrono::steady_clock::now() + budget;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    driver->Step(1);
    // The pause gives the other thread processor time and keeps this loop from racing through
    // frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

engine::RecyclingScrollList* UiTest::OpenLevelList() {
  driver->LoadScene(SceneChanger::kMenuScene);
  driver->Step(2);
  Press("PlayButton");
  auto* panel = LevelListController::Instance->ListPanel();
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
  // pointer cannot do.
  EXPECT_TRUE(StepUntil([panel] { return panel->CurrentState() == PanelState::Show; }, 120));
  return engine::FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
}

// A failed ASSERT leaves this helper but not the calling test, which carries on. The tap goes
// through the screen, so whatever lies over the control may take it.
void UiTest::PressObject(engine::GameObject* obj) {
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->activeInHierarchy()) << obj->name;
  auto* rect = obj->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr) << obj->name;
  const engine::UIRect r = rect->ScreenRect();
  driver->PressAtScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

void UiTest::OpenLevel(int no) {
  // The hand-over has to be in place before the scene loads, since the board starts from it. This
  // route skips SceneChanger and its loading panel.
  PlayerData::levelToPlay.level = LevelStore::LoadLevel(GameDifficulty::Easy, no);
  driver->LoadScene(SceneChanger::kGameScene);
  driver->Step(2);
  ASSERT_NE(Board::Instance, nullptr);
  ASSERT_EQ(Board::Instance->Phase(), BoardPhase::Playing);
}

// Both indices must be valid tube numbers, as a negative one would wrap to a huge value in the
// cast. Success means just that the board came to rest; a test that needs the move itself checks
// MoveCount.
void UiTest::Pour(int from, int to) {
  Board* board = Board::Instance;
  driver->PressAtWorld(board->TapPoint(static_cast<std::size_t>(from)));
  driver->Step(15);  // the lift
  driver->PressAtWorld(board->TapPoint(static_cast<std::size_t>(to)));
  ASSERT_TRUE(StepUntil([board] { return board->IsAtRest(); }, 600)) << from << " -> " << to;
}

void UiTest::Press(const std::string& objectName) {
  PressObject(engine::FindGameObject(objectName));
}

}  // namespace decant::test

#pragma once
// Shared set-up of the screen tests: a fresh engine with the headless driver,
// an in-memory preference store, a small asset folder with test levels, and
// helpers to press named controls and to step until something happens.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/HeadlessDriver.h"
#include "tests/board/ErrorLines.h"

namespace engine {
class RecyclingScrollList;
}

namespace decant::test {

// Every test level's par in the test assets' manifest (the shortest solution of
// the board WriteTestLevels writes).
inline constexpr int kTestLevelPar = 7;
// Writes enciphered level files into `dir`/levels for the given numbers. Level n
// is a two-colour board solved in a few pours (see the .cpp for its shape).
void WriteTestLevels(const std::filesystem::path& dir, const std::vector<int>& numbers);
// Level number of a board that never wins while one layer is poured back and forth
// between its two empty tubes: [0,1,0] [] [].
inline constexpr int kPingPongLevel = 30;

using ErrorLines = decant::testing::ErrorLines;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Progress count F (the highest finished level).
  static void SetFinished(int f);

  // Runs frames until `done` holds (checked after each frame); false on timeout.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
  // The same for work that another thread does in real time (the solver, the ad
  // stand-in): frames run until it is done, however busy the machine, for up to
  // `budget` of real time.
  bool StepUntilInRealTime(const std::function<bool()>& done, std::chrono::milliseconds budget);
  // Taps the centre of the named UI object (it must be active).
  void Press(const std::string& objectName);
  void PressObject(engine::GameObject* obj);
  // Opens the menu and its level list, waiting for the panel to finish showing.
  engine::RecyclingScrollList* OpenLevelList();
  // Loads the game scene on level `no` and runs until the board has started.
  void OpenLevel(int no);
  // Taps tube `from`, then tube `to`, and waits until the board is at rest.
  void Pour(int from, int to);
  // Frames the game runs for `seconds`.
  static int Frames(float seconds);

  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace decant::test

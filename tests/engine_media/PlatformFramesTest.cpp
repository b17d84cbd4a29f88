// The platform-owned frame loop: idle frames draw nothing, and while the app
// is in the background game time stands still, sound holds and the save step
// runs.
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/media/Audio.h"
#include "engine/media/Backend.h"
#include "engine/media/PlatformFrames.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Sets `done` after `seconds` of game time, at the game time it woke; a busy one
// does something every frame until then.
class Timer : public Component {
 public:
  float seconds = 0.5f;
  bool busy = true;
  bool done = false;
  double doneAt = 0.0;
  void Start() override { StartRoutine(Run()); }

 private:
  Routine Run() {
    if (busy) {
      while (Time::timeAsDouble() + 1e-9 < seconds) co_await NextFrame{};
    } else {
      co_await WaitSeconds{seconds};
    }
    done = true;
    doneAt = Time::timeAsDouble();
  }
};

struct PlatformFramesFixture : ::testing::Test {
  std::unique_ptr<OffscreenBackend> screen;
  void SetUp() override {
    Engine::ResetForTests();
    screen = std::make_unique<OffscreenBackend>(540, 960);
    mediatest::MakeCamera();
    mediatest::MakeSquare("box", {0, 0}, {1, 1}, Color::White());
  }
  void TearDown() override {
    Audio::SetPaused(false);
    Engine::ResetForTests();
  }
  // Runs platform frames from `now` for `seconds` at 60 Hz; returns the new clock.
  double Run(PlatformFrames& loop, double now, double seconds, int* drawn = nullptr) {
    for (double end = now + seconds; now < end - 1e-9; now += kFrame) {
      if (loop.Frame(screen->context(), now) && drawn) ++*drawn;
    }
    return now;
  }
};

TEST_F(PlatformFramesFixture, AnIdleSceneIsDrawnOnceAndThenRunsOnlyNowAndThen) {
  PlatformFrames loop;
  int drawn = 0;
  Run(loop, 100.0, 2.0, &drawn);
  EXPECT_EQ(drawn, 1);
  // Two seconds of display frames, of which the engine ran only a few.
  EXPECT_GE(loop.framesSkipped(), 100);
  EXPECT_LE(loop.framesRun(), 12);

  // Input makes the next frame run at once; it draws only if the picture changed.
  const int before = loop.framesRun();
  loop.Wake();
  EXPECT_FALSE(loop.Frame(screen->context(), 102.0));
  EXPECT_EQ(loop.framesRun(), before + 1);
}

TEST_F(PlatformFramesFixture, BusyFramesRunEveryDisplayFrame) {
  auto* timer = CreateGameObject("timer")->AddComponent<Timer>();
  timer->seconds = 1.0f;
  PlatformFrames loop;
  Run(loop, 0.0, 0.5);
  EXPECT_EQ(loop.framesSkipped(), 0);
  EXPECT_NEAR(Time::timeAsDouble(), 0.5, 2 * kFrame);
}

// A routine that only waits on time lets the loop sleep, and still wakes on the
// first display frame at or after its time.
TEST_F(PlatformFramesFixture, AWaitOnTimeSleepsAndWakesOnTime) {
  auto* timer = CreateGameObject("timer")->AddComponent<Timer>();
  timer->seconds = 0.4f;
  timer->busy = false;
  PlatformFrames loop;
  Run(loop, 0.0, 0.45);
  EXPECT_TRUE(timer->done);
  EXPECT_NEAR(timer->doneAt, kFrame + 0.4, 1e-4);  // it began in the first frame
  EXPECT_GE(loop.framesSkipped(), 20);
}

TEST_F(PlatformFramesFixture, TheBackgroundStopsGameTimeHoldsSoundAndSavesOnce) {
  auto* timer = CreateGameObject("timer")->AddComponent<Timer>();
  timer->seconds = 0.5f;
  int saves = 0;
  PlatformFrames loop([&saves] { ++saves; });
  double now = Run(loop, 0.0, 0.25);
  const double gameTime = Time::timeAsDouble();

  loop.Hide();
  loop.Hide();
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(Audio::isPaused());
  // A platform that still calls (or a timer that fires late) runs nothing.
  now = Run(loop, now + 30.0, 1.0);
  EXPECT_EQ(Time::timeAsDouble(), gameTime);
  EXPECT_FALSE(timer->done);

  // Back again: half a minute away counts as one frame, and the wait goes on
  // from where it was.
  loop.Show();
  EXPECT_FALSE(Audio::isPaused());
  int drawn = 0;
  EXPECT_TRUE(loop.Frame(screen->context(), now));
  ++drawn;
  EXPECT_NEAR(Time::timeAsDouble(), gameTime + kFrame, 1e-4);
  now = Run(loop, now + kFrame, 0.2, &drawn);
  EXPECT_FALSE(timer->done);
  Run(loop, now, 0.1);
  EXPECT_TRUE(timer->done);
  EXPECT_EQ(saves, 1);
}

}  // namespace

// Routines, tweens, per-frame waits and delayed calls, at a fixed 60 fps step.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/engine_core/Fixture.h"

using namespace engine;
using enginetest::Host;

namespace {

class Routines : public enginetest::EngineTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    host = CreateGameObject("host")->AddComponent<Host>();
  }
};

struct TweenCase {
  float rate;
  int steps;  // (to - from)/rate seconds rounded up to whole 60 fps frames
  float from = 0.0f;
  float to = 1.0f;
};

void PrintTo(const TweenCase& c, std::ostream* os) {
  *os << c.from << " to " << c.to << " at rate " << c.rate << ", " << c.steps << " frames";
}

class TweenTiming : public Routines, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(TweenTiming, StepsAtOnceAndEndsExactlyOnTheRoundedUpFrame) {
  const TweenCase tc = GetParam();
  std::vector<float> values;
  std::vector<std::int64_t> frames;
  int completedAtStep = -1;
  host->StartRoutine(Tween(
      tc.from, tc.to, tc.rate,
      [&](float v) {
        values.push_back(v);
        frames.push_back(Time::frameCount());
      },
      [&] { completedAtStep = static_cast<int>(values.size()); }));
  ASSERT_EQ(values.size(), 1u) << "first step is taken inside StartRoutine";
  EXPECT_EQ(frames[0], 0);
  Frames(tc.steps + 5);
  ASSERT_EQ(static_cast<int>(values.size()), tc.steps);
  EXPECT_EQ(values.back(), tc.to);  // exact, not approximately
  EXPECT_EQ(completedAtStep, tc.steps) << "completion runs in the same step as the end value";
  for (std::size_t i = 1; i < values.size(); ++i) {
    EXPECT_GT(values[i], values[i - 1]);
    EXPECT_LE(values[i] - values[i - 1], tc.rate * enginetest::kStep * 1.0001f) << "no step beyond rate*dt";
    EXPECT_EQ(frames[i], frames[i - 1] + 1) << "one step per frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, TweenTiming,
                         ::testing::Values(TweenCase{5.0f, 12}, TweenCase{3.0f, 20}, TweenCase{1.0f, 60},
                                           TweenCase{2.5f, 24}, TweenCase{7.0f, 9}, TweenCase{60.0f, 1},
                                           // across zero: the rounding allowance comes from the distance
                                           TweenCase{2.5f, 24, -0.5f, 0.5f}, TweenCase{9.0f, 20, -1.5f, 1.5f}),
                         [](const ::testing::TestParamInfo<TweenCase>& info) {
                           // "rate2_5_24frames": test names allow only letters, digits and '_'.
                           std::string rate = std::to_string(info.param.rate);
                           rate.erase(rate.find_last_not_of('0') + 1);
                           if (rate.back() == '.') rate.pop_back();
                           std::replace(rate.begin(), rate.end(), '.', '_');
                           return "rate" + rate + "_" + std::to_string(info.param.steps) + "frames" +
                                  (info.param.from < 0.0f ? "_acrossZero" : "");
                         });

TEST_F(Routines, TweenEdgeCases) {
  {  // start == end: only the completion action
    int steps = 0, done = 0;
    host->StartRoutine(Tween(
        0.5f, 0.5f, 5.0f, [&](float) { ++steps; }, [&] { ++done; }));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(done, 1);
  }
  {  // unbounded rate (zero-distance move): ends in its first step with the end value
    std::vector<float> v;
    int done = 0;
    host->StartRoutine(Tween(
        2.0f, -3.0f, std::numeric_limits<float>::infinity(), [&](float x) { v.push_back(x); }, [&] { ++done; }));
    EXPECT_EQ(v, std::vector<float>{-3.0f});
    EXPECT_EQ(done, 1);
  }
  {  // downwards, no overshoot
    std::vector<float> v;
    host->StartRoutine(Tween(1.0f, 0.0f, 30.0f, [&](float x) { v.push_back(x); }));
    Frames(3);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_EQ(v[1], 0.0f);
  }
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child begins @" + std::to_string(Time::frameCount()));
  co_await NextFrame{};
  co_await NextFrame{};
  log.push_back("child ends @" + std::to_string(Time::frameCount()));
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent begins @" + std::to_string(Time::frameCount()));
  co_await Child(log);
  log.push_back("parent continues @" + std::to_string(Time::frameCount()));
  co_await Child(log);  // a second nested one in a row
  log.push_back("parent ends @" + std::to_string(Time::frameCount()));
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndParentContinuesInTheSameFrame) {
  std::vector<std::string> log;
  const RoutineHandle h = host->StartRoutine(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent begins @0", "child begins @0"}));
  Frames(4);
  EXPECT_EQ(log,
            (std::vector<std::string>{"parent begins @0", "child begins @0", "child ends @2", "parent continues @2",
                                      "child begins @2", "child ends @4", "parent ends @4"}));
  EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(Routines, WaitSecondsAndWaitUntil) {
  std::int64_t resumedAt = -1;
  host->StartRoutine([](std::int64_t& out) -> Routine {
    co_await WaitSeconds{0.5f};
    out = Time::frameCount();
  }(resumedAt));
  Frames(29);
  EXPECT_EQ(resumedAt, -1);
  Frames(1);
  EXPECT_EQ(resumedAt, 30);

  bool flag = false;
  int passed = 0;
  host->StartRoutine([](bool& f, int& p) -> Routine {
    co_await WaitUntil{[&f] { return f; }};
    ++p;
    co_await WaitUntil{[] { return true; }};  // already true: no frame lost
    ++p;
  }(flag, passed));
  Frames(3);
  EXPECT_EQ(passed, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(passed, 2);

  // A condition that has held lets go of what it holds, though its routine goes on.
  auto held = std::make_shared<bool>(false);
  const std::weak_ptr<bool> watch = held;
  bool* raw = held.get();
  std::function<bool()> condition = [held = std::move(held)] { return *held; };
  host->StartRoutine([](std::function<bool()>& c) -> Routine {
    WaitUntil wait{std::move(c)};
    co_await wait;
    for (;;) co_await NextFrame{};
  }(condition));
  Frames(1);
  ASSERT_FALSE(watch.expired());
  *raw = true;
  Frames(2);
  EXPECT_TRUE(watch.expired()) << "the met condition is still kept";
}

// The app loop sleeps for SecondsUntilWork(): routines waiting on time and
// delayed calls still run on time, and anything asked every frame keeps it awake.
TEST_F(Routines, AnEngineAsleepUntilItsNextTimedWorkWakesOnTime) {
  Frames(1);
  EXPECT_EQ(Engine::SecondsUntilWork(), std::numeric_limits<double>::infinity());
  const double start = Time::timeAsDouble();
  std::vector<double> woke;
  host->StartRoutine([](std::vector<double>& w) -> Routine {
    co_await WaitSeconds{0.3f};
    w.push_back(Time::timeAsDouble());
    co_await WaitSeconds{0.2f};
    w.push_back(Time::timeAsDouble());
  }(woke));
  host->Invoke([&woke] { woke.push_back(Time::timeAsDouble()); }, 0.4f);
  EXPECT_NEAR(Engine::SecondsUntilWork(), 0.3, 1e-6);
  Time::SetFixedStep(0.0f);
  for (int i = 0; i < 3; ++i) Engine::Tick(static_cast<float>(Engine::SecondsUntilWork()));
  ASSERT_EQ(woke.size(), 3u);
  EXPECT_NEAR(woke[0] - start, 0.3, 1e-6);
  EXPECT_NEAR(woke[1] - start, 0.4, 1e-6);
  EXPECT_NEAR(woke[2] - start, 0.5, 1e-6);
  EXPECT_EQ(Engine::SecondsUntilWork(), std::numeric_limits<double>::infinity());

  bool flag = false;
  host->StartRoutine([](bool& f) -> Routine { co_await WaitUntil{[&f] { return f; }}; }(flag));
  EXPECT_EQ(Engine::SecondsUntilWork(), 0.0) << "a condition is asked every frame";
  flag = true;
  Frames(1);
  WaitForCondition(
      *host->gameObject(), [] { return false; }, [] {});
  EXPECT_EQ(Engine::SecondsUntilWork(), 0.0);
}

TEST_F(Routines, StoppingDeactivatingAndDestroyingEndRoutines) {
  int ticks = 0;
  auto counter = [](int& t) -> Routine {
    for (;;) {
      ++t;
      co_await NextFrame{};
    }
  };
  RoutineHandle h = host->StartRoutine(counter(ticks));
  Frames(2);
  EXPECT_EQ(ticks, 3);
  host->StopRoutine(h);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(host->IsRoutineRunning(h));

  // Deactivation stops them for good (reactivating does not resume).
  ticks = 0;
  h = host->StartRoutine(counter(ticks));
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(host->IsRoutineRunning(h));

  // So does destruction, and WithCompletion's action never runs for a stopped routine.
  ticks = 0;
  bool done = false;
  host->StartRoutine(WithCompletion(counter(ticks), [&] { done = true; }));
  Destroy(host->gameObject());
  Frames(3);
  EXPECT_EQ(ticks, 2) << "removal, and so the stop, comes at the end of the frame";
  EXPECT_FALSE(done);
  EXPECT_FALSE(Engine::HasPendingWork());
}

TEST_F(Routines, RoutineStoppingItselfEndsAtItsNextWait) {
  int after = 0;
  RoutineHandle self;
  self = host->StartRoutine([](Host* h, RoutineHandle& me, int& a) -> Routine {
    co_await NextFrame{};
    h->StopRoutine(me);
    ++a;  // still runs: the step goes on to its wait
    co_await NextFrame{};
    ++a;
  }(host, self, after));
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(host->IsRoutineRunning(self));
}

TEST_F(Routines, RoutineSwitchingItsOwnObjectOffOrDestroyingItEndsCleanly) {
  // The hide pattern: a nested tween's completion switches the object off; what follows the
  // tween in the same step still runs, the next nested routine never starts.
  std::vector<std::string> log;
  host->StartRoutine([](Host* h, std::vector<std::string>& l) -> Routine {
    co_await NextFrame{};
    co_await Tween(0, 1, 30, {}, [h] { h->gameObject()->SetActive(false); });
    l.push_back("after hide");
    co_await Tween(0, 1, 30, [&l](float) { l.push_back("must not run"); });
    l.push_back("must not run either");
  }(host, log));
  Frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"after hide"}));

  host->gameObject()->SetActive(true);
  host->StartRoutine([](Host* h, std::vector<std::string>& l) -> Routine {
    Destroy(h->gameObject());
    co_await NextFrame{};
    l.push_back("destroyed but resumed once more");  // removal waits for the frame end
    co_await NextFrame{};
    l.push_back("must not run");
  }(host, log));
  Frames(3);
  EXPECT_EQ(log.back(), "destroyed but resumed once more");
  EXPECT_TRUE(hooked.empty());
}

TEST_F(Routines, WithCompletionRunsAfterTheRoutineEnds) {
  std::vector<std::string> log;
  host->StartRoutine(WithCompletion(Tween(0.0f, 1.0f, 30.0f, [&](float v) { log.push_back(std::to_string(v)); }),
                                    [&] { log.push_back("done"); }));
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"0.500000", "1.000000", "done"}));
}

TEST_F(Routines, ThrowingRoutineIsReportedAndStoppedOthersGoOn) {
  int other = 0;
  host->StartRoutine([](int& o) -> Routine {
    for (;;) {
      ++o;
      co_await NextFrame{};
    }
  }(other));
  const RoutineHandle bad = host->StartRoutine([]() -> Routine {
    co_await NextFrame{};
    co_await Tween(0, 1, 60, [](float) { throw std::runtime_error("boom"); });  // from a nested one
  }());
  Frames(3);
  EXPECT_FALSE(host->IsRoutineRunning(bad));
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], "routine: boom");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(other, 4);
}

TEST_F(Routines, PerFrameWaitProperties) {
  GameObject* panel = host->gameObject();
  int tests = 0, actions = 0;
  bool cond = false;
  auto c = [&] {
    ++tests;
    return cond;
  };
  auto a = [&] { ++actions; };

  // Holds at once: the action runs inside the call and nothing is left behind.
  cond = true;
  EXPECT_FALSE(WaitForCondition(*panel, c, a));
  EXPECT_EQ(actions, 1);

  // Tested at once, then once per frame; the action runs once and the wait removes itself.
  cond = false;
  tests = 0;
  const WaitHandle w = WaitForCondition(*panel, c, a);
  EXPECT_EQ(tests, 1);
  Frames(3);
  EXPECT_EQ(tests, 4);
  cond = true;
  Frames(3);
  EXPECT_EQ(tests, 5);
  EXPECT_EQ(actions, 2);
  EXPECT_FALSE(IsWaitPending(w));

  // Going inactive first ends the wait without its action, even if the condition holds later.
  cond = false;
  const WaitHandle w2 = WaitForCondition(*panel, c, a);
  GameObject* child = CreateGameObject("child", panel);
  const WaitHandle w3 = WaitForCondition(*child, c, a);
  panel->SetActive(false);  // the child goes inactive through its parent
  EXPECT_FALSE(IsWaitPending(w2));
  EXPECT_FALSE(IsWaitPending(w3));
  cond = true;
  panel->SetActive(true);
  Frames(2);
  EXPECT_EQ(actions, 2);

  // Asked of an inactive object, or of one being destroyed, a wait is not kept: nothing runs
  // when the object comes back.
  cond = false;
  panel->SetActive(false);
  EXPECT_FALSE(WaitForCondition(*panel, c, a));
  panel->SetActive(true);
  cond = true;
  Frames(2);
  EXPECT_EQ(actions, 2);
  cond = false;
  Destroy(panel);
  EXPECT_FALSE(WaitForCondition(*panel, c, a));
}

TEST_F(Routines, DelayedCallsRunOnTimeAndAreDroppedWithTheirObject) {
  std::vector<std::string> log;
  host->Invoke([&] { log.push_back("late @" + std::to_string(Time::frameCount())); }, 0.5f);
  host->Invoke([&] { log.push_back("early @" + std::to_string(Time::frameCount())); }, 0.1f);
  Host* doomed = CreateGameObject("doomed")->AddComponent<Host>();
  doomed->Invoke([&] { log.push_back("doomed"); }, 0.2f);
  Host* sleeper = CreateGameObject("sleeper")->AddComponent<Host>();
  sleeper->Invoke([&] { log.push_back("inactive still runs"); }, 0.2f);
  sleeper->gameObject()->SetActive(false);
  Frames(1);
  Destroy(doomed->gameObject());
  Frames(40);
  EXPECT_EQ(log, (std::vector<std::string>{"early @6", "inactive still runs", "late @30"}));
  EXPECT_FALSE(Engine::HasPendingWork());
}

}  // namespace

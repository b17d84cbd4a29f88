// Cost of one engine frame for a busy board: 14 tubes with their liquid segments, every tube
// polling per frame, several pours (tweens driving positions and rotations) in flight.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

namespace {

using namespace engine;

// One instance sits on the board object. The button test comes first, so the screen-to-world
// conversion and the overlap query run only in frames where a press begins.
struct TapPoll : Component {
  Camera* cam = nullptr;
  void Update() override {
    if (Input::GetMouseButtonDown(0) && cam) {
      const Vec3 w = cam->ScreenToWorldPoint(Vec3(Input::mousePosition(), 0));
      benchmark::DoNotOptimize(Physics2D::OverlapPoint(w.xy()));
    }
  }
};

struct Segment : Component {
  float amount = 1.0f;
  // DoNotOptimize keeps the read of amount from being dropped, so the update has a body to run.
  void Update() override { benchmark::DoNotOptimize(amount); }
};

struct TubeMover : Component {
  // Never finishes by itself: each round shifts, tilts, waits and tilts back. The start position
  // is read anew each round, so shifts build on where the last round left the tube.
  Routine Pour() {
    for (;;) {
      const Vec3 start = gameObject()->position();
      co_await Tween(0, 1, 5, [this, start](float n) { gameObject()->SetPosition(start + Vec3{0.01f * n, 0, 0}); });
      co_await Tween(0, 82, 205, [this](float a) { gameObject()->SetRotation(Quat::FromAngleZ(a)); });
      co_await WaitSeconds{0.05f};
      co_await Tween(82, 0, 205, [this](float a) { gameObject()->SetRotation(Quat::FromAngleZ(a)); });
    }
  }
};

void BuildBoard(int pours) {
  GameObject* camObj = CreateGameObject("camera");
  camObj->tag = Camera::kMainTag;
  camObj->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  GameObject* board = CreateGameObject("board");
  board->AddComponent<TapPoll>()->cam = cam;
  GameObject* holders = CreateGameObject("holders", board);
  for (int i = 0; i < 14; ++i) {
    GameObject* tube = CreateGameObject("tube", holders);
    // Two rows of seven: tube 9 is column 2 of the lower row, at x = -3.0 + 0.5 * 2 = -2.0, y =
    // -1.5.
    tube->SetPosition({-3.0f + 0.5f * static_cast<float>(i % 7), i < 7 ? 1.5f : -1.5f, 0});
    tube->AddComponent<BoxCollider2D>()->size = {0.4f, 2.0f};
    auto* mover = tube->AddComponent<TubeMover>();
    GameObject* mask = CreateGameObject("mask", tube);
    for (int s = 0; s < 4; ++s) CreateGameObject("segment", mask)->AddComponent<Segment>();
    // Only the first `pours` tubes move; 0 leaves all still, 14 moves every one.
    if (i < pours) mover->StartRoutine(mover->Pour());
  }
}

void BM_BusyFrame(benchmark::State& state) {
  Engine::ResetForTests();
  Time::SetFixedStep(1.0f / 60.0f);
  BuildBoard(static_cast<int>(state.range(0)));
  // One tick before the loop keeps first-frame work out of the timing.
  Engine::Tick();
  int frame = 0;
  for (auto _ : state) {
    // Every 30th frame, half a second of simulated time, a press is fed before the tick and
    // released after it, so that tick runs with the button down.
    if (++frame % 30 == 0) Input::FeedPrimary({270, 480}, true);
    Engine::Tick();
    if (frame % 30 == 0) Input::FeedButton(0, false);
  }
  Engine::ResetForTests();
}
BENCHMARK(BM_BusyFrame)->Arg(0)->Arg(4)->Arg(14);

void BM_CreateDestroyTube(benchmark::State& state) {
  Engine::ResetForTests();
  for (auto _ : state) {
    GameObject* tube = CreateGameObject("tube");
    for (int s = 0; s < 4; ++s) CreateGameObject("segment", tube)->AddComponent<Segment>();
    Destroy(tube);
    // The tick is timed too, so the figure covers a frame as well as creation and destruction.
    Engine::Tick(1.0f / 60.0f);
  }
  Engine::ResetForTests();
}
BENCHMARK(BM_CreateDestroyTube);

}  // namespace

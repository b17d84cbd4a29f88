// A board-sized scene: 14 tubes of outline + 4 liquid runs + floor cap, a
// background, a glow, and a top bar of buttons and labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/Rendering.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/board/TubeArt.h"

using namespace engine;

namespace {

// Points at the liquid runs of the scene built last, four per tube in tube order, so run k of tube
// i is at i * 4 + k.
std::vector<SpriteRenderer*> g_liquids;

void BuildScene() {
  // Each benchmark builds the scene anew, so pointers left from the previous one must go first.
  g_liquids.clear();
  decant::AddTubeArt();
  auto* camObj = CreateGameObject("Main Camera");
  camObj->tag = Camera::kMainTag;
  camObj->SetPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 6;
  auto* bg = CreateGameObject("bg")->AddComponent<SpriteRenderer>(Sprites::Get("square"));
  bg->size = {8, 14};
  bg->color = Color::FromHex("#1B2A3A");
  bg->sortingOrder = -10;
  CreateGameObject("glow")->AddComponent<SpriteRenderer>(Sprites::Get("glow"))->size = {6, 6};
  for (int i = 0; i < 14; ++i) {
    auto* tube = CreateGameObject("tube" + std::to_string(i));
    // Two rows of seven: tube 6 ends the upper row at x = 2.4, and tube 7 starts the lower one at
    // x = -2.4.
    tube->SetPosition({-2.4f + static_cast<float>(i % 7) * 0.8f, i < 7 ? 2.0f : -2.5f, 0});
    tube->SetLocalScale({0.6f, 0.6f, 1});
    tube->AddComponent<SpriteRenderer>(Sprites::Get("tube"))->sortingOrder = 5;
    auto* floor = CreateGameObject("floor", tube)->AddComponent<SpriteRenderer>(Sprites::Get("liquid_floor"));
    floor->pivot = {0.5f, 0};
    floor->gameObject()->SetLocalPosition({0, -1.9f, 0});
    for (int k = 0; k < 4; ++k) {
      auto* run = CreateGameObject("run", tube)->AddComponent<SpriteRenderer>(Sprites::Get("square"));
      run->size = {0.95f, 0.85f};
      // The pivot is on the bottom edge, so a change of height moves only the top of the liquid.
      run->pivot = {0.5f, 0};
      run->color = Color{0.2f * static_cast<float>(k), 0.5f, 0.9f, 1};
      // Runs stack without gaps: the bottoms are at -1.5, -0.65, 0.2 and 1.05, in the tube's local
      // units before its 0.6 scale.
      run->gameObject()->SetLocalPosition({0, -1.5f + 0.85f * static_cast<float>(k), 0});
      g_liquids.push_back(run);
    }
  }
  auto* canvas = CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < 4; ++i) {
    auto* b = CreateGameObject("button", canvas);
    auto* rt = b->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    // Buttons are 110 wide and 130 apart, which leaves gaps of 20.
    rt->anchoredPosition = {70.0f + 130.0f * static_cast<float>(i), -60};
    rt->sizeDelta = {110, 80};
    b->AddComponent<UIImage>()->cornerRadius = 20;
    b->AddComponent<UIButton>();
    auto* label = CreateGameObject("label", b);
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<UIText>()->text = "Undo " + std::to_string(i);
  }
}

// Times building the draw list alone, without rasterising. The same FrameDraw is refilled on each
// pass, and the digest, whose cost is included, keeps the work from being optimised away.
void BM_BuildFrameDrawList(benchmark::State& state) {
  HeadlessDriver d;
  d.BuildScene(BuildScene);
  d.Step();
  FrameDraw frame;
  for (auto _ : state) {
    BuildFrame(frame, 540, 960);
    benchmark::DoNotOptimize(frame.Digest());
  }
}
BENCHMARK(BM_BuildFrameDrawList)->Unit(benchmark::kMicrosecond);

// Every frame a liquid moves: the whole frame is rasterised again.
void BM_StepDrawingFrame(benchmark::State& state) {
  HeadlessDriver d;
  d.BuildScene(BuildScene);
  d.Step();
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    // Index 3 is the top run of the first tube. Its height follows a sawtooth from 0.5 to just
    // under 0.8: at t = 1.25 it is 0.5 + 0.3 * 0.25 = 0.575.
    g_liquids[3]->size.y = 0.5f + 0.3f * (t - static_cast<float>(static_cast<int>(t)));
    d.Step();
  }
  state.counters["draws"] = d.drawCount();
}
BENCHMARK(BM_StepDrawingFrame)->Unit(benchmark::kMillisecond);

// Nothing changes: the frame is checked but not drawn.
void BM_StepIdleFrame(benchmark::State& state) {
  HeadlessDriver d;
  d.BuildScene(BuildScene);
  d.Step();
  for (auto _ : state) d.Step();
  // The total includes the untimed first step. A count that grew with the iterations would mean
  // that idle frames are being drawn.
  state.counters["draws"] = d.drawCount();
}
BENCHMARK(BM_StepIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Level loading and the level cipher. Run:
//   build/bench/data/decant_data_bench --benchmark_min_time=0.5
// ParseLevelJson against BareJsonParse is the cost of building the record
// compared with only parsing the same text into a JSON document;
// BM_LoadLevelOverBareParse states the whole load (file, Base64, decipher,
// UTF-8, record) as a ratio to that bare parse. For figures that hold on a busy
// machine, count instructions with decant_level_load_count under callgrind.

#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "decant/build_settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/data/Level.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelStore.h"

namespace {

// A large shipped-size level: 14 tubes, 12 of them full with mixed colours.
std::string LevelJson() {
  std::mt19937 rng(7);
  std::string json = "{\"no\":1,\"map\":[";
  for (int tube = 0; tube < 14; ++tube) {
    json += tube ? ",{\"values\":[" : "{\"values\":[";
    for (int layer = 0; tube < 12 && layer < 4; ++layer) {
      json += (layer ? "," : "") + std::to_string(rng() % 12);
    }
    json += "]}";
  }
  return json + "]}";
}

const std::string& Json() {
  static const std::string json = LevelJson();
  return json;
}

const std::string& Asset() {
  static const std::string asset = decant::LevelCipher::EncryptToBase64String(Json(), decant::build::kLevelKey);
  return asset;
}

// An asset root with levels/level_1, made once per process.
class AssetRoot {
 public:
  AssetRoot() {
    dir_ = std::filesystem::temp_directory_path() / ("decant-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_ / "levels");
    std::ofstream(dir_ / "levels" / "level_1", std::ios::binary) << Asset();
    engine::Resources::SetAssetRoot(dir_);
  }
  ~AssetRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

void BM_LoadLevel(benchmark::State& state) {
  static AssetRoot root;
  for (auto _ : state) benchmark::DoNotOptimize(decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, 1));
  state.SetLabel(std::to_string(Asset().size()) + " B asset, " + std::to_string(Json().size()) + " B JSON");
}
BENCHMARK(BM_LoadLevel);

// LoadLevel against a bare DOM parse of the very same JSON text, interleaved in
// batches so that both see the same machine load. The counters give CPU time per
// call of each and their ratio (the release goal is a ratio of 1.5 or less).
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LoadLevelOverBareParse(benchmark::State& state) {
  static AssetRoot root;
  constexpr int kBatch = 64;
  double levelSeconds = 0, bareSeconds = 0;
  std::int64_t calls = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    for (int i = 0; i < kBatch; ++i)
      benchmark::DoNotOptimize(decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, 1));
    const double t1 = ThreadCpuSeconds();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(nlohmann::json::parse(Json()));
    const double t2 = ThreadCpuSeconds();
    levelSeconds += t1 - t0;
    bareSeconds += t2 - t1;
    calls += kBatch;
  }
  state.counters["LoadLevel_us"] = levelSeconds / static_cast<double>(calls) * 1e6;
  state.counters["bare_parse_us"] = bareSeconds / static_cast<double>(calls) * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? levelSeconds / bareSeconds : 0;
}
BENCHMARK(BM_LoadLevelOverBareParse);

void BM_DecipherLevel(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(decant::LevelCipher::DecryptBase64StringToString(Asset(), decant::build::kLevelKey));
}
BENCHMARK(BM_DecipherLevel);

void BM_ParseLevelJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decant::ParseLevelJson(Json()));
}
BENCHMARK(BM_ParseLevelJson);

void BM_BareJsonParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Json()));
}
BENCHMARK(BM_BareJsonParse);

void BM_Encrypt(benchmark::State& state) {
  const decant::Bytes plain(static_cast<std::size_t>(state.range(0)), 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(decant::LevelCipher::Encrypt(plain, "bench-key"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Encrypt)->Arg(64)->Arg(512)->Arg(4096);

void BM_Decrypt(benchmark::State& state) {
  const decant::Bytes cipher =
      decant::LevelCipher::Encrypt(decant::Bytes(static_cast<std::size_t>(state.range(0)), 0x5A), "bench-key");
  for (auto _ : state) benchmark::DoNotOptimize(decant::LevelCipher::Decrypt(cipher, "bench-key"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Decrypt)->Arg(64)->Arg(512)->Arg(4096);

// One durable preference write (its own transaction, synced) to a store file.
void BM_PrefsSetIntDurable(benchmark::State& state) {
  const auto file =
      std::filesystem::temp_directory_path() / ("decant-bench-prefs-" + std::to_string(std::random_device{}()));
  {
    auto store = engine::PrefsStore::OpenFile(file);
    int i = 0;
    for (auto _ : state) store->SetInt("playtimes", ++i);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

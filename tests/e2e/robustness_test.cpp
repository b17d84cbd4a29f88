// The released game under abuse: killed mid-play, damaged level, preference and
// tuning files. Each test runs the real decant executable as a child process
// with its own data folder (and its own copy of the assets where it damages
// them).

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <iostream>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "decant/build_settings.h"
#include "engine/prefs/Prefs.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelStore.h"
#include "tests/e2e/Child.h"

namespace decant::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("decant-e2e-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Progress as a fresh reader of the store on disk sees it.
int StoredProgress(const fs::path& dataDir) {
  const fs::path file = dataDir / engine::Prefs::kFileName;
  if (!fs::exists(file)) return 0;
  return engine::PrefsStore::OpenFile(file)->GetInt(LevelStore::ProgressKey(GameDifficulty::Easy), 0);
}

// The highest N of the "level N: won" lines printed.
int LastWonLevel(const std::string& out) {
  static const std::regex won(R"(level (\d+): won in)");
  int last = 0;
  for (std::sregex_iterator it(out.begin(), out.end(), won), end; it != end; ++it) {
    last = std::max(last, std::stoi((*it)[1]));
  }
  return last;
}

std::vector<std::string> Game(std::vector<std::string> args) {
  args.insert(args.begin(), {DECANT_EXE, "--headless"});
  return args;
}

std::vector<fs::path> CorruptCopies(const fs::path& dataDir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dataDir)) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
  }
  return out;
}

// ---- killed at any moment -----------------------------------------------------------

// How many "level N: won" lines were printed.
int WonLines(const std::string& out) {
  static const std::regex won(R"(level \d+: won in)");
  return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), won), std::sregex_iterator()));
}

// The game is killed outright at moments taken from its own progress, so the
// kills land in play however fast the machine is: just after this run's first
// or second win (plus up to one level's time), or somewhere in the time it took
// to start and win its first level. Each run starts again from what the store
// says; every level it had announced as won must be in the store, and the store
// must never come back damaged.
TEST(KilledGame, KeepsEveryFinishedLevel) {
  using Clock = std::chrono::steady_clock;
  constexpr int kLast = 60;  // room for a kill that lands a few levels late
  constexpr int kKilledRounds = 12;
  TempFolder data("kill");
  std::mt19937 random(20261222);
  Clock::duration toFirstWin{}, perLevel{};  // measured in the first run
  int announced = 0, inPlay = 0, afterAWin = 0, resumed = 0;
  for (int round = 0; round <= kKilledRounds; ++round) {
    const int from = StoredProgress(data.path()) + 1;
    ASSERT_LE(from, kLast) << "every level was won before round " << round;
    if (from > 1) ++resumed;
    const auto started = Clock::now();
    Child child(Game({"--autoplay", std::to_string(from) + "-" + std::to_string(kLast), "--data-dir", data.str()}));
    if (round == kKilledRounds) {  // the last run goes to the end
      const ChildResult r = child.Finish();
      EXPECT_TRUE(r.exited && r.code == 0) << r.out << r.err;
    } else if (round % 2 == 1) {  // start-up or the first level
      // No further than the first win: on a loaded machine the first run's start-up
      // can take longer than several levels of a later run.
      const auto at = std::uniform_int_distribution<Clock::rep>(0, toFirstWin.count())(random);
      child.Read(std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(at)),
                 [](const std::string& out) { return WonLines(out) > 0; });
      child.Kill();
    } else {  // in play, after one or two wins of this run
      const int wins = round == 0 ? 2 : 1 + static_cast<int>(random() % 2);
      Clock::time_point firstWin{};
      child.Read(60s, [&](const std::string& out) {
        if (firstWin == Clock::time_point{} && WonLines(out) > 0) firstWin = Clock::now();
        return WonLines(out) >= wins;
      });
      ASSERT_GE(WonLines(child.result().out), wins) << "round " << round << " won too little:\n" << child.result().err;
      if (round == 0) {
        toFirstWin = firstWin - started;
        perLevel = Clock::now() - firstWin;
      }
      // Up to one level more, but no further than the next win.
      const auto extra = std::uniform_int_distribution<Clock::rep>(0, perLevel.count())(random);
      child.Read(std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(extra)),
                 [&](const std::string& out) { return WonLines(out) > wins; });
      child.Kill();
    }
    const ChildResult& r = child.result();
    const int printed = LastWonLevel(r.out);
    if (round < kKilledRounds) {
      ASSERT_FALSE(r.exited) << "round " << round << " ended before its kill:\n" << r.out << r.err;
      if (printed < kLast) ++inPlay;
      if (WonLines(r.out) > 0) ++afterAWin;
    }
    announced = std::max(announced, printed);
    const int stored = StoredProgress(data.path());
    EXPECT_GE(stored, printed) << "round " << round << " announced level " << printed << " as won";
    EXPECT_GE(stored, from - 1) << "round " << round << " lost progress it started with";
    EXPECT_TRUE(CorruptCopies(data.path()).empty()) << "the store was damaged by a kill in round " << round;
  }
  std::cout << "killed " << kKilledRounds << " runs: " << inPlay << " with levels left to play, " << afterAWin
            << " of them after a win of their own; " << resumed
            << " runs resumed from stored progress (first win after "
            << std::chrono::duration<double, std::milli>(toFirstWin).count() << " ms, then "
            << std::chrono::duration<double, std::milli>(perLevel).count() << " ms a level)" << std::endl;
  EXPECT_EQ(inPlay, kKilledRounds) << "a kill landed after the last level";
  EXPECT_GE(afterAWin, kKilledRounds / 2);
  EXPECT_GE(resumed, kKilledRounds / 2);
  EXPECT_GT(announced, 0);
  EXPECT_EQ(StoredProgress(data.path()), kLast);
}

// ---- damaged level files ------------------------------------------------------------

// One copy of the shipped assets for the tests that damage them.
class DamagedAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    assets_ = new TempFolder("assets");
    fs::copy(DECANT_ASSETS, assets_->path(), fs::copy_options::recursive);
  }
  static void TearDownTestSuite() {
    delete assets_;
    assets_ = nullptr;
  }
  // Damages one asset for the length of a test.
  class Damage {
   public:
    Damage(const std::string& name, const std::function<std::string(std::string)>& how)
        : file_(assets_->path() / name), original_(Bytes(file_)) {
      Write(file_, how(original_));
    }
    ~Damage() { Write(file_, original_); }

   private:
    fs::path file_;
    std::string original_;
  };

  static std::string Assets() { return assets_->str(); }
  static inline TempFolder* assets_ = nullptr;
};

struct DamageCase {
  const char* what;
  std::string (*how)(std::string);
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.what;
}

const DamageCase kDamages[] = {
    {"flipped byte",
     [](std::string b) {
       b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x01);
       return b;
     }},
    {"truncated", [](std::string b) { return b.substr(0, b.size() / 2); }},
    {"emptied", [](std::string) { return std::string(); }},
};

class DamagedLevel : public DamagedAssets, public ::testing::WithParamInterface<DamageCase> {};

// Level 3 cannot be read: the game says which level file is bad, keeps the two
// finished levels and ends normally when asked to quit.
TEST_P(DamagedLevel, IsNamedAndCostsNoProgress) {
  Damage damage("levels/level_3", GetParam().how);
  TempFolder data("level");
  const ChildResult r =
      RunChild(Game({"--autoplay", "1-4", "--autoplay-limit", "40", "--assets", Assets(), "--data-dir", data.str()}));
  ASSERT_TRUE(r.exited) << "killed by signal " << r.code << "\n" << r.err;
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Level file levels/level_3 could not be loaded: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Exception in routine"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("level 2: won"), std::string::npos) << r.out;
  // The win of level 2 was handled in full: Next was pressed on its popup.
  EXPECT_NE(r.out.find("level 3: not won"), std::string::npos) << r.out;
  EXPECT_EQ(StoredProgress(data.path()), 2);
}

// Started with level 3 next: the game says which file is bad once and opens the
// menu instead of the level; the progress stays.
TEST_P(DamagedLevel, AtStartUpLeadsToTheMenu) {
  Damage damage("levels/level_3", GetParam().how);
  TempFolder data("level-start");
  engine::PrefsStore::OpenFile(data.path() / engine::Prefs::kFileName)
      ->SetInt(LevelStore::ProgressKey(GameDifficulty::Easy), 2);
  const ChildResult start = RunChild(Game({"--frames", "60", "--assets", Assets(), "--data-dir", data.str()}));
  EXPECT_TRUE(start.exited && start.code == 0) << start.err;
  const std::string line = "Level file levels/level_3 could not be loaded: ";
  const std::size_t first = start.err.find(line);
  EXPECT_NE(first, std::string::npos) << start.err;
  EXPECT_EQ(start.err.find(line, first + 1), std::string::npos) << "more than one line: " << start.err;
  EXPECT_EQ(start.err.find("Exception in routine"), std::string::npos) << start.err;

  // Where start-up led: autoplay finds the menu, not a board.
  const ChildResult play =
      RunChild(Game({"--autoplay", "3-3", "--autoplay-limit", "5", "--assets", Assets(), "--data-dir", data.str()}));
  EXPECT_NE(play.out.find("scene \"02menu\""), std::string::npos) << play.out;
  EXPECT_EQ(StoredProgress(data.path()), 2);
}

// Named on the command line, the damaged level is a fault of its file, not of
// the command line: the game says what is wrong with the file, without the
// usage, and exits 1.
TEST_P(DamagedLevel, OpenedByNumberSaysWhatIsWrongWithTheFile) {
  Damage damage("levels/level_3", GetParam().how);
  TempFolder data("level-direct");
  const ChildResult r =
      RunChild(Game({"--level", "3", "--frames", "5", "--assets", Assets(), "--data-dir", data.str()}));
  ASSERT_TRUE(r.exited) << "killed by signal " << r.code << "\n" << r.err;
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("decant: level 3 cannot be played: levels/level_3: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
}

// A well-formed level naming a colour past the end of the shipped colour table
// is refused as damaged before the board is built from it.
TEST_F(DamagedAssets, LevelWithAnUnknownColourIsRefused) {
  Damage damage("levels/level_3", [](std::string) {
    return LevelCipher::EncryptToBase64String(R"({"no":3,"map":[{"values":[0,12]},{"values":[12,0]},{}]})",
                                              build::kLevelKey);
  });
  TempFolder data("level-colour");
  const ChildResult r =
      RunChild(Game({"--level", "3", "--frames", "5", "--assets", Assets(), "--data-dir", data.str()}));
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("levels/level_3: colour id 12 is not one of the 12 colours"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedLevel, ::testing::ValuesIn(kDamages), [](const auto& info) {
  std::string n = info.param.what;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
});

// ---- damaged tuning files -----------------------------------------------------------

// Data with a built-in stand-in (the liquid colours, the house ads): the game
// says which file is bad, uses the stand-in and plays on.
TEST_F(DamagedAssets, FilesWithBuiltInFallbacksLetPlayGoOn) {
  const struct {
    const char* file;
    const char* named;
  } cases[] = {{"tuning/colors.json", "colour table"}, {"ads/house_ads.json", "ads/house_ads.json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Damage damage(c.file, kDamages[1].how);
    TempFolder data("fallback");
    const ChildResult r =
        RunChild(Game({"--autoplay", "1-2", "--autoplay-limit", "60", "--assets", Assets(), "--data-dir", data.str()}));
    EXPECT_TRUE(r.exited && r.code == 0) << r.out << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(StoredProgress(data.path()), 2);
  }
}

// The board's and the screens' tuning: the game names the damaged file, builds
// its screens and board from the built-in values and plays on from the progress
// already stored.
TEST_F(DamagedAssets, BoardAndScreenTuningFallBackAndPlayGoesOn) {
  for (const char* file : {"tuning/board.json", "tuning/ui.json"}) {
    // (a flipped bit can leave the file valid JSON with another value: nothing to tell)
    for (const DamageCase& how : {kDamages[1], kDamages[2]}) {
      SCOPED_TRACE(std::string(file) + ", " + how.what);
      Damage damage(file, how.how);
      TempFolder data("tuning");
      {
        auto store = engine::PrefsStore::OpenFile(data.path() / engine::Prefs::kFileName);
        store->SetInt(LevelStore::ProgressKey(GameDifficulty::Easy), 4);
      }
      const ChildResult r = RunChild(
          Game({"--autoplay", "5-5", "--autoplay-limit", "60", "--assets", Assets(), "--data-dir", data.str()}));
      ASSERT_TRUE(r.exited) << "killed by signal " << r.code << "\n" << r.err;
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_NE(r.err.find(std::string(file) + ": "), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
      EXPECT_EQ(StoredProgress(data.path()), 5);
    }
  }
}

// Values that read as JSON but are no sound value (huge sizes, a colour that is
// no colour): each falls back to its built-in value with one line naming it, and
// a level is won as usual, the win's effects included.
TEST_F(DamagedAssets, OutOfRangeTuningValuesFallBackOneByOne) {
  auto set = [](const char* pointer, nlohmann::json value) {
    return [pointer, value](std::string text) {
      nlohmann::json doc = nlohmann::json::parse(text);
      doc[nlohmann::json::json_pointer(pointer)] = value;
      return doc.dump();
    };
  };
  std::vector<std::unique_ptr<Damage>> damages;
  const struct {
    const char* file;
    const char* pointer;
    nlohmann::json value;
    const char* line;
  } cases[] = {
      {"tuning/ui.json", "/topBar/labelFontSize", 100000,
       "tuning/ui.json: topBar/labelFontSize is 100000, not a number"},
      {"tuning/ui.json", "/finishEffect/particles", 1e8, "tuning/ui.json: finishEffect/particles is 100000000.0, not"},
      {"tuning/ui.json", "/colors/panel", "zzz",
       "tuning/ui.json: colors/panel is \"zzz\", not a colour; using #F7F8FC"},
      {"tuning/ui.json", "/stuck/undo", 7, "tuning/ui.json: stuck/undo is 7, not a text; using \"Undo\""},
      {"tuning/board.json", "/tube/scale", 1e8, "tuning/board.json: tube/scale is 100000000.0, not a number"},
      {"tuning/board.json", "/tube/glassColor", "zzz", "tuning/board.json: tube/glassColor is \"zzz\", not a colour"},
  };
  // Each file is damaged once with all its values.
  for (const char* file : {"tuning/ui.json", "tuning/board.json"}) {
    damages.push_back(std::make_unique<Damage>(file, [&](std::string text) {
      for (const auto& c : cases) {
        if (std::string(c.file) == file) text = set(c.pointer, c.value)(text);
      }
      return text;
    }));
  }
  TempFolder data("tuning-values");
  const ChildResult r =
      RunChild(Game({"--autoplay", "1-2", "--autoplay-limit", "60", "--assets", Assets(), "--data-dir", data.str()}));
  ASSERT_TRUE(r.exited) << "killed by signal " << r.code << "\n" << r.err;
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const auto& c : cases) {
    const std::size_t at = r.err.find(c.line);
    EXPECT_NE(at, std::string::npos) << c.line << "\n" << r.err;
    EXPECT_EQ(r.err.find(c.pointer + 1, at + std::strlen(c.line)), std::string::npos) << "said twice: " << c.pointer;
  }
  EXPECT_EQ(StoredProgress(data.path()), 2);
}

// A file far larger than any real one of its kind (a sparse one here, so the
// test itself costs no disk) is refused with a message before it is read; the
// game goes on as it does for a damaged one.
TEST_F(DamagedAssets, OversizedFilesAreRefusedBeforeTheyAreRead) {
  for (const char* file : {"levels/level_3", "tuning/board.json", "tuning/ui.json", "ads/house_ads.json"}) {
    SCOPED_TRACE(file);
    const fs::path path = assets_->path() / file;
    const std::string original = Bytes(path);
    fs::resize_file(path, std::uintmax_t{200} << 20);
    TempFolder data("oversized");
    engine::PrefsStore::OpenFile(data.path() / engine::Prefs::kFileName)
        ->SetInt(LevelStore::ProgressKey(GameDifficulty::Easy), 2);
    const ChildResult r = RunChild(Game({"--frames", "90", "--assets", Assets(), "--data-dir", data.str()}));
    Write(path, original);
    EXPECT_TRUE(r.exited && r.code == 0) << r.err;
    const std::size_t named = r.err.find(file);
    EXPECT_NE(named, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not read", named), std::string::npos) << r.err;
    EXPECT_EQ(StoredProgress(data.path()), 2);
  }
}

// ---- damaged preference file --------------------------------------------------------

struct PrefsDamage {
  const char* what;
  std::string (*how)(std::string);
  bool readable;  // the damage leaves the stored values readable
  int salvaged;   // rows read back from the store set aside (when not readable)
};

void PrintTo(const PrefsDamage& c, std::ostream* os) {
  *os << c.what;
}

const PrefsDamage kPrefsDamages[] = {
    {"not_a_database", [](std::string) { return std::string(4096, 'x'); }, false, 0},
    {"truncated", [](std::string b) { return b.substr(0, b.size() / 2); }, false, 0},  // the values' page is gone
    // Every row comes back: the progress, the play count and each level's best moves and stars.
    {"header_byte",
     [](std::string b) {
       b[3] = static_cast<char>(b[3] ^ 0xFF);
       return b;
     },
     false, 8},
    // The first value's cell is damaged: the progress is lost, the other rows come back.
    {"page_byte",
     [](std::string b) {
       b[b.size() / 2 + 8] = static_cast<char>(b[b.size() / 2 + 8] ^ 0xFF);
       return b;
     },
     false, 7},
    // Header fields SQLite will not work with (a format it does not know, a write
    // format that would open it read-only): every row comes back.
    {"schema_format_byte",
     [](std::string b) {
       b[47] = 9;
       return b;
     },
     false, 8},
    {"write_format_byte",
     [](std::string b) {
       b[18] = 3;
       return b;
     },
     false, 8},
    {"junk_appended", [](std::string b) { return b + std::string(3000, '\x5a'); }, true, 0},
};

class DamagedPrefs : public ::testing::TestWithParam<PrefsDamage> {};

// The game starts anyway: an unreadable store is set aside (kept for rescue, with
// a line saying where) and a fresh one takes its place; a readable one keeps its
// progress. Either way the game plays on from what the store now says.
TEST_P(DamagedPrefs, GameStartsAndPlaysOn) {
  TempFolder data("prefs");
  ASSERT_EQ(RunChild(Game({"--autoplay", "1-3", "--data-dir", data.str()})).code, 0);
  const fs::path file = data.path() / engine::Prefs::kFileName;
  const std::string original = Bytes(file);
  Write(file, GetParam().how(original));

  const ChildResult start = RunChild(Game({"--frames", "30", "--data-dir", data.str()}));
  EXPECT_TRUE(start.exited && start.code == 0) << start.err;
  const std::vector<fs::path> aside = CorruptCopies(data.path());
  if (GetParam().readable) {
    EXPECT_TRUE(aside.empty());
    EXPECT_EQ(StoredProgress(data.path()), 3);
  } else {
    ASSERT_EQ(aside.size(), 1u) << start.err;
    EXPECT_NE(start.err.find(aside[0].filename().string()), std::string::npos) << start.err;
    EXPECT_EQ(Bytes(aside[0]), GetParam().how(original)) << "the damaged store was not kept as it was";
    const int salvaged = GetParam().salvaged;
    EXPECT_NE(start.err.find("salvaged " + std::to_string(salvaged) + (salvaged == 1 ? " row " : " rows ")),
              std::string::npos)
        << start.err;
    if (salvaged == 8) {
      EXPECT_EQ(StoredProgress(data.path()), 3) << "the readable progress did not come back";
    }
  }

  const int from = StoredProgress(data.path()) + 1;
  const ChildResult play =
      RunChild(Game({"--autoplay", std::to_string(from) + "-" + std::to_string(from + 1), "--data-dir", data.str()}));
  EXPECT_EQ(play.code, 0) << play.out << play.err;
  EXPECT_EQ(StoredProgress(data.path()), from + 1);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPrefs, ::testing::ValuesIn(kPrefsDamages),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace decant::e2e

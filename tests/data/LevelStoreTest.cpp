#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "decant/build_settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelManifest.h"
#include "game/data/LevelResults.h"
#include "game/data/LevelStore.h"
#include "game/ui/SceneChanger.h"
#include "tests/board/ErrorLines.h"
#include "tests/data/TempDir.h"

namespace decant {
namespace {

using testing::TempDir;

std::string LevelJson(int no) {
  return "{\"no\":" + std::to_string(no) + ",\"map\":[{\"values\":[0,1,0,1]},{\"values\":[1,0,1,0]},{\"values\":[]}]}";
}

// Levels 1 to 12 and the last one, enciphered as shipped, in a private asset root.
class LevelStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::UseInMemoryForTests();
    engine::Resources::SetAssetRoot(assets.path());
    std::filesystem::create_directories(assets.path() / "levels");
    for (int no = 1; no <= 12; ++no) WriteAsset("levels/level_" + std::to_string(no), Encipher(LevelJson(no)));
    WriteAsset("levels/level_1490.txt", Encipher(LevelJson(1490)));
    PlayerData::levelToPlay = {};
  }
  void TearDown() override {
    LevelStore::SetColorCount(0);
    engine::Resources::SetAssetRoot({});
    engine::Prefs::Close();
    PlayerData::levelToPlay = {};
  }
  static std::string Encipher(const std::string& json) {
    return LevelCipher::EncryptToBase64String(json, build::kLevelKey);
  }
  void WriteAsset(const std::string& name, const std::string& text) {
    std::ofstream(assets.path() / name, std::ios::binary) << text;
  }
  static void SetProgress(int count) { engine::Prefs::SetInt("Easy_Level_Complete", count); }
  static int Progress() { return LevelStore::HighestFinished(GameDifficulty::Easy); }

  TempDir assets;
};

TEST_F(LevelStoreTest, LoadsALevelByNumberForAnyDifficulty) {
  for (GameDifficulty d : {GameDifficulty::Easy, GameDifficulty::Normal, GameDifficulty::Hard}) {
    const Level level = LevelStore::LoadLevel(d, 7);
    EXPECT_EQ(level.no, 7);
    ASSERT_EQ(level.map->size(), 3u);
    EXPECT_EQ((*level.map)[1].entries(), (std::vector<std::int32_t>{1, 0, 1, 0}));
  }
  EXPECT_EQ(LevelStore::LoadLevel(GameDifficulty::Easy, 1490).no, 1490);  // ".txt" form
  // The contents are equal, so this compares identity: the two loads must build separate maps, and
  // changing one does not alter the other.
  EXPECT_NE(LevelStore::LoadLevel(GameDifficulty::Easy, 7).map, LevelStore::LoadLevel(GameDifficulty::Easy, 7).map);
}

TEST_F(LevelStoreTest, FirstLaunchStartsAtLevelOne) {
  EXPECT_EQ(Progress(), 0);
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 0);
  EXPECT_EQ(LevelStore::LoadNextUnfinished(GameDifficulty::Easy).no, 1);
}

TEST_F(LevelStoreTest, FinishingRaisesProgressButNeverLowersIt) {
  // The result is the higher of the old count and the won number: from 4, winning 3 stays at 4,
  // and winning 9 jumps to 9 although 5 to 8 were not won.
  const std::pair<int, int> steps[] = {{5, 5}, {3, 4}, {9, 9}, {4, 4}};  // from a count of 4
  for (auto [won, expected] : steps) {
    SetProgress(4);
    LevelStore::RecordFinished(GameDifficulty::Easy, won);
    EXPECT_EQ(Progress(), expected) << "won " << won;
  }
  SetProgress(0);
  for (int no = 1; no <= 3; ++no) LevelStore::RecordFinished(GameDifficulty::Easy, no);
  EXPECT_EQ(Progress(), 3);
  LevelStore::RecordFinished(GameDifficulty::Easy, 2);
  EXPECT_EQ(Progress(), 3);
}

TEST_F(LevelStoreTest, WinningWithEveryLevelFinishedRecordsNothingHigher) {
  // At 1490 there is no level 1491 to look at, so recording must not depend on loading the next
  // one.
  SetProgress(LevelStore::kLevelCount);
  EXPECT_NO_THROW(LevelStore::RecordFinished(GameDifficulty::Easy, 1490));
  EXPECT_NO_THROW(LevelStore::RecordFinished(GameDifficulty::Easy, 3));
  EXPECT_EQ(Progress(), 1490);
  SetProgress(11);
  // 1600 is beyond the last level, so the count stops at 1490.
  LevelStore::RecordFinished(GameDifficulty::Easy, 1600);
  EXPECT_EQ(Progress(), 1490);
}

TEST_F(LevelStoreTest, DifficultiesKeepSeparateCounts) {
  EXPECT_EQ(LevelStore::ProgressKey(GameDifficulty::Normal), "Normal_Level_Complete");
  LevelStore::RecordFinished(GameDifficulty::Normal, 1);
  EXPECT_EQ(engine::Prefs::GetInt("Normal_Level_Complete"), 1);
  EXPECT_EQ(Progress(), 0);
  EXPECT_FALSE(engine::Prefs::HasKey("Easy_Level_Complete"));

  PlayerData::levelToPlay.difficulty = GameDifficulty::Normal;
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 1);
  PlayerData::levelToPlay.difficulty = GameDifficulty::Easy;
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 0);
}

TEST_F(LevelStoreTest, LockFollowsProgress) {
  SetProgress(4);
  // A level is locked when its number is above the finished count. With 4 finished, level 5 is
  // locked although it is the next unfinished one; Normal has no count here, so even its level 1
  // is locked.
  EXPECT_FALSE(LevelStore::IsLevelLocked(GameDifficulty::Easy, 4));
  EXPECT_TRUE(LevelStore::IsLevelLocked(GameDifficulty::Easy, 5));
  EXPECT_TRUE(LevelStore::IsLevelLocked(GameDifficulty::Normal, 1));
}

TEST_F(LevelStoreTest, AllLevelsNumberIsAPreference) {
  EXPECT_EQ(SceneChanger::StoredLevelCount(), 0);
  SceneChanger::SetStoredLevelCount(1490);
  EXPECT_EQ(engine::Prefs::GetInt("ALL_LEVELS_NUMBER"), 1490);
  EXPECT_EQ(SceneChanger::StoredLevelCount(), 1490);
}

TEST_F(LevelStoreTest, BadLevelsAreErrorsNamingTheAsset) {
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, 0), std::out_of_range);
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, 1491), std::out_of_range);
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, -3), std::out_of_range);

  WriteAsset("levels/level_2", "not base64!");
  WriteAsset("levels/level_3", LevelCipher::EncryptToBase64String(LevelJson(3), "another key"));
  WriteAsset("levels/level_4", Encipher("{\"no\":4}"));
  const auto message = [](int no) -> std::string {
    try {
      LevelStore::LoadLevel(GameDifficulty::Easy, no);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, 2), std::invalid_argument);
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, 3), std::runtime_error);
  EXPECT_THROW(LevelStore::LoadLevel(GameDifficulty::Easy, 4), std::invalid_argument);
  for (int no : {2, 3, 4})
    EXPECT_EQ(message(no).rfind("levels/level_" + std::to_string(no) + ": ", 0), 0u) << message(no);
  EXPECT_NE(message(4).find("\"map\""), std::string::npos);
}

// Files that read as a level but cannot be played as the level of their place
// are damaged levels like any other.
TEST_F(LevelStoreTest, UnplayableLevelsAreRefusedAsDamaged) {
  LevelStore::SetColorCount(14);
  const struct {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"no":5,"map":[{"values":[0,1]},{"values":[1,0]}]})", "says it is level 5, not 2"},
      {R"({"no":2,"map":[{"values":[0,99]},{"values":[99,0]}]})", "colour id 99 is not one of the 14 colours"},
      {R"({"no":2,"map":[{"values":[0,14]},{"values":[14,0]}]})", "colour id 14 "},
      {R"({"no":2,"map":[{"values":[0,2147483647]},{"values":[0]}]})", "colour id 2147483647 "},
      {R"({"no":2,"map":[{"values":[-1,0]},{"values":[0,-1]}]})", "entry 0 of the \"values\" of map entry 0 is not"},
      {R"({"no":2,"map":[]})", "has nothing to sort"},
      {R"({"no":2,"map":[{"values":[]},{}]})", "has nothing to sort"},
      {R"({"no":2,"map":[{"values":[0,0]},{"values":[1]},{"values":[]}]})", "has nothing to sort"},
  };
  for (const auto& c : cases) {
    WriteAsset("levels/level_2", Encipher(c.json));
    try {
      LevelStore::LoadLevel(GameDifficulty::Easy, 2);
      ADD_FAILURE() << "loaded " << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string("levels/level_2: ") + c.says, 0), 0u) << e.what();
    }
  }
  // The last colour of the table and a board one pour from solved are fine.
  WriteAsset("levels/level_2", Encipher(R"({"no":2,"map":[{"values":[13,0]},{"values":[0]}]})"));
  EXPECT_EQ(LevelStore::LoadLevel(GameDifficulty::Easy, 2).no, 2);
}

// A stored count no run of the game could have written is read as the nearest
// one it could: everything locked (or beyond the last level) would strand the player.
TEST_F(LevelStoreTest, OutOfRangeProgressReadsAsTheNearestCount) {
  const std::pair<int, int> cases[] = {{-1, 0}, {-2147483647 - 1, 0}, {1491, 1490}, {2147483647, 1490}, {7, 7}};
  for (auto [stored, read] : cases) {
    SetProgress(stored);
    EXPECT_EQ(Progress(), read) << stored;
    EXPECT_EQ(SceneChanger::FinishedLevelCount(), read) << stored;
  }
  SetProgress(-5);
  EXPECT_EQ(LevelStore::LoadNextUnfinished(GameDifficulty::Easy).no, 1);
  LevelStore::RecordFinished(GameDifficulty::Easy, 1);
  EXPECT_EQ(Progress(), 1);
}

// The whole table answers as a read per level would, and follows every write.
TEST_F(LevelStoreTest, AllResultsAtOnceMatchEachLevelsOwn) {
  LevelResults::Record(GameDifficulty::Easy, 1, 9, 2);
  LevelResults::Record(GameDifficulty::Easy, 1490, 40, 3);
  LevelResults::Record(GameDifficulty::Normal, 2, 5, 1);
  SetProgress(1490);
  // Keys that are no level's result, or a level beyond the pack's.
  for (const char* key : {"Easy_Level_05_Stars", "Easy_Level_1491_Stars", "Easy_Level_0_Stars", "Easy_Level_3_Star"})
    engine::Prefs::SetInt(key, 3);
  const auto check = [](GameDifficulty d) {
    const std::vector<LevelResult>& all = LevelResults::All(d);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(LevelStore::kLevelCount) + 1);
    for (int no = 1; no <= LevelStore::kLevelCount; ++no) {
      const LevelResult one = LevelResults::Get(d, no);
      EXPECT_EQ(all[no].bestMoves, one.bestMoves) << no;
      EXPECT_EQ(all[no].stars, one.stars) << no;
    }
  };
  check(GameDifficulty::Easy);
  check(GameDifficulty::Normal);
  EXPECT_EQ(LevelResults::All(GameDifficulty::Easy)[1].stars, 2);
  LevelResults::Record(GameDifficulty::Easy, 1, 7, 3);  // a better win after the table was read
  EXPECT_EQ(LevelResults::All(GameDifficulty::Easy)[1].stars, 3);
  engine::Prefs::UseInMemoryForTests();  // another store
  EXPECT_EQ(LevelResults::All(GameDifficulty::Easy)[1490].stars, 0);
}

// A result's moves and stars reach storage in one write: what a commit leaves in
// the file always pairs a result with its own stars.
TEST_F(LevelStoreTest, AResultIsStoredWithItsStarsInOneWrite) {
  TempDir dir;
  engine::Prefs::OpenFile(dir.path() / "prefs.sqlite");
  std::vector<std::string> commits;
  engine::PrefsStore::SetCommitHook([&commits](const std::filesystem::path& file) {
    auto reader = engine::PrefsStore::OpenFile(file);
    commits.push_back(std::to_string(reader->GetInt("Easy_Level_4_BestMoves")) + "/" +
                      std::to_string(reader->GetInt("Easy_Level_4_Stars")));
  });
  LevelResults::Record(GameDifficulty::Easy, 4, 12, 2);
  LevelResults::Record(GameDifficulty::Easy, 4, 9, 3);
  LevelResults::Record(GameDifficulty::Easy, 4, 10, 1);  // not better: nothing written
  engine::PrefsStore::SetCommitHook({});
  EXPECT_EQ(commits, (std::vector<std::string>{"12/2", "9/3"}));
  engine::Prefs::UseInMemoryForTests();
}

// The game reads the pars with the level tool's manifest reader: the file the
// tool writes gives every par, and a file the tool would refuse gives none,
// with one line naming it.
TEST_F(LevelStoreTest, ParsComeFromTheManifestTheToolWrites) {
  WriteAsset("levels/manifest.tsv", ManifestText({{1, 2, 3, 7, true, 1.5}, {3, 4, 6, 12, false, 2.25}}));
  LevelPars::Reset();
  EXPECT_EQ(LevelPars::Par(1), 7);
  EXPECT_EQ(LevelPars::Par(2), std::nullopt);
  EXPECT_EQ(LevelPars::Par(3), 12);

  testing::ErrorLines logged;
  WriteAsset("levels/manifest.tsv", std::string(kManifestHeader) + "\n1\t2\t3\t7\tyes\t1.5\n2\tx\t5\t8\tno\t1\n");
  LevelPars::Reset();
  EXPECT_EQ(LevelPars::Par(1), std::nullopt);
  ASSERT_EQ(logged.lines().size(), 1u);
  EXPECT_EQ(logged.lines()[0].rfind("levels/manifest.tsv: line 3: ", 0), 0u) << logged.lines()[0];
  LevelPars::Reset();
}

// The win is recorded by the same rule when the next level's file is damaged or
// missing: a level file's number equals its place, so progress + 1 stands in.
TEST_F(LevelStoreTest, WinsAreRecordedWhenTheNextLevelCannotBeRead) {
  WriteAsset("levels/level_3", "not base64!");
  std::filesystem::remove(assets.path() / "levels" / "level_6");
  const struct {
    int progress, won, expected;
  } cases[] = {
      {2, 3, 3},             // winning the damaged level itself
      {2, 4, 4},             // a later level
      {2, 2, 2},             // replaying a finished one changes nothing
      {2, 1, 2}, {5, 6, 6},  // the next level's file is missing
      {5, 5, 5},
  };
  for (const auto& c : cases) {
    SetProgress(c.progress);
    EXPECT_NO_THROW(LevelStore::RecordFinished(GameDifficulty::Easy, c.won)) << c.progress << " won " << c.won;
    EXPECT_EQ(Progress(), c.expected) << "from " << c.progress << " won " << c.won;
  }
}

TEST(Resources, NamesCannotLeaveTheAssetRoot) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "root" / "levels");
  std::ofstream(dir.path() / "secret") << "outside";
  std::ofstream(dir.path() / "root" / "levels" / "a") << "inside";
  engine::Resources::SetAssetRoot(dir.path() / "root");
  EXPECT_EQ(engine::Resources::LoadText("levels/a"), "inside");
  EXPECT_EQ(engine::Resources::LoadText("levels/missing"), std::nullopt);
  EXPECT_EQ(engine::Resources::LoadText("levels"), std::nullopt);  // a folder is no asset
  for (const char* bad : {"../secret", "levels/../../secret", "/etc/passwd", "levels\\a", "", ".."}) {
    EXPECT_THROW(engine::Resources::LoadText(bad), std::invalid_argument) << bad;
  }
  // Files of any size, into a buffer that is reused from one read to the next.
  const std::string big(10000, 'b');
  std::ofstream(dir.path() / "root" / "big") << big;
  std::ofstream(dir.path() / "root" / "empty");
  std::string buffer;
  for (const auto& [name, text] :
       {std::pair<const char*, std::string>{"big", big}, {"levels/a", "inside"}, {"empty", ""}, {"big", big}}) {
    ASSERT_TRUE(engine::Resources::ReadText(name, buffer)) << name;
    EXPECT_EQ(buffer, text) << name;
  }
  EXPECT_FALSE(engine::Resources::ReadText("levels/missing", buffer));
  EXPECT_THROW(engine::Resources::ReadText("../secret", buffer), std::invalid_argument);
  EXPECT_TRUE(engine::Resources::IsValidName("levels/level_1"));
  EXPECT_TRUE(engine::Resources::IsValidName("a..b/c"));
  engine::Resources::SetAssetRoot({});
}

}  // namespace
}  // namespace decant

/*
 * Checks the level pack from plan to shipped files: the difficulty curve, the making of levels
 * from a seed, the enciphered level files and the manifest, and the verifier that ties them
 * together. Scratch packs are made from the pack seed, written to a temporary folder and verified,
 * then copied and damaged one way at a time to see that the verifier names the problem. The last
 * tests read the committed pack, remaking a few of its levels and loading the whole range through
 * the level store. Tests that point the global asset root at a folder set it back at the end,
 * since it is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sched.h>
#include <unistd.h>

#include "decant/build_settings.h"
#include "engine/resources/Resources.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelStore.h"
#include "tools/decant-levels/Generator.h"
#include "tools/decant-levels/Pack.h"

namespace {

namespace fs = std::filesystem;
namespace levels = decant::levels;
using decant::BoardState;

const fs::path kAssets = decant::build::kSourceAssetDir;

// A scratch asset folder (levels/ and tuning/colors.json) removed afterwards.
class ScratchAssets {
 public:
  // The levels folder is not made here, only the colour table that the verifier looks for beside
  // it. The process id keeps runs going on at the same time apart.
  explicit ScratchAssets(const std::string& name)
      : root_(fs::temp_directory_path() / ("decant-leveltool-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "tuning");
    fs::copy_file(kAssets / "tuning" / "colors.json", root_ / "tuning" / "colors.json");
  }
  // Takes along the damaged copies too, as they are made under the same root.
  ~ScratchAssets() { fs::remove_all(root_); }
  fs::path Levels() const { return root_ / "levels"; }

 private:
  fs::path root_;
};

// Only the tubes are kept, so two levels can be compared by their boards whatever their numbers
// are.
std::vector<std::vector<std::int32_t>> BoardOf(const decant::Level& level) {
  return levels::ToBoard(level).tubes;
}

TEST(PackCurve, StartsGentleGrowsToTheLargestBoardWithBreathers) {
  const levels::LevelPlan first = levels::PlanFor(1);
  EXPECT_EQ(first.colours, 2);
  EXPECT_EQ(first.target, 0.0);
  int previousColours = 0;
  int breathers = 0;
  int largest = 0;
  // Breathers do not update previousColours, so the level after a breather must have at least as
  // many colours as the last ordinary level before it. With ordinary levels at 5 and 6 colours and
  // then a breather at 4, the next one needs 6 or more.
  for (int no = 1; no <= levels::kPackSize; ++no) {
    const levels::LevelPlan plan = levels::PlanFor(no);
    const int tubes = plan.colours + plan.empties;
    EXPECT_LE(tubes, levels::kMaxStartTubes) << "level " << no;
    EXPECT_LE(plan.colours, levels::kPackPalette) << "level " << no;
    largest = std::max(largest, tubes);
    if (plan.breather) {
      ++breathers;
      // Compared with the level directly before; this also means that level 1 cannot be a
      // breather, because PlanFor(0) throws.
      EXPECT_LT(plan.colours, levels::PlanFor(no - 1).colours) << "level " << no;
      continue;
    }
    EXPECT_GE(plan.colours, previousColours) << "level " << no;
    previousColours = plan.colours;
  }
  // The limit must be reached as well as kept, so a curve that stopped growing early would fail.
  EXPECT_EQ(largest, levels::kMaxStartTubes);
  EXPECT_GT(breathers, 50);
  EXPECT_THROW(levels::PlanFor(0), std::out_of_range);
  EXPECT_THROW(levels::PlanFor(levels::kPackSize + 1), std::out_of_range);
}

TEST(PackMaking, SameSeedSamePackOnAnyThreadCount) {
  const auto one = levels::MakePack(levels::kPackSeed, 20, 1);
  // Same seed, four threads instead of one: a level may depend on the seed and its number, but not
  // on which thread makes it or when.
  const auto many = levels::MakePack(levels::kPackSeed, 20, 4);
  const auto other = levels::MakePack(levels::kPackSeed + 1, 20, 4);
  ASSERT_EQ(one.size(), 20u);
  int differing = 0;
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].board.tubes, many[i].board.tubes) << "level " << i + 1;
    EXPECT_EQ(one[i].moves, many[i].moves);
    differing += one[i].board.tubes != other[i].board.tubes ? 1 : 0;
  }
  // Not all 20 have to differ, since the first levels are small and two seeds may well give the
  // same board.
  EXPECT_GT(differing, 15);
}

TEST(PackMaking, DefaultThreadsFollowTheAffinityMask) {
  cpu_set_t saved;
  // Pid 0 means the calling thread. The mask is kept so that it can be put back, or the tests
  // after this one would run on the narrowed set.
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // Two CPUs allowed (or one on a one-CPU machine), however many the machine has.
  cpu_set_t two;
  CPU_ZERO(&two);
  int allowed = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && allowed < 2; ++cpu) {
    // Only CPUs from the old mask are picked, because the process may not be allowed to use CPU 0
    // or 1 at all.
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &two);
      ++allowed;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  const int count = decant::levels::UsableCpuCount();
  // Put back before the result is checked, so the narrowed mask is gone whatever the comparison
  // says.
  sched_setaffinity(0, sizeof saved, &saved);
  EXPECT_EQ(count, allowed);
}

TEST(PackFiles, ManifestRoundTripsAndNamesBadLines) {
  const std::vector<levels::ManifestRow> rows = {{1, 2, 3, 3, true, 1.33}, {2, 3, 5, 8, false, 3.12}};
  const auto back = levels::ParseManifest(levels::ManifestText(rows), "m.tsv");
  ASSERT_EQ(back.size(), 2u);
  // The fourth column holds the moves; the values in a row are mostly different, so columns that
  // changed places would show.
  EXPECT_EQ(back[1].moves, 8);
  EXPECT_FALSE(back[1].optimal);
  EXPECT_DOUBLE_EQ(back[0].branching, 1.33);

  const std::string header = std::string(levels::kManifestHeader) + "\n";
  const std::pair<std::string, std::string> bad[] = {
      {"level\tmoves\n", "line 1: the header"},
      {header + "1\t2\t3\t3\tyes\n", "line 2: has 5 fields"},
      {header + "1\t2\tx\t3\tyes\t1.0\n", "line 2: a number field"},
      {header + "1\t2\t3\t3\tmaybe\t1.0\n", "line 2: optimal is neither"},
  };
  for (const auto& [text, message] : bad) {
    try {
      levels::ParseManifest(text, "m.tsv");
      // Reached only when the parser accepts the bad text; without it a missing exception would
      // pass unnoticed.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::invalid_argument& e) {
      // The name passed to the parser has to open the message, so that the user can tell which
      // file is meant.
      EXPECT_NE(std::string(e.what()).find("m.tsv: " + message), std::string::npos) << e.what();
    }
  }
}

TEST(PackFiles, LevelFileRoundTripsAndRefusesForeignText) {
  // Two colours with four layers each and an empty tube, so the round trip also covers a tube
  // without layers.
  const BoardState board{{{0, 1, 1, 0}, {1, 0, 0, 1}, {}}};
  const std::string text = levels::EncipherLevel(levels::ToLevel(9, board));
  const decant::Level back = levels::DecipherLevel(text, "level_9");
  EXPECT_EQ(back.no, 9);
  EXPECT_EQ(BoardOf(back), board.tubes);
  EXPECT_THROW(levels::DecipherLevel("not base64 at all!", "level_9"), std::runtime_error);
  // Readable level text, but enciphered with a different key. Only the throw is required; the kind
  // of exception is left open.
  const std::string foreign = decant::LevelCipher::EncryptToBase64String(std::string_view("{\"no\":9,\"map\":[]}"),
                                                                         std::string_view("another key"));
  EXPECT_ANY_THROW(levels::DecipherLevel(foreign, "level_9"));
}

TEST(PackFiles, WritingAPackReplacesAnEarlierOne) {
  ScratchAssets assets("rewrite");
  // The comma expression makes the folder first and then yields the file path. Level 9 lies
  // outside the pack of 3 written next, so it would remain if the writer only overwrote files of
  // the same name.
  levels::WriteFile((fs::create_directories(assets.Levels()), assets.Levels() / "level_9"), "left over");
  levels::WritePack(assets.Levels(), levels::MakePack(levels::kPackSeed, 3, 0));
  levels::VerifyOptions options;
  options.dir = assets.Levels();
  const levels::VerifyReport report = levels::VerifyPack(options);
  // The message after << is only evaluated when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_EQ(report.levels, 3);
}

// A small pack, made once, and damaged copies of it: each damage must be caught
// with the file and the problem named.
class PackVerify : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share one pack and must damage copies only, not
  // this folder.
  static void SetUpTestSuite() {
    assets_ = new ScratchAssets("verify");
    made_ = new std::vector<levels::MadeLevel>(levels::MakePack(levels::kPackSeed, 12, 0));
    levels::WritePack(assets_->Levels(), *made_);
  }
  static void TearDownTestSuite() {
    // Deleting the object also removes its folder from the disk, which a forgotten delete would
    // leave behind.
    delete assets_;
    assets_ = nullptr;
    delete made_;
    made_ = nullptr;
  }

  // Names no colour table, so the verifier has to find the one beside the folder.
  static levels::VerifyReport Verify(const fs::path& dir) {
    levels::VerifyOptions options;
    options.dir = dir;
    return levels::VerifyPack(options);
  }

  // The file name comes from no and the number stored inside from number; passing different values
  // makes a level that disagrees with its file name.
  static void Rewrite(const fs::path& dir, int no, const BoardState& board, int number) {
    levels::WriteFile(dir / levels::LevelFileName(no), levels::EncipherLevel(levels::ToLevel(number, board)));
  }

  // Pointers, so that nothing is made at program start and the folder goes when the suite ends.
  static ScratchAssets* assets_;
  static std::vector<levels::MadeLevel>* made_;
};
ScratchAssets* PackVerify::assets_ = nullptr;
std::vector<levels::MadeLevel>* PackVerify::made_ = nullptr;

// Made, written, verified, then read back the way the game reads a level.
TEST_F(PackVerify, FreshPackLoadsThroughTheLevelStore) {
  ASSERT_TRUE(Verify(assets_->Levels()).errors.empty());
  // The store looks for levels/ under the asset root, so the root is the folder above it.
  engine::Resources::SetAssetRoot(assets_->Levels().parent_path());
  for (const levels::MadeLevel& made : *made_) {
    const decant::Level level = decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, made.no);
    EXPECT_EQ(level.no, made.no);
    EXPECT_EQ(BoardOf(level), made.board.tubes) << "level " << made.no;
  }
  // The scratch folder is deleted after the suite, and the root must not keep pointing there.
  engine::Resources::SetAssetRoot({});
}

TEST_F(PackVerify, SoundPackPasses) {
  const levels::VerifyReport report = Verify(assets_->Levels());
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_EQ(report.levels, 12);
  // The colour table beside the folder is found however the folder is spelt.
  const levels::VerifyReport slash = Verify(assets_->Levels() / "");
  // Appending an empty path adds a closing separator, and parent_path() then gives the folder
  // itself instead of the one above, so the search for the colour table has to allow for that.
  EXPECT_TRUE(slash.errors.empty()) << slash.errors.front();
}

TEST_F(PackVerify, EveryDamageIsNamed) {
  struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
    std::string expected;  // part of one error line
  };
  const Damage damages[] = {
      {"flipped byte",
       [](const fs::path& d) {
         std::string text = levels::ReadFile(d / "level_3");
         // Changes the middle character to a different one in either case: A becomes B, anything
         // else becomes A. Writing a fixed letter could leave the file as it was.
         text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
         levels::WriteFile(d / "level_3", text);
       },
       "level_3: "},
      {"wrong no", [](const fs::path& d) { Rewrite(d, 5, levels::ToBoard(levels::ReadLevelFile(d / "level_5")), 6); },
       "level_5: its \"no\" is 6, not 5"},
      {"unsolvable",
       [](const fs::path& d) {
         // Both tubes are full and none is empty, so no pour is possible. Each colour still has
         // its four layers, which leaves solvability as the only thing wrong.
         Rewrite(d, 4, BoardState{{{0, 1, 0, 1}, {1, 0, 1, 0}}}, 4);
       },
       "level_4: cannot be solved"},
      {"colour outside the table",
       [](const fs::path& d) {
         // Colour 99 fills a tube and the board can be solved, so only the colour table can give
         // it away.
         Rewrite(d, 2, BoardState{{{0, 99, 0, 99}, {99, 0, 99, 0}, {}}}, 2);
       },
       "level_2: uses colour id 99"},
      {"colour not filling a tube",
       [](const fs::path& d) {
         // Colour 0 has two layers in the first tube and one in the second, three in all, while
         // colour 1 has its full four.
         Rewrite(d, 2, BoardState{{{0, 1, 0}, {1, 0, 1, 1}, {}}}, 2);
       },
       "level_2: colour 0 has 3 layers"},
      {"starts solved",
       [](const fs::path& d) {
         // Each colour already fills its own tube, so there is nothing left to play.
         Rewrite(d, 6, BoardState{{{0, 0, 0, 0}, {1, 1, 1, 1}, {}}}, 6);
       },
       "level_6: starts solved"},
      {"missing level", [](const fs::path& d) { fs::remove(d / "level_7"); }, "level_7: is missing"},
      {"stray file", [](const fs::path& d) { levels::WriteFile(d / "level_07", "x"); },
       "level_07: is not a level file"},
      {"manifest claims too few moves",
       [](const fs::path& d) {
         auto rows = levels::ParseManifest(levels::ReadFile(d / levels::kManifestName), "m");
         // Row 1 belongs to level 2, as rows count from 0. The level file is left alone, so the
         // manifest is what has to be blamed.
         rows[1].moves = 1;
         levels::WriteFile(d / levels::kManifestName, levels::ManifestText(rows));
       },
       "manifest.tsv: level 2: says 1 moves, but the level needs at least"},
  };
  for (const Damage& damage : damages) {
    const fs::path copy = assets_->Levels().parent_path() / "damaged";
    fs::remove_all(copy);
    // Each damage gets a new copy, so faults do not add up from one case to the next.
    fs::copy(assets_->Levels(), copy);
    damage.apply(copy);
    levels::VerifyOptions options;
    options.dir = copy;
    options.colourTable = assets_->Levels().parent_path() / "tuning" / "colors.json";
    const levels::VerifyReport report = levels::VerifyPack(options);
    // One match is enough, because a single damage can cause several errors and their order is not
    // part of the check.
    const bool named = std::any_of(report.errors.begin(), report.errors.end(),
                                   [&](const std::string& e) { return e.find(damage.expected) != std::string::npos; });
    EXPECT_TRUE(named) << damage.what << ": no error contains \"" << damage.expected
                       << "\"; first error: " << (report.errors.empty() ? "(none)" : report.errors.front());
    fs::remove_all(copy);
  }
}

// Runs the real program, to check what the library tests cannot: the exit status and the text a
// user sees.
TEST_F(PackVerify, CommandLineFailsWithTheMessage) {
  const fs::path copy = assets_->Levels().parent_path() / "cli";
  fs::remove_all(copy);
  fs::copy(assets_->Levels(), copy);
  Rewrite(copy, 8, levels::ToBoard(levels::ReadLevelFile(copy / "level_8")), 80);
  const std::string command = std::string(DECANT_LEVELS_EXE) + " verify --colors " +
                              (assets_->Levels().parent_path() / "tuning" / "colors.json").string() + " " +
                              copy.string() + " 2>&1";
  // popen reads standard output only; the 2>&1 at the end of the command brings the error messages
  // into the same pipe.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // Closed after the output has been read to its end; the result carries the exit status of the
  // command.
  const int status = pclose(pipe);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find((copy / "level_8").string() + ": its \"no\" is 80, not 8"), std::string::npos) << output;
  fs::remove_all(copy);
}

// The committed pack is what the generator makes from the pack seed: a change to
// the generator or the solver that would alter shipped levels shows up here.
TEST(CommittedPack, MatchesTheGeneratorAndTheManifest) {
  const fs::path dir = kAssets / "levels";
  const auto rows = levels::ParseManifest(levels::ReadFile(dir / levels::kManifestName), "manifest.tsv");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(levels::kPackSize));
  // Only these levels are made again, picked from the start, middle and end; the row count above
  // covers the length of the manifest.
  for (int no : {1, 2, 17, 333, 481, 1490}) {
    const levels::MadeLevel made = levels::MakeLevel(levels::kPackSeed, no);
    const decant::Level shipped = levels::ReadLevelFile(dir / levels::LevelFileName(no));
    EXPECT_EQ(BoardOf(shipped), made.board.tubes) << "level " << no;
    // Rows are in level order from index 0, so level 17 is row 16; the next check confirms that
    // order.
    const levels::ManifestRow& row = rows[static_cast<std::size_t>(no - 1)];
    EXPECT_EQ(row.no, no);
    EXPECT_EQ(row.moves, made.moves) << "level " << no;
    EXPECT_EQ(row.optimal, made.optimal) << "level " << no;
  }
}

// What a player feels over the pack: the shortest solutions get longer block by
// block, and positions offer more choices later on.
TEST(CommittedPack, DifficultyGrowsOnAverage) {
  const auto rows = levels::ParseManifest(levels::ReadFile(kAssets / "levels" / levels::kManifestName), "manifest.tsv");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(levels::kPackSize));
  constexpr std::size_t kBlock = 250;
  double previous = 0.0;
  for (std::size_t start = 0; start < rows.size(); start += kBlock) {
    // The last block may hold fewer than 250 levels, so its sum is divided by its real length.
    const std::size_t end = std::min(rows.size(), start + kBlock);
    double moves = 0.0;
    for (std::size_t i = start; i < end; ++i) moves += rows[i].moves;
    moves /= static_cast<double>(end - start);
    // Each block must average strictly more moves than the one before; the first is compared with
    // 0.
    EXPECT_GT(moves, previous) << "levels " << start + 1 << "-" << end;
    previous = moves;
  }
  double early = 0.0;
  double late = 0.0;
  // The conditional picks one of the two sums as the target of +=, so a single pass fills both
  // halves.
  for (std::size_t i = 0; i < rows.size(); ++i) (i < rows.size() / 2 ? early : late) += rows[i].branching;
  EXPECT_GT(late, early);
  EXPECT_EQ(rows.front().colours, 2);
  EXPECT_LE(rows.front().moves, 4);
}

// Every shipped level loads through the game's own level store, and what it
// loads is a level the board can play: numbered right, fits the board, each colour
// filling one tube, not already won.
TEST(CommittedPack, EveryLevelLoadsThroughTheLevelStore) {
  engine::Resources::SetAssetRoot(kAssets);
  for (int no = 1; no <= decant::LevelStore::kLevelCount; ++no) {
    const decant::Level level = decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, no);
    ASSERT_EQ(level.no, no);
    const BoardState board = levels::ToBoard(level);
    ASSERT_LE(board.tubes.size(), static_cast<std::size_t>(levels::kMaxStartTubes)) << "level " << no;
    // Counts the layers of each colour over all tubes. A count equal to the tube capacity means
    // that the colour can fill exactly one tube, with nothing missing or left over.
    std::map<std::int32_t, int> layers;
    for (const auto& tube : board.tubes) {
      for (std::int32_t id : tube) ++layers[id];
    }
    for (const auto& [id, count] : layers) ASSERT_EQ(count, decant::solver::kCapacity) << "level " << no;
    ASSERT_FALSE(decant::IsSolved(board)) << "level " << no;
  }
  // One past the last level: the store must refuse it instead of returning an empty or repeated
  // level.
  EXPECT_THROW(decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, 1491), std::out_of_range);
  engine::Resources::SetAssetRoot({});
}

}  // namespace

// The preference store where storage runs short of room or may only be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "tests/data/StorageFaultVfs.h"
#include "tests/data/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using decant::testing::StorageFaultVfs;
using decant::testing::TempDir;

class PrefsOnFaultyStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::SetNoticeHandler([](Prefs::Notice) {});  // none left from earlier tests
  }
  void TearDown() override {
    vfs.SetFreeBytes(std::nullopt);
    vfs.SetReadOnly(false);
    Prefs::Close();  // before the file system goes
    Prefs::SetNoticeHandler({});
    DataDir::Reset();
  }
  fs::path file() const { return dir.path() / Prefs::kFileName; }
  fs::path log() const { return dir.path() / (std::string(Prefs::kFileName) + "-wal"); }

  TempDir dir;
  StorageFaultVfs vfs;
};

// The keys below as a second connection reads them from the file.
std::map<std::string, std::string> Stored(const fs::path& file) {
  auto reader = PrefsStore::OpenFile(file);
  std::map<std::string, std::string> state;
  for (const char* key : {"a", "b", "note", "Easy_Level_Complete"}) {
    if (auto number = reader->FindInt(key)) state[key] = std::to_string(*number);
    if (auto text = reader->FindString(key)) state[key] = *text;
  }
  return state;
}

// Changes refused by a full disk are kept with later values of the same key in
// their place, and reach the file together once there is room: with room coming
// back a little at a time, the file only ever holds a state the game had.
TEST_F(PrefsOnFaultyStorage, RefusedChangesReachTheFileTogetherAsTheGameHadThem) {
  PrefsStore::OpenFile(file())->SetInt("Easy_Level_Complete", 10);  // closed: no log left
  Prefs::Open(dir.path());
  vfs.SetFreeBytes(0);
  using State = std::map<std::string, std::string>;
  std::vector<State> had = {{{"Easy_Level_Complete", "10"}}};
  const auto play = [&had](const char* key, const std::string& value, bool number) {
    number ? Prefs::SetInt(key, std::stoi(value)) : Prefs::SetString(key, value);
    had.push_back(had.back());
    had.back()[key] = value;
  };
  play("b", "1", true);
  play("a", "1", true);
  play("b", "2", true);
  play("note", std::string(20000, 'x'), false);  // needs pages of its own
  play("Easy_Level_Complete", "11", true);
  ASSERT_TRUE(Prefs::HasUnsavedWrites());
  EXPECT_EQ(Prefs::GetInt("b"), 2);
  EXPECT_EQ(Prefs::GetInt("Easy_Level_Complete"), 11);

  for (sqlite3_int64 room = 0; Prefs::HasUnsavedWrites(); room += 256) {
    ASSERT_LT(room, 64 * 1024) << "the changes never fit";
    vfs.SetFreeBytes(room);
    Prefs::RetryUnsaved();
    vfs.SetFreeBytes(std::nullopt);  // for the reader's own files
    const State now = Stored(file());
    ASSERT_NE(std::find(had.begin(), had.end(), now), had.end()) << "with " << room << " bytes of room";
  }
  EXPECT_EQ(Stored(file()), had.back());
}

// The write-ahead log stays a few pages long over a long session, and the room
// it keeps is written over in place: once the disk is full, new values of
// stored keys still reach the file.
TEST_F(PrefsOnFaultyStorage, TheLogStaysSmallAndItsRoomTakesChangesOnAFullDisk) {
  Prefs::Open(dir.path());
  std::uintmax_t longestLog = 0;
  for (int level = 1; level <= 300; ++level) {
    Prefs::SetInt("Easy_Level_" + std::to_string(level) + "_BestMoves", 20);
    Prefs::SetInt("Easy_Level_" + std::to_string(level) + "_Stars", 3);
    Prefs::SetInt("Easy_Level_Complete", level);
    Prefs::SetInt("playtimes", level);
    longestLog = std::max(longestLog, fs::file_size(log()));
  }
  EXPECT_LE(longestLog, 96u * 1024);

  Prefs::Close();  // the next session starts with an empty log
  Prefs::Open(dir.path());
  for (int replay = 1; replay <= 3; ++replay) Prefs::SetInt("playtimes", 300 + replay);  // levels played again
  vfs.SetFreeBytes(0);
  Prefs::SetInt("playtimes", 400);
  Prefs::SetInt("Easy_Level_Complete", 299);
  Prefs::SetInt("playtimes", 401);
  EXPECT_FALSE(Prefs::HasUnsavedWrites());
  Prefs::Close();
  vfs.SetFreeBytes(std::nullopt);
  auto store = PrefsStore::OpenFile(file());
  EXPECT_EQ(store->GetInt("playtimes"), 401);
  EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 299);
  EXPECT_EQ(store->GetInt("Easy_Level_300_Stars"), 3);
}

// A store the game may read but not write (a read-only file opens read-only
// without a word): the game is told, plays on from memory, and starts from
// everything the store holds, changes still in its log included.
TEST_F(PrefsOnFaultyStorage, AStoreThatMayOnlyBeReadIsCopiedWithItsLog) {
  TempDir left;  // what a run that was killed leaves: the store and its log
  {
    auto writer = PrefsStore::OpenFile(file());
    writer->SetInt("Easy_Level_Complete", 7);
    writer->SetString("note", "in the log");
    for (const char* suffix : {"", "-wal"}) {
      fs::copy_file(file().string() + suffix, left.path() / (std::string(Prefs::kFileName) + suffix));
    }
  }
  const fs::path leftFile = left.path() / Prefs::kFileName;
  ASSERT_GT(fs::file_size(leftFile.string() + "-wal"), 0u);

  vfs.SetReadOnly(true);
  EXPECT_EQ(PrefsStore::OpenInMemoryCopyOf(leftFile)->GetString("note"), "in the log");
  std::vector<Prefs::Notice> notices;
  Prefs::SetNoticeHandler([&](Prefs::Notice n) { notices.push_back(n); });
  DataDir::Set(left.path());
  EXPECT_EQ(Prefs::GetInt("Easy_Level_Complete"), 7);
  EXPECT_TRUE(Prefs::IsMemoryOnly());
  EXPECT_EQ(notices, std::vector<Prefs::Notice>{Prefs::Notice::NotSaving});
  Prefs::SetInt("Easy_Level_Complete", 8);  // played on in memory
  EXPECT_EQ(Prefs::GetInt("Easy_Level_Complete"), 8);
}

}  // namespace
}  // namespace engine

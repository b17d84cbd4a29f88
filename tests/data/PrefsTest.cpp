#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/Prefs.h"
#include "tests/data/TempDir.h"

namespace engine {
namespace {

using decant::testing::TempDir;

TEST(PrefsStore, KeepsOneIntegerOrTextPerKey) {
  auto store = PrefsStore::OpenInMemory();
  EXPECT_EQ(store->GetInt("a", 7), 7);
  EXPECT_EQ(store->GetString("a", "def"), "def");
  EXPECT_FALSE(store->HasKey("a"));

  store->SetInt("a", -42);
  EXPECT_EQ(store->GetInt("a", 7), -42);
  EXPECT_EQ(store->GetString("a", "def"), "def");  // an integer is not a text
  EXPECT_TRUE(store->HasKey("a"));

  store->SetString("a", "12");  // replaces the integer
  EXPECT_EQ(store->GetInt("a", 7), 7);
  EXPECT_EQ(store->GetString("a"), "12");

  store->SetString("empty", "");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "def"), "");

  store->SetInt("max", INT32_MAX);
  store->SetInt("min", INT32_MIN);
  EXPECT_EQ(store->GetInt("max"), INT32_MAX);
  EXPECT_EQ(store->GetInt("min"), INT32_MIN);

  store->DeleteAll();
  for (const char* key : {"a", "empty", "max", "min"}) EXPECT_FALSE(store->HasKey(key)) << key;
}

TEST(PrefsStore, KeysAndTextsAreDataNeverSql) {
  auto store = PrefsStore::OpenInMemory();
  const std::string tricky[] = {"x'); DELETE FROM prefs; --",  "\"quoted\"", "with\nnewline", "caf\xC3\xA9", "?1",
                                std::string("nul\0inside", 10)};
  store->SetInt("keep", 1);
  for (const std::string& key : tricky) store->SetString(key, key + " value");
  for (const std::string& key : tricky) EXPECT_EQ(store->GetString(key), key + " value");
  EXPECT_FALSE(store->HasKey("nul"));  // the whole key counts, not a C-string prefix
  EXPECT_EQ(store->GetInt("keep"), 1);
}

// A closed store holding progress and a text.
void WriteProgress(const std::filesystem::path& file) {
  auto store = PrefsStore::OpenFile(file);
  store->SetInt("Easy_Level_Complete", 12);
  store->SetString("ad_time", "1.5");
}

// Only keys that start with the prefix, byte for byte, and only integers.
TEST(PrefsStore, ReadsTheIntegersUnderAPrefixInOneGo) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("Easy_Level_", 1);  // the prefix itself
  store->SetInt("Easy_Level_9_Stars", 2);
  store->SetInt("Easy_Level_10_Stars", 3);
  store->SetString("Easy_Level_2_Stars", "3");  // a text is passed over
  store->SetInt("Easy_Level`", 4);              // the first key beyond the prefix
  store->SetInt("Easy_Level", 5);               // shorter: before it
  store->SetInt("Normal_Level_1_Stars", 6);
  store->SetInt("\xFF\xFF", 7);
  store->SetInt("\xFF\xFFz", 8);
  using Rows = PrefsStore::IntRows;
  EXPECT_EQ(store->IntsWithPrefix("Easy_Level_"),
            (Rows{{"Easy_Level_", 1}, {"Easy_Level_10_Stars", 3}, {"Easy_Level_9_Stars", 2}}));
  EXPECT_EQ(store->IntsWithPrefix("Hard_"), Rows{});
  EXPECT_EQ(store->IntsWithPrefix("\xFF\xFF"), (Rows{{"\xFF\xFF", 7}, {"\xFF\xFFz", 8}}));  // no upper end
  EXPECT_EQ(store->IntsWithPrefix("").size(), 8u);
}

TEST(PrefsStore, PersistsInItsFile) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  WriteProgress(file);
  auto again = PrefsStore::OpenFile(file);
  EXPECT_EQ(again->GetInt("Easy_Level_Complete"), 12);
  EXPECT_EQ(again->GetString("ad_time"), "1.5");
}

void WriteNotADatabase(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary) << "plain text where the store should be\n" << std::string(4096, 'Z');
}

// A real store whose later pages are overwritten with garbage.
void WriteDamagedDatabase(const std::filesystem::path& file) {
  {
    auto store = PrefsStore::OpenFile(file);
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
  }
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4096);
  f << std::string(3 * 4096, '\x5A');
}

// The hook sees each write already committed to the file, and only writes
// reach it: what it copies from the file is the state after that write.
TEST(PrefsStore, CommitHookRunsAfterEachWriteWithTheWriteInTheFile) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "prefs.sqlite";
  std::vector<std::string> seen;
  PrefsStore::SetCommitHook([&seen](const std::filesystem::path& committed) {
    auto reader = PrefsStore::OpenFile(committed);
    seen.push_back(std::to_string(reader->GetInt("n", -1)) + "/" + reader->GetString("s", "-"));
  });
  {
    auto store = PrefsStore::OpenFile(file);
    store->SetInt("n", 3);
    store->SetString("s", "x");
    EXPECT_EQ(store->GetInt("n"), 3);
    EXPECT_TRUE(store->HasKey("s"));
    store->DeleteAll();
    auto memory = PrefsStore::OpenInMemory();
    memory->SetInt("n", 9);
  }
  PrefsStore::SetCommitHook({});
  EXPECT_EQ(seen, (std::vector<std::string>{"3/-", "3/x", "-1/-"}));
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndTheGameStartsFresh) {
  for (auto damage : {&WriteNotADatabase, &WriteDamagedDatabase}) {
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    damage(file);
    ::testing::internal::CaptureStderr();
    auto store = PrefsStore::OpenFile(file);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is not a readable database"), std::string::npos) << log;
    EXPECT_NE(log.find("fresh defaults"), std::string::npos) << log;

    store->SetInt("Easy_Level_Complete", 3);
    EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 3);

    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) ++moved;
    }
    EXPECT_EQ(moved, 1);
  }
}

// Rows that can still be read from a damaged store come back in the fresh one;
// the damaged file is set aside untouched.
TEST(PrefsStore, ReadableRowsOfADamagedStoreAreSalvaged) {
  constexpr int kKeys = 400;
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    bool progressBack;
    int keys = kKeys;
    std::size_t valueSize = 100;
  } cases[] = {
      {"a middle page overwritten",
       [](std::string& b) {
         const std::size_t page = b.size() / 4096 / 2;
         std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(page * 4096), 4096, '\x5A');
       },
       true},
      {"a page's header flipped",
       [](std::string& b) {
         const std::size_t at = (b.size() / 4096 / 2 + 1) * 4096;
         for (std::size_t i = at; i < at + 8; ++i) b[i] = static_cast<char>(b[i] ^ 0xFF);
       },
       true},
      {"last page cut off", [](std::string& b) { b.resize(b.size() - 4096); }, true},
      {"a page's header flipped in a store over 256 pages",
       [](std::string& b) {
         const std::size_t at = (b.size() / 4096 / 2 + 1) * 4096;
         for (std::size_t i = at; i < at + 8; ++i) b[i] = static_cast<char>(b[i] ^ 0xFF);
       },
       true, 1100, 900},
      {"not a database", [](std::string& b) { b.assign(8192, 'x'); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    {
      auto store = PrefsStore::OpenFile(file);
      store->SetInt("Easy_Level_Complete", 12);
      store->SetString("ad_time", "1.5");
      for (int i = 0; i < c.keys; ++i)
        store->SetString("key" + std::to_string(1000 + i), std::string(c.valueSize, 'v'));
    }
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    ::testing::internal::CaptureStderr();
    auto store = PrefsStore::OpenFile(file);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("is not a readable database"), std::string::npos) << log;
    int salvaged = 0;
    for (int i = 0; i < c.keys; ++i) salvaged += store->HasKey("key" + std::to_string(1000 + i)) ? 1 : 0;
    if (c.progressBack) {
      EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 12);
      EXPECT_EQ(store->GetString("ad_time"), "1.5");
      EXPECT_GT(salvaged, 0);
      EXPECT_LT(salvaged, c.keys) << "the damage did not cost a row: the case shows nothing";
      EXPECT_NE(log.find("salvaged " + std::to_string(salvaged + 2) + " rows"), std::string::npos) << log;
    } else {
      EXPECT_FALSE(store->HasKey("Easy_Level_Complete"));
      EXPECT_NE(log.find("salvaged 0 rows"), std::string::npos) << log;
    }
    // The set-aside copy is the damaged file as it was.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) != 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
    }
    store->SetInt("Easy_Level_Complete", 13);  // and the fresh store takes writes
    EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 13);
  }
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store whose header SQLite will not work with (a format it does not know, a
// write format that makes it read-only, fields out of range) is damaged like
// any other: it is set aside, its rows come back, and the new store saves.
TEST(PrefsStore, ADamagedHeaderIsSetAsideAndTheStoreSavesAgain) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  WriteProgress(file);
  const std::string good = ReadBytes(file);
  // The two seen in the field, and each fixed field SQLite checks damaged alone: the
  // rows come back whole.
  for (const auto& [at, value] :
       {std::pair{47, 9}, std::pair{18, 3}, std::pair{21, 0}, std::pair{22, 0}, std::pair{23, 0}, std::pair{59, 7}}) {
    SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
    std::string bytes = good;
    bytes[at] = static_cast<char>(value);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    ::testing::internal::CaptureStderr();
    auto store = PrefsStore::OpenFile(file);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("salvaged 2 rows"), std::string::npos) << log;
    EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 12);
    EXPECT_EQ(store->GetString("ad_time"), "1.5");
    store->SetInt("Easy_Level_Complete", 13);
    store.reset();
    EXPECT_EQ(PrefsStore::OpenFile(file)->GetInt("Easy_Level_Complete"), 13);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0) {
        EXPECT_TRUE(ReadBytes(entry.path()) == bytes) << "the damaged store was not kept as it was";
        std::filesystem::remove(entry.path());
      }
    }
  }
  // Every header byte, damaged in a few ways: the store that opens takes writes.
  for (int at = 0; at < 100; ++at) {
    for (const int value : {0x00, 0x03, 0x09, 0xFF}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      ::testing::internal::CaptureStderr();
      try {
        PrefsStore::OpenFile(file)->SetInt("Easy_Level_Complete", 14);
        EXPECT_EQ(PrefsStore::OpenFile(file)->GetInt("Easy_Level_Complete"), 14) << "byte " << at << " = " << value;
      } catch (const PrefsError& e) {
        ADD_FAILURE() << "byte " << at << " = " << value << ": " << e.what();
      }
      ::testing::internal::GetCapturedStderr();
    }
  }
}

// What a run that could not write the store leaves in the place of its log
// index (here a folder) is cleared away, and the store saves again.
TEST(PrefsStore, ALogIndexInTheWayIsPutRight) {
  for (const bool withContent : {false, true}) {
    SCOPED_TRACE(withContent ? "a folder with a file in it" : "an empty folder");
    TempDir dir;
    const auto file = dir.path() / "prefs.sqlite";
    PrefsStore::OpenFile(file)->SetInt("Easy_Level_Complete", 5);
    const std::filesystem::path index = file.string() + "-shm";
    std::filesystem::create_directories(index);
    if (withContent) std::ofstream(index / "kept") << "x";
    PrefsStore::OpenFile(file)->SetInt("Easy_Level_Complete", 6);
    EXPECT_EQ(PrefsStore::OpenFile(file)->GetInt("Easy_Level_Complete"), 6);
    EXPECT_FALSE(std::filesystem::is_directory(index));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      setAside += entry.path().filename().string().rfind("prefs.sqlite-shm.corrupt-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(setAside, withContent ? 1 : 0);
  }
}

TEST(PrefsStore, UnwritableLocationIsAClearError) {
  TempDir dir;
  const auto notAFolder = dir.path() / "file";
  std::ofstream(notAFolder) << "x";
  try {
    PrefsStore::OpenFile(notAFolder / "prefs.sqlite");
    ADD_FAILURE() << "opened a store under a regular file";
  } catch (const PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be opened"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Prefs::Open(notAFolder / "data"), PrefsError);
}

// Runs `body` in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(PrefsStore, StoreThatCannotBeWrittenRaisesAClearError) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  PrefsStore::OpenFile(file)->SetInt("k", 1);
  // The child may not grow any file (a full disk, as far as the store can tell).
  const int result = InChild([&] {
    auto store = PrefsStore::OpenFile(file);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      store->SetString("big", std::string(200000, 'x'));
    } catch (const PrefsError& e) {
      return std::string(e.what()).find("(key \"big\") cannot be written") != std::string::npos ? 0 : 2;
    }
    return 1;  // the write claimed success
  });
  EXPECT_EQ(result, 0);
  auto store = PrefsStore::OpenFile(file);
  EXPECT_EQ(store->GetInt("k"), 1);
  EXPECT_FALSE(store->HasKey("big"));
}

// A full disk: the game's writes are kept in memory, read back from there, the
// player is told once, and they reach the file once there is room again.
TEST(Prefs, WritesThatStorageRefusesAreKeptAndSavedWhenThereIsRoom) {
  TempDir dir;
  const int result = InChild([&] {
    int notices = 0;
    Prefs::SetNoticeHandler([&](Prefs::Notice n) { notices += n == Prefs::Notice::WriteFailed ? 1 : 100; });
    Prefs::Open(dir.path());
    Prefs::SetInt("Easy_Level_Complete", 10);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::SetInt("Easy_Level_Complete", 11);
    Prefs::SetString("note", "kept");
    if (Prefs::GetInt("Easy_Level_Complete") != 11 || Prefs::GetString("note") != "kept") return 2;
    if (!Prefs::HasKey("note")) return 7;  // a key only in memory is there all the same
    if (!Prefs::HasUnsavedWrites() || notices != 1) return 3;
    if (Prefs::RetryUnsaved()) return 4;  // still no room
    limit.rlim_cur = hard;
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::SetInt("playtimes", 3);  // the next write takes the kept ones along
    if (Prefs::HasUnsavedWrites() || notices != 1) return 5;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::SetInt("playtimes", 4);
    if (!Prefs::HasUnsavedWrites() || notices != 2) return 6;  // a new refusal is told again
    limit.rlim_cur = hard;
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::Close();  // closing gives the kept change its last try
    return 0;
  });
  ASSERT_EQ(result, 0);
  auto store = PrefsStore::OpenFile(dir.path() / Prefs::kFileName);
  EXPECT_EQ(store->GetInt("Easy_Level_Complete"), 11);
  EXPECT_EQ(store->GetString("note"), "kept");
  EXPECT_EQ(store->GetInt("playtimes"), 4);
}

// The process-wide store answers with what the game wrote, kept writes included.
TEST(Prefs, APrefixReadSeesWritesKeptInMemory) {
  TempDir dir;
  const int result = InChild([&] {
    Prefs::Open(dir.path());
    Prefs::SetInt("Easy_Level_1_Stars", 1);
    Prefs::SetInt("Easy_Level_2_Stars", 2);
    Prefs::SetInt("Easy_Level_3_Stars", 3);
    const auto before = Prefs::WriteSerial();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    Prefs::SetInt("Easy_Level_2_Stars", 20);      // replaces a stored one
    Prefs::SetString("Easy_Level_3_Stars", "x");  // hides a stored one
    Prefs::SetInt("Easy_Level_0_Stars", 5);       // new
    if (!Prefs::HasUnsavedWrites()) return 2;
    if (Prefs::WriteSerial() == before) return 3;
    const PrefsStore::IntRows want{{"Easy_Level_0_Stars", 5}, {"Easy_Level_1_Stars", 1}, {"Easy_Level_2_Stars", 20}};
    return Prefs::IntsWithPrefix("Easy_Level_") == want ? 0 : 4;
  });
  EXPECT_EQ(result, 0);
}

// A data folder the store cannot live in: the game plays on from memory, and
// the notice waits for the first handler.
TEST(Prefs, UnusableDataFolderFallsBackToMemoryOnce) {
  TempDir dir;
  std::ofstream(dir.path() / "plain") << "x";
  std::filesystem::create_directories(dir.path() / "taken" / Prefs::kFileName);
  for (const std::filesystem::path& folder : {dir.path() / "plain", dir.path() / "plain" / "below",
                                              std::filesystem::path("/dev/null"), dir.path() / "taken"}) {
    DataDir::Set(folder);
    Prefs::Close();
    Prefs::SetInt("Easy_Level_Complete", 4);
    EXPECT_TRUE(Prefs::IsMemoryOnly()) << folder;
    EXPECT_EQ(Prefs::GetInt("Easy_Level_Complete"), 4) << folder;
    EXPECT_FALSE(Prefs::HasUnsavedWrites()) << folder;
    std::vector<Prefs::Notice> notices;
    Prefs::SetNoticeHandler([&](Prefs::Notice n) { notices.push_back(n); });
    EXPECT_EQ(notices, std::vector<Prefs::Notice>{Prefs::Notice::NotSaving}) << folder;
    Prefs::SetNoticeHandler({});
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "plain"));

  // A store that can be read but not written (here its log's place is taken):
  // the session starts from what it holds.
  const auto kept = dir.path() / "kept";
  std::filesystem::create_directories(kept);
  PrefsStore::OpenFile(kept / Prefs::kFileName)->SetInt("Easy_Level_Complete", 9);
  std::filesystem::create_directories(kept / (std::string(Prefs::kFileName) + "-wal"));
  DataDir::Set(kept);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("Easy_Level_Complete"), 9);
  EXPECT_TRUE(Prefs::IsMemoryOnly());
  Prefs::Close();
  DataDir::Reset();
}

// A child process writes a stream of preferences and reports each write after
// the call returned; it is killed mid-stream. Every reported write must be there.
TEST(PrefsStore, WritesThatReturnedSurviveAKill) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  PrefsStore::OpenFile(file);  // create the schema up front

  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(acks[0]);
    auto store = PrefsStore::OpenFile(file);
    for (std::int32_t i = 0; i < 1000000; ++i) {
      store->SetInt("key" + std::to_string(i), i);
      store->SetString("text" + std::to_string(i), std::to_string(i));
      if (write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(0);
  }
  close(acks[1]);
  std::int32_t last = -1, got = 0;
  while (last < 150 && read(acks[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
  kill(child, SIGKILL);
  // Writes acknowledged while the kill was on its way count too.
  while (read(acks[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
  close(acks[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child was not killed mid-stream";
  ASSERT_GE(last, 150);

  auto store = PrefsStore::OpenFile(file);
  for (std::int32_t i = 0; i <= last; ++i) {
    ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), i) << "write " << i << " of " << last << " lost";
    ASSERT_EQ(store->GetString("text" + std::to_string(i)), std::to_string(i));
  }
}

TEST(Prefs, DefaultStoreOpensInTheChosenDataFolder) {
  TempDir dir;
  DataDir::Set(dir.path() / "data");
  Prefs::Close();
  Prefs::SetInt("x", 5);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / Prefs::kFileName));
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("x"), 5);  // reopened lazily from the same folder
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("x"));
  Prefs::Close();
  DataDir::Reset();
}

}  // namespace
}  // namespace engine

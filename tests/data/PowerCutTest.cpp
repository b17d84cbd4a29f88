// The preference store under a power cut: what SQLite wrote but never synced is
// gone when the machine comes back, so only saves that reached storage before
// they returned survive. A process kill cannot show this (the system keeps
// unsynced data across it); the power-cut file system can.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "tests/data/StorageFaultVfs.h"
#include "tests/data/TempDir.h"

namespace engine {
namespace {

using decant::testing::StorageFaultVfs;
using decant::testing::TempDir;

TEST(PrefsStore, EverySaveThatReturnedSurvivesAPowerCut) {
  TempDir dir;
  StorageFaultVfs vfs;
  auto store = PrefsStore::OpenFile(dir.path() / "prefs.sqlite");
  int saved = 0;
  for (const int cutAfter : {1, 6, 40}) {
    for (; saved < cutAfter; ++saved) {
      store->SetInt("Easy_Level_Complete", saved + 1);
      store->SetString("text" + std::to_string(saved), std::to_string(saved));
    }
    SCOPED_TRACE(saved);
    TempDir after;
    vfs.CutPowerInto(dir.path(), after.path());  // the store is still open, as in a game cut off mid-run
    auto restarted = PrefsStore::OpenFile(after.path() / "prefs.sqlite");
    EXPECT_EQ(restarted->GetInt("Easy_Level_Complete", -1), saved);
    for (int i = 0; i < saved; ++i) ASSERT_EQ(restarted->GetString("text" + std::to_string(i)), std::to_string(i));
  }
  EXPECT_GT(vfs.syncCount(), 0) << "the store did not write through the power-cut file system";
}

}  // namespace
}  // namespace engine

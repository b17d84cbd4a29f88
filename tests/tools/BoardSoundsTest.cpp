// The browser build makes the board's sounds in the page instead of downloading
// them: the synthesis must give the shipped files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/make-sounds/BoardSounds.h"

namespace {

// Synthesises the board's sounds into a temporary folder, compares them with the shipped files as
// raw bytes, and checks that a failed write reports which file it was.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(BoardSounds, SynthesisGivesTheShippedFilesExactly) {
  const std::filesystem::path shipped = std::filesystem::path(DECANT_TEST_ASSET_DIR) / "sounds";
  const auto made = std::filesystem::temp_directory_path() / ("decant-sounds-" + std::to_string(::getpid()));
  ASSERT_TRUE(decant::sounds::WriteBoardSounds(made));
  int files = 0;
  // Walks the shipped files, so each .wav there needs a synthesised twin.
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    const auto mine = made / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(mine)) << entry.path().filename() << " is not synthesised";
    // Compared inside EXPECT_TRUE so that a mismatch does not print binary data.
    EXPECT_TRUE(Bytes(mine) == Bytes(entry.path())) << entry.path().filename() << " differs from the shipped file";
  }
  // Without this, a folder holding no .wav files would pass with nothing compared.
  EXPECT_GT(files, 0);
  std::filesystem::remove_all(made);
}

TEST(BoardSounds, AFolderThatCannotBeWrittenNamesTheFile) {
  std::string failed;
  // Folders cannot be created under /proc on Linux, even by root, so the write fails for every
  // user.
  EXPECT_FALSE(decant::sounds::WriteBoardSounds("/proc/decant-no-such-folder", &failed));
  EXPECT_NE(failed.find("lift.wav"), std::string::npos) << failed;
}

}  // namespace

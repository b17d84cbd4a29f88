// The game's command line: every mistake is an error with the usage and a
// non-zero exit, and the display hint comes only when there is no display.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/e2e/Child.h"

namespace decant::e2e {
namespace {

TEST(CommandLine, MistakesAreErrorsWithTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--level=5"}, "unknown option \"--level=5\""},
      {{"--level", "1", "--autoplay", "1-2"}, "--level does not go with --autoplay"},
      {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
      {{"--assets", ""}, "--assets needs a value"},
      {{"--window", "100000x100000"}, "--window width needs a whole number from 1 to 4096"},
      {{"--window", "540x4097"}, "--window height needs a whole number from 1 to 4096"},
      {{"--level", "1491"}, "--level needs a whole number from 1 to 1490, not \"1491\""},
      {{"--level", "0"}, "--level needs a whole number from 1 to 1490"},
      {{"--level", "2", "--level", "3"}, "option \"--level\" is given more than once"},
      {{"--screenshot", "a.png", "--screenshot", "b.png"}, "option \"--screenshot\" is given more than once"},
      {{"--frames", "+5"}, "--frames needs a whole number of at least 1, not \"+5\""},
      {{"--window", "+540x960"}, "--window width needs a whole number from 1 to 4096, not \"+540\""},
      {{"--level", " 5"}, "--level needs a whole number from 1 to 1490, not \" 5\""},
      {{"--autoplay", "1-2"}, "--frames does not go with --autoplay"},
      {{"--ads", "fill,load=1e10"}, "bad load time \"1e10\" (at most 86400 seconds)"},
      {{"--services", "available,delay=1e300"}, "bad delay \"1e300\" (at most 86400 seconds)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{DECANT_EXE, "--headless"};
    if (std::find(c.args.begin(), c.args.end(), "--frames") == c.args.end()) argv.insert(argv.end(), {"--frames", "1"});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ChildResult r = RunChild(argv, std::chrono::seconds(60));
    SCOPED_TRACE(c.says);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: decant [options]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--autoplay-limit"), std::string::npos) << "the game's options are missing: " << r.err;
  }
}

// A window that fails for another reason than a missing display (here its
// font) is reported as it is, without sending the player to a virtual display.
TEST(CommandLine, DisplayHintOnlyWhenThereIsNoDisplay) {
  const auto empty = std::filesystem::temp_directory_path() / ("decant-e2e-noassets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  const ChildResult missingFont =
      RunChild({DECANT_EXE, "--frames", "2", "--assets", empty.string()}, std::chrono::seconds(60));
  std::filesystem::remove_all(empty);
  EXPECT_EQ(missingFont.code, 1) << missingFont.err;
  EXPECT_NE(missingFont.err.find("no font named"), std::string::npos) << missingFont.err;
  EXPECT_EQ(missingFont.err.find("xvfb-run"), std::string::npos) << missingFont.err;
}

// With no sound driver named: a headless run opens no sound device at all (even
// when the command line opens a level before the loop), and a window run says
// in one line of its own what came of sound, without the sound system's noise.
TEST(CommandLine, SoundProbingStaysOffThePlayersTerminal) {
  const auto data = std::filesystem::temp_directory_path() / ("decant-e2e-sound-" + std::to_string(::getpid()));
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--level", "5", "--frames", "30"},
      {"--headless", "--frames", "30"},
      {"--frames", "30"},  // a window, on the dummy video driver
  };
  for (const auto& run : runs) {
    std::filesystem::remove_all(data);
    std::vector<std::string> argv{"/usr/bin/env", "-u", "SDL_AUDIODRIVER", DECANT_EXE, "--data-dir", data.string()};
    argv.insert(argv.end(), run.begin(), run.end());
    const ChildResult r = RunChild(argv, std::chrono::seconds(60));
    SCOPED_TRACE(run.front() + " " + run[1]);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
    if (run.front() == "--headless") {
      EXPECT_EQ((r.out + r.err).find("audio:"), std::string::npos) << r.out << r.err;
    }
  }
  std::filesystem::remove_all(data);
}

// A level opened from the command line skips the start-up scene; a crash in it
// still leaves a fatal report naming the level.
TEST(CommandLine, ACrashInALevelOpenedDirectlyIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own SIGSEGV handler answers before the game's crash reporter";
#endif
  const auto data = std::filesystem::temp_directory_path() / ("decant-e2e-crash-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  Child game({DECANT_EXE, "--headless", "--level", "3", "--frames", "100000000", "--data-dir", data.string()});
  game.Read(std::chrono::milliseconds(3000));  // the reporter's dependency check answers first
  game.Signal(SIGSEGV);
  const ChildResult crashed = game.Finish(std::chrono::seconds(30));
  EXPECT_FALSE(crashed.exited);
  std::string report;
  if (std::filesystem::is_directory(data / "crash_reports")) {
    for (const auto& e : std::filesystem::directory_iterator(data / "crash_reports")) {
      std::ifstream in(e.path());
      report.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  std::filesystem::remove_all(data);
  EXPECT_NE(report.find("level: fatal"), std::string::npos) << "no crash report";
  EXPECT_NE(report.find("level in play: 3"), std::string::npos) << report;
}

// SIGTERM ends a headless run as a closed window ends a windowed one: the game
// exits normally, and an autoplay stops with its summary and a failing code.
TEST(CommandLine, TerminationSignalEndsHeadlessRuns) {
  Child game({DECANT_EXE, "--headless", "--frames", "100000000"});
  game.Read(std::chrono::milliseconds(500));
  game.Signal(SIGTERM);
  const ChildResult ended = game.Finish(std::chrono::seconds(30));
  EXPECT_TRUE(ended.exited) << "killed by signal " << ended.code;
  EXPECT_EQ(ended.code, 0) << ended.err;

  Child autoplay({DECANT_EXE, "--headless", "--autoplay", "1-1490"});
  autoplay.Read(std::chrono::seconds(60),
                [](const std::string& out) { return out.find(": won in") != std::string::npos; });
  autoplay.Signal(SIGTERM);
  const ChildResult stopped = autoplay.Finish(std::chrono::seconds(30));
  EXPECT_TRUE(stopped.exited) << "killed by signal " << stopped.code;
  EXPECT_EQ(stopped.code, 1);
  EXPECT_NE(stopped.out.find("not won: the run was told to stop"), std::string::npos) << stopped.out;
  EXPECT_NE(stopped.out.find("autoplay: "), std::string::npos) << stopped.out;
}

// The first frame is the start-up screen, which reads no stored setting: the
// store (and the library behind it) opens after it, so a one-frame run in a
// fresh data folder leaves no store behind. The pause panel's switches, built
// hidden at start-up, read their settings when first shown.
TEST(CommandLine, TheFirstFrameOpensNoStore) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("decant-first-frame-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const ChildResult r = RunChild({DECANT_EXE, "--headless", "--frames", "1", "--data-dir", data.string()});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite")) << "something before the first frame read the store";
  std::filesystem::remove_all(data);
}

// Every line of the help starts its text in one column, option lines and their
// continuations alike.
TEST(CommandLine, HelpLinesUpItsText) {
  const ChildResult r = RunChild({DECANT_EXE, "--help"}, std::chrono::seconds(30));
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0) continue;  // headings
    const bool option = line.rfind("  -", 0) == 0;
    // An option's text starts after the gap of two or more spaces that ends its name and value.
    const std::size_t text = option ? line.find_first_not_of(' ', line.find("  ", 2)) : line.find_first_not_of(' ');
    EXPECT_EQ(text, 23u) << "\"" << line << "\"";
    options += option ? 1 : 0;
  }
  EXPECT_GE(options, 12);
}

}  // namespace
}  // namespace decant::e2e

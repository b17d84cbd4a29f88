// The app: engine options and a headless run with a screenshot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <csignal>
#include <filesystem>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Scene.h"
#include "engine/media/App.h"
#include "engine/media/Audio.h"
#include "engine/media/Image.h"
#include "engine/media/UI.h"

using namespace engine;

namespace {

// Checks App in two stages: turning command-line words into AppOptions, then driving whole runs
// from those options. The run tests follow one order: reset Engine and UI, fill in the options,
// construct App, register and load a scene, call Run and compare the frame counters. Each App
// lives in an inner scope, so what is checked after it also holds once the App is gone. Engine,
// scenes and sound are reached through static calls, which is why the tests put shared state back
// before they finish.
TEST(AppOptions, EngineOptionsAreTakenAndTheRestLeftForTheGame) {
  // The game's own --level 7 sits between engine options, so the parser has to step over words it
  // does not know and still find the ones behind them.
  std::vector<std::string> args{"--headless",   "--level", "7",          "--frames", "12",
                                "--screenshot", "s.png",   "--data-dir", "/tmp/d",   "--assets",
                                "/tmp/a",       "--seed",  "42",         "--window", "270x480"};
  // ParseOptions edits the list it is given: engine options leave it together with their values,
  // and the last check shows that --level and 7 remain in their order.
  AppOptions o = App::ParseOptions(args);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 12);
  EXPECT_TRUE(o.framesGiven);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assetDir, "/tmp/a");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.width, 270);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(args, (std::vector<std::string>{"--level", "7"}));

  std::vector<std::string> headlessOnly{"--headless"};
  const AppOptions defaulted = App::ParseOptions(headlessOnly);
  // A headless run without --frames gets the default count, and framesGiven is what tells that
  // apart from the same number typed by hand.
  EXPECT_EQ(defaulted.frames, AppOptions::kDefaultHeadlessFrames);
  EXPECT_FALSE(defaulted.framesGiven);  // the default is no --frames: autoplay takes it
}

TEST(AppOptions, BadValuesAreRefusedWithAMessage) {
  // The cases cover a missing value, zero, a word in place of a number, a negative seed, a seed
  // above 4294967295 (the largest 32-bit unsigned value), a window with one side only, sides of
  // zero or of great size, and an empty folder name. The loop variable is a copy because
  // ParseOptions needs a list it can change.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--frames"},
                                                                            {"--frames", "0"},
                                                                            {"--frames", "ten"},
                                                                            {"--seed", "-1"},
                                                                            {"--seed", "99999999999"},
                                                                            {"--window", "540"},
                                                                            {"--window", "0x960"},
                                                                            {"--window", "100000x100000"},
                                                                            {"--window", "540x4097"},
                                                                            {"--screenshot"},
                                                                            {"--data-dir", ""}}) {
    EXPECT_THROW(App::ParseOptions(bad), std::invalid_argument) << bad[0];
  }
}

TEST(App, HeadlessRunWritesTheLastFrameAndKeepsTheDataDir) {
  Engine::ResetForTests();
  UI::Reset();
  const auto dir = mediatest::TempPath("app");
  // Leftovers of an earlier run go first, so the folder check further down can only pass if App
  // created the data folder itself.
  std::filesystem::remove_all(dir);
  AppOptions o;
  o.headless = true;
  o.frames = 3;
  o.width = 200;
  o.height = 300;
  o.screenshot = (dir / "shot.png").string();
  o.dataDir = (dir / "data").string();
  {
    App app(o);
    EXPECT_EQ(App::current(), &app);
    EXPECT_EQ(App::dataDir(), o.dataDir);
    EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));
    // The scene holds a camera and nothing else, so its blue background fills the whole picture.
    SceneManager::Register("app-test", [] { mediatest::MakeCamera()->backgroundColor = Color{0, 0, 1, 1}; });
    SceneManager::LoadSceneNow("app-test");
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 3);
    // Three frames run but one is drawn, so the screenshot of the last frame has to show the
    // picture drawn in the first.
    EXPECT_EQ(app.framesDrawn(), 1);  // nothing moved after the first frame
  }
  EXPECT_EQ(App::current(), nullptr);
  Image shot = LoadImageFile(o.screenshot);
  EXPECT_EQ(shot.width(), 200);
  EXPECT_EQ(shot.height(), 300);
  // The centre of the 200x300 picture: colour parts from 0 to 1 become bytes from 0 to 255, so
  // Color{0, 0, 1, 1} reads back as {0, 0, 255, 255}.
  EXPECT_EQ(shot.At(100, 150), (Rgba8{0, 0, 255, 255}));
  Engine::ResetForTests();
  std::filesystem::remove_all(dir);
}

// A termination signal ends an endless run like a closed window, and the quit
// lets the game's exit work run to its end (undrawn) before Run returns.
TEST(App, TerminationSignalEndsTheRunAfterTheExitWork) {
  struct SignalAtFrameFive : Component {
    void Update() override {
      // std::raise runs the handler before it returns, so the signal arrives in the middle of
      // frame 5, and that frame still counts as run.
      if (Time::frameCount() == 5) std::raise(SIGTERM);
    }
  };
  Engine::ResetForTests();
  UI::Reset();
  AppOptions o;
  o.headless = true;
  o.frames = 0;  // until something ends it
  o.width = 20;
  o.height = 20;
  {
    App app(o);
    SceneManager::Register("app-term", [] {
      mediatest::MakeCamera();
      CreateGameObject("signal")->AddComponent<SignalAtFrameFive>();
    });
    SceneManager::LoadSceneNow("app-term");
    // Exit work returns true while it has more to do. It is true up to frame 39 and false at 40,
    // so game time ends at 40 while framesRun stays at the 5 frames before the quit.
    Application::SetExitWork([] { return Time::frameCount() < 40; });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 5);
    EXPECT_EQ(Time::frameCount(), 40);
  }
  // Exit work and signal handling are process-wide, so both are put back before other tests run.
  Application::SetExitWork({});
  std::signal(SIGTERM, SIG_DFL);
  Engine::ResetForTests();
}

// Sound opens only after the first frame is out, and not at all when the run
// ends with that frame.
TEST(App, SoundOpensAfterTheFirstFrame) {
  struct Case {
    int frames;
    bool openAtEnd;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    Engine::ResetForTests();
    UI::Reset();
    // Sound left open by the previous case would make both checks on isOpen meaningless.
    Audio::Close();
    AppOptions o;
    o.headless = true;
    o.frames = c.frames;
    o.width = 40;
    o.height = 40;
    // Starts as true so that the test also fails if the scene builder below never runs.
    bool openDuringFirstFrame = true;
    {
      App app(o);
      SceneManager::Register("app-sound-test", [&] {
        mediatest::MakeCamera();
        // Runs while the first frame is built.
        openDuringFirstFrame = Audio::isOpen();
      });
      SceneManager::LoadSceneNow("app-sound-test");
      EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_FALSE(openDuringFirstFrame) << c.frames;
    // Asked after the App is destroyed: sound that a run opened stays open, hence the explicit
    // Close below. Sound that was never opened does not count as silent either.
    EXPECT_EQ(Audio::isOpen(), c.openAtEnd) << c.frames;
    EXPECT_FALSE(Audio::isSilent()) << c.frames;
    Audio::Close();
    Engine::ResetForTests();
  }
}

TEST(App, WindowRunCapturesTheLastFrameBeforePresenting) {
  Engine::ResetForTests();
  UI::Reset();
  // SDL counts subsystem starts, so this one keeps video up around the App's own use and is paired
  // with the SDL_QuitSubSystem at the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver in tests
  const auto shot = mediatest::TempPath("window-shot.png");
  AppOptions o;
  o.frames = 3;
  o.width = 120;
  o.height = 200;
  // The picture has to be read before presenting, because SDL does not promise what the back
  // buffer holds afterwards.
  o.screenshot = shot.string();
  {
    App app(o);
    SceneManager::Register("app-window-test", [] { mediatest::MakeCamera()->backgroundColor = Color{1, 0, 0, 1}; });
    SceneManager::LoadSceneNow("app-window-test");
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 3);
  }
  Image img = LoadImageFile(shot.string());
  std::filesystem::remove(shot);
  EXPECT_EQ(img.width(), 120);
  EXPECT_EQ(img.height(), 200);
  EXPECT_EQ(img.At(60, 100), (Rgba8{255, 0, 0, 255}));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Engine::ResetForTests();
}

}  // namespace

#pragma once
// The application: options, the main loop and its pacing, and the folders the
// game reads and writes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/Image.h"
#include "engine/platform/Platform.h"

namespace engine {

struct AppOptions {
  bool headless = false;
  /// Frames to run; 0 = until the game quits or the window closes. Headless
  /// runs default to kDefaultHeadlessFrames.
  int frames = 0;
  /// --frames was given (the headless default is not).
  bool framesGiven = false;
  /// PNG written after the last frame (empty: none).
  std::string screenshot;
  /// Folder for saved data (empty: the per-user folder).
  std::string dataDir;
  /// Asset folder (empty: found automatically).
  std::string assetDir;
  std::optional<std::uint32_t> seed;
  int width = 540;
  int height = 960;

  static constexpr int kDefaultHeadlessFrames = 60;
  /// Widest and tallest window or picture: beyond any phone screen.
  static constexpr int kMaxWindowSide = 4096;
};

class App {
 public:
  /// Takes the engine's options out of `args` (program name not included) and
  /// leaves the others, in order, for the game. Throws std::invalid_argument
  /// with a readable message for a bad or missing value.
  static AppOptions ParseOptions(std::vector<std::string>& args);
  /// Help text for the engine's options.
  static std::string Usage();
  /// True when a window could be opened here (a display, or SDL told to use
  /// some video driver explicitly).
  static bool DisplayAvailable();

  /// `title`: the window's (the program's name).
  explicit App(AppOptions options, std::string title = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The app being run, or nullptr.
  static App* current();
  const AppOptions& options() const { return options_; }

  /// Folder for the game's saved data: --data-dir, else SDL's per-user folder
  /// for the game (created when missing).
  static std::string dataDir();

  /// The whole number `v` given to option `opt`, at least `lo`; otherwise an
  /// std::invalid_argument that names the option and the value.
  static int ParseWholeNumber(const std::string& opt, const std::string& v, int lo);
  /// From now on SIGTERM, SIGINT and SIGHUP end the loop as a closed window does
  /// (Run does this itself; a second signal of a kind ends the process).
  static void CatchTerminationSignals();
  static bool TerminationRequested();
  /// The same, at most `hi`.
  static int ParseWholeNumber(const std::string& opt, const std::string& v, int lo, int hi);

  /// Runs the loop: the platform's windowed run (platform::RunWindowed: on
  /// the desktop paced to Time::targetFrameRate() and asleep while nothing
  /// happens; in a page the page's animation frame, Run returning at once);
  /// headless mode runs a fixed 1/60 s step as fast as it can. Ends when the
  /// frames are done, the game quits or the window closes; then writes the
  /// screenshot if asked. Returns the exit code.
  int Run();

  /// Frames run and frames drawn so far.
  int framesRun() const { return framesRun_; }
  int framesDrawn() const { return framesDrawn_; }

  /// `fn` runs before every frame of a window's loop or a page's, and, where
  /// the platform owns the loop (a browser page), `save` each time the app
  /// goes to the background.
  void SetBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }
  const std::function<void()>& beforeFrame() const { return beforeFrame_; }
  void SetSaveOnHide(std::function<void()> save) { saveOnHide_ = std::move(save); }
  /// Where the platform owns the loop: `work` (the game's setup) runs in the
  /// frame after the loop's first, a plain frame in the page's colour, so the
  /// canvas shows before the game is built.
  void SetStartWork(std::function<void()> work) { startWork_ = std::move(work); }
  std::function<void()> TakeStartWork() { return std::exchange(startWork_, {}); }
  /// The platform's loop counts each frame it ran.
  void CountFrame(bool drawn) {
    ++framesRun_;
    if (drawn) ++framesDrawn_;
    AfterFirstFrame(false);
  }

 private:
  // The platform's windowed run drives the app's frames and counts them.
  friend int platform::RunWindowed(App& app);

  int RunHeadless();
  void AfterFirstFrame(bool lastFrame);
  void FinishExitWork();
  /// Under the release benchmark's launcher: prints the time from exec to the first frame.
  static void ReportFirstFrameTime();
  int WriteScreenshot(const Image& image);

  AppOptions options_;
  std::string title_;
  int framesRun_ = 0;
  int framesDrawn_ = 0;
  std::function<void()> beforeFrame_;
  std::function<void()> saveOnHide_;
  std::function<void()> startWork_;
};

}  // namespace engine

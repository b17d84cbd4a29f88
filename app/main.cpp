// decant: the game. Engine options first (see --help), the rest goes to the game.
#include <SDL2/SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Program.h"
#include "engine/core/Log.h"
#include "engine/media/App.h"
#include "engine/media/Backend.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"

namespace {

// A mistake in the command line: what is wrong, the usage, and exit code 2.
int UsageMistake(const std::string& what) {
  std::cerr << "decant: " << what << "\nusage: decant [options]\n" << engine::App::Usage() << decant::GameUsage();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << "usage: decant [options]\n" << engine::App::Usage() << decant::GameUsage();
      return 0;
    }
  }
  // Each option once: a second one would silently win over (or be read as) something else.
  if (const std::string twice = decant::RepeatedOption(args); !twice.empty()) {
    return UsageMistake("option \"" + twice + "\" is given more than once");
  }
  engine::AppOptions options;
  try {
    options = engine::App::ParseOptions(args);
  } catch (const std::exception& e) {
    return UsageMistake(e.what());
  }
  if (!options.headless && engine::platform::WindowNeedsDisplay() && !engine::App::DisplayAvailable()) {
    std::cerr << "decant: there is no display to open the game window on (DISPLAY is not set).\n"
                 "decant: run it headless instead, for example:\n"
                 "          decant --headless --frames 120 --screenshot shot.png\n"
                 "        or give it a virtual display: xvfb-run -a -s '-screen 0 1080x1920x24' decant\n";
    return 1;
  }
  // Events only: the game uses no SDL timers, whose start-up would run a thread for nothing.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::cerr << "decant: cannot start SDL: " << SDL_GetError() << "\n";
    return 1;
  }
  int code = 0;
  try {
    if (engine::platform::OwnsLoop()) {
      // The platform's frame loop runs on after main returns: the app lives as
      // long as the page, and SDL stays up.
      // The game is set up in the loop's second frame: the page's canvas shows first.
      auto* app = new engine::App(options, decant::GameTitle());
      app->SetStartWork([app, args]() mutable {
        try {
          decant::SetupGame(*app, args);
        } catch (const std::invalid_argument& e) {
          UsageMistake(e.what());
        } catch (const std::exception& e) {
          std::cerr << "decant: " << e.what() << "\n";
        }
      });
      return app->Run();
    }
    engine::App app(options, decant::GameTitle());
    try {
      decant::SetupGame(app, args);
    } catch (const std::invalid_argument& e) {
      SDL_Quit();
      return UsageMistake(e.what());
    }
    code = app.Run();
    // Changes a full disk refused get their last chance to reach storage.
    engine::Prefs::Close();
  } catch (const engine::NoDisplayError& e) {
    std::cerr << "decant: " << e.what() << "\n"
              << "decant: without a usable display, run it with --headless, or under a virtual display:\n"
                 "          xvfb-run -a -s '-screen 0 1080x1920x24' decant\n";
    code = 1;
  } catch (const std::exception& e) {
    std::cerr << "decant: " << e.what() << "\n";
    code = 1;
  }
  SDL_Quit();
  return code;
}

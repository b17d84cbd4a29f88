// Set before any test starts SDL: the test programs draw into nothing and play to
// no sound card, whatever the machine they run on has (a desktop with a display, a
// build machine with none). The build names what else a program needs in its
// environment, e.g. the asset folder of the tree it was built from.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef DECANT_TEST_ASSETS
  setenv("DECANT_ASSET_DIR", DECANT_TEST_ASSETS, 1);
#endif
#ifdef DECANT_TEST_NO_DISPLAY
  setenv("DISPLAY", "", 1);
#endif
  return true;
}();

}  // namespace

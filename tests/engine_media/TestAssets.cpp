// The engine's tests read the shipped assets (fonts, the shape table, sounds)
// of the tree they were built from, unless DECANT_ASSET_DIR names others.
#include "engine/resources/Resources.h"

namespace {

const bool kAssetsKnown = [] {
  engine::Resources::SetFallbackRoots({DECANT_TEST_ASSET_DIR});
  return true;
}();

}  // namespace

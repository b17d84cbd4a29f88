#pragma once
// Makes the game scene's pictures and sounds ahead of need, one piece a frame
// from the second frame on, while the start-up screen and the menu show: the
// first level's scene is then built from what is ready, and its first frame
// is not held up by decoding. Disables itself when done.
#include <cstddef>

#include "engine/core/Component.h"

namespace decant {

class SceneWarmer : public engine::Component {
 public:
  void Update() override;

 private:
  bool firstFrameSeen_ = false;
  std::size_t boardStep_ = 0;
  std::size_t cardStep_ = 0;
};

}  // namespace decant

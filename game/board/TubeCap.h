#pragma once
// The mark of a finished tube: when a pour fills a tube to the brim with one
// colour, a cap in that colour drops onto the glass with a burst of sparkle and
// a chime. The cap comes off again as soon as the tube's contents change.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/media/Audio.h"

namespace engine {
class SpriteRenderer;
}

namespace decant {

// The scene data of the cap (tube units and seconds), filled by the scene builder.
struct CapParts {
  engine::SpriteRenderer* cap = nullptr;      // on its own object, hidden while the cap is off
  engine::SpriteRenderer* sparkle = nullptr;  // on its own object, hidden but for the burst
  float restY = 4.4f;                         // the cap's centre once it sits on the glass
  float dropHeight = 0.8f;                    // how far above that it starts to fall
  float dropTime = 0.18f;
  float sparkleTime = 0.55f;
  float sparkleSize = 2.4f;
  engine::AudioClip sound;
  float volume = 0.8f;
};

class TubeCap : public engine::Component {
 public:
  CapParts parts;

  // Drops the cap on in `colour`, sparkles and chimes (when sound is on).
  void PutOn(engine::Color colour);
  // Takes the cap off at once; nothing happens when it is off.
  void TakeOff();
  bool IsOn() const { return _on; }

 private:
  engine::Routine DropAndSparkle();
  bool _on = false;
};

}  // namespace decant

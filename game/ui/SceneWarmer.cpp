/*
 * Spreads loading over frames: it lets the first update pass, takes board steps until
 * PrepareBoardStep returns false, then handles one card picture per frame and switches itself off.
 */
#include "game/ui/SceneWarmer.h"

#include <iterator>

#include "engine/media/Sprite.h"
#include "game/board/BoardScene.h"
#include "game/ui/UiKit.h"

namespace decant {

namespace {
// The pictures of the win card's backdrop and its confetti.
const char* const kCardSprites[] = {"square", "circle", "glow", "rays"};
}  // namespace

void SceneWarmer::Update() {
  if (!firstFrameSeen_) {
    firstFrameSeen_ = true;
    return;
  }
  if (PrepareBoardStep(boardStep_)) {
    ++boardStep_;
    return;
  }
  if (cardStep_ < std::size(kCardSprites)) {
    const char* name = kCardSprites[cardStep_++];
    // Asked for only to have the image made now; the result is dropped.
    if (engine::Sprites::Exists(name)) (void)engine::Sprites::Get(name).texture().image();
    return;
  }
  enabled = false;
}

}  // namespace decant

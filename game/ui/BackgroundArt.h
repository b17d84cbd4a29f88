#pragma once
// The screens' background: a vertical gradient between the two background
// colours of the tuning, behind the menu, the board and the level list.

#include "engine/media/Sprite.h"

namespace decant {

// The whole gradient, top to bottom (made once, registered as "ui_background").
engine::Sprite BackgroundSprite();
// Its top part, down to `fraction` of its height: a band that continues the
// background under a header drawn over it.
engine::Sprite BackgroundTopBand(float fraction);

}  // namespace decant

#pragma once
// What the screen offers a finger and an eye, for checks from outside the game
// (the browser page's tests): every active button's tap area and every shown
// text's drawn size on the game's canvases, in screen pixels.

#include <string>
#include <vector>

#include "engine/media/UI.h"

namespace decant {

struct ControlArea {
  std::string name;
  engine::UIRect rect;  // the union of the graphics that take the button's taps
};

struct TextSize {
  std::string name;
  float pixels = 0.0f;  // the font size on the screen
};

std::vector<ControlArea> ActiveControls();
std::vector<TextSize> ShownTexts();

}  // namespace decant

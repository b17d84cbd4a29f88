#pragma once
// Building blocks for the game's screens: the UI tuning data, and small
// helpers that make laid-out rectangles, images, labels, buttons and panel
// animations with the engine's screen-space UI.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/Sprite.h"
#include "nlohmann/json.hpp"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace decant::ui_kit {

// tuning/ui.json from the assets (parsed once; an empty object when missing or
// damaged, so every screen is built from the built-in values below).
const nlohmann::json& Tuning();
// Reads the screens' tuning text; text that is not a JSON object is one error
// line naming `fileName`, and an empty object.
nlohmann::json ParseTuning(const std::string& text, const std::string& fileName);
// Reads a value at a '/'-separated path of the tuning, or `fallback`. The
// fallbacks the screens pass are the shipped values.
std::string Text(const std::string& path, const std::string& fallback);
float Number(const std::string& path, float fallback);
// A font size from the tuning data, in whole layout units.
inline int FontSize(const std::string& path, float fallback) {
  return static_cast<int>(Number(path, fallback));
}
engine::Vec2 Pair(const std::string& path, engine::Vec2 fallback);
bool Flag(const std::string& path, bool fallback);
engine::Color Colour(const std::string& name, const std::string& fallbackHex);
// Told of every value read, with the fallback given for it (tests compare the
// fallbacks with the shipped file); empty: nobody is told.
using LookupObserver = std::function<void(const std::string& path, const nlohmann::json& fallback)>;
void SetLookupObserver(LookupObserver observer);

struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{0.0f, 0.0f};
  engine::Vec2 size{100.0f, 100.0f};

  static Place Centered(engine::Vec2 position, engine::Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
  }
  static Place Fill(engine::Vec2 inset = {0.0f, 0.0f}) {
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2.0f * inset.x, -2.0f * inset.y}};
  }
  static Place Top(float y, engine::Vec2 size) { return {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -y}, size}; }
  static Place TopLeft(engine::Vec2 position, engine::Vec2 size) {
    return {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {position.x, -position.y}, size};
  }
  static Place TopRight(engine::Vec2 position, engine::Vec2 size) {
    return {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-position.x, -position.y}, size};
  }
  // A band across the full width at the top, `height` high.
  static Place TopBand(float height) {
    return {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, height}};
  }
};

engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, const Place& place);
engine::UIImage* AddImage(engine::GameObject* go, engine::Color color, float cornerRadius = 0.0f);
engine::UIImage* MakeImage(const std::string& name, engine::GameObject* parent, const Place& place, engine::Color color,
                           float cornerRadius = 0.0f);
engine::UIText* MakeText(const std::string& name, engine::GameObject* parent, const Place& place,
                         const std::string& text, int fontSize, engine::Color color, bool bold = false);
// A rounded button with a centred label; the handler is added to its clicks.
engine::UIButton* MakeButton(const std::string& name, engine::GameObject* parent, const Place& place,
                             const std::string& label, engine::Color color, std::function<void()> onClick,
                             int fontSize = 30);
// The quieter choice beside a main one ("No thanks"): a pale fill with dark text.
engine::UIButton* MakeSecondaryButton(const std::string& name, engine::GameObject* parent, const Place& place,
                                      const std::string& label, std::function<void()> onClick, int fontSize = 30);
// A button drawn by a picture (white shapes tinted by the image colour).
engine::UIButton* MakeIconButton(const std::string& name, engine::GameObject* parent, const Place& place,
                                 const engine::Sprite& icon, std::function<void()> onClick);

// Adds "Show" and "Hide" states built from the tuning clip `kind` (popup,
// loading or slide) to an animator on `panel`.
engine::Animator* AddPanelAnimator(engine::GameObject* panel, const std::string& kind);

// Icons as white shapes, drawn the first time they show (cached by name): "undo", "restart",
// "addtube", "pause", "sound_on", "sound_off", "lock", "star", "video", "play",
// "home", "grid", "hint", "arrow" (pointing down), "locate".
engine::Sprite Icon(const std::string& name);

// Draws the icons' pictures ahead of need, one a frame from the second frame
// on (the start-up screen shows none), so the first frame is not held up and
// no later screen stalls on drawing its icons. Disables itself when done.
class IconWarmer : public engine::Component {
 public:
  void Update() override;

 private:
  bool firstFrameSeen_ = false;
  std::size_t next_ = 0;
};

}  // namespace decant::ui_kit

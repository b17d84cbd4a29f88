#pragma once
// Screen-space UI drawn over the world: a Canvas scaled from a 540 x 960
// reference layout to the window, phone-style rect layout, images, text and
// buttons. Layout units are reference pixels with y up (origin at the
// bottom-left of the parent rect).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/media/Sprite.h"

namespace engine {

/// A rectangle in layout units (x, y = bottom-left corner).
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Root of a UI tree. Everything below it that has a RectTransform is laid out
/// and drawn after the world, canvases in sortingOrder (then creation) order.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  Vec2 referenceResolution{540.0f, 960.0f};  // keep PixelsPerPoint's default in step
  /// 0: scale by width, 1: by height, in between: a blend (geometric).
  /// The default fits the reference layout inside the screen on both axes
  /// whichever is tighter (matchMode Fit).
  float matchWidthOrHeight = 0.5f;
  enum class MatchMode { Fit, Blend } matchMode = MatchMode::Fit;
  /// On a screen wider than tall the reference layout is turned on its side
  /// (width and height swapped), so the layout keeps its size against the
  /// screen's shorter side.
  bool turnsWithScreen = false;
  int sortingOrder = 0;

  /// Screen pixels per layout unit for the current screen size.
  float scaleFactor() const;
  /// The same for a canvas with the default reference layout and match: the
  /// screen's pixels per point, which sizes in points (ad banners) go by.
  static float PixelsPerPoint();

 private:
  static float FitScale(Vec2 reference, MatchMode mode, float match);

 public:
  /// The canvas area in layout units (screen size / scaleFactor).
  Vec2 size() const;

  static const std::vector<Canvas*>& All();
};

/// Layout of one UI element inside its parent's rect (the canvas for a top
/// element): anchors are fractions of the parent rect, the pivot a fraction of
/// this rect; the pivot sits at the anchor reference point plus
/// anchoredPosition (plus the animator's offset); the size is the anchor span
/// plus sizeDelta.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};
  /// Extra offset written by an Animator's position track.
  Vec2 animatedOffset{0.0f, 0.0f};

  /// Anchors at both corners of the parent, no margins: fills the parent.
  void Stretch();
  /// This element's rect in its parent's layout space.
  UIRect RectInParent(const UIRect& parentRect) const;
  /// This element's rect in screen pixels (y down, x, y = top-left), scales of
  /// the element and its parents applied. Empty when not under a canvas.
  UIRect ScreenRect() const;
};

/// Multiplies the alpha of everything below it; can switch off input below it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Something drawn in a rect: the base of UIImage and UIText.
class UIGraphic : public Component {
 public:
  Color color = Color::White();
  /// Takes part in pointer hit tests (and so blocks the world below).
  bool raycastTarget = true;
};

class UIImage : public UIGraphic {
 public:
  /// Empty: a plain (or rounded) rectangle in `color`.
  Sprite sprite;
  /// > 0: a rounded rectangle with this corner radius in layout units (the sprite is then ignored).
  float cornerRadius = 0.0f;
  /// Keep the sprite's proportions inside the rect (centred).
  bool preserveAspect = false;
};

class UIText : public UIGraphic {
 public:
  UIText();
  enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
  std::string text;
  /// Font size in layout units.
  int fontSize = 32;
  /// fonts/<font>.ttf in the assets.
  std::string font = "Comfortaa";
  bool bold = false;
  Align alignment = Align::Center;
  /// Break lines that are wider than the rect.
  bool wrap = true;

  /// The picture of the current text at `pixelSize` (rebuilt only when something changed).
  const Texture& TextureFor(int pixelSize, int wrapPixels);

 private:
  Texture cached_;
  std::string cachedKey_;
};

/// A clickable element. A click is a press and a release of the primary
/// pointer over the same button; its handlers then run in order, each guarded
/// like any engine callback.
class UIButton : public Component {
 public:
  UIButton();
  ~UIButton() override;

  std::vector<std::function<void()>> onClick;
  /// Runs before the handlers of every button's click, whichever button (one
  /// place for what all presses share, such as their sound).
  static inline std::function<void()> onAnyClick;
  bool interactable = true;
  /// Tints multiplied into the target graphic's colour.
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Graphic that shows the tint; when empty, the UIImage on the same object.
  ObjectRef<UIGraphic> targetGraphic;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  /// Runs the handlers as a click would (no effect while not interactable).
  void Click();
  /// The pointer went down on this button and is still held.
  bool isPressed() const;
  /// interactable, and no CanvasGroup above it says otherwise.
  bool IsInteractable() const;
};

namespace UI {
/// The primary press of this frame landed on the UI: world taps should ignore it.
bool PressConsumed();
/// Hit tests the pointer against the UI, tracks presses and runs clicks. The
/// backends call it once per frame after feeding input and before the frame.
void ProcessPointer();
/// The topmost hit-testable element under a screen point, or nullptr.
GameObject* HitTest(Vec2 screenPoint);
/// Forgets pointer state (tests, scene changes).
void Reset();
}  // namespace UI

}  // namespace engine

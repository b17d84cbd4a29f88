#pragma once
// Short messages shown one at a time near the bottom of the screen: each for
// its own seconds, then a 1 s fade, then the next queued one. One per scene
// (or one that survives scene changes); put it on an object under a Canvas.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/widgets/ToastQueueModel.h"

namespace engine {

class CanvasGroup;
class RectTransform;
class UIText;
class UIImage;

class ToastQueue : public Component {
 public:
  // The most recently created live toast queue, or null.
  static ToastQueue* Current();

  int fontSize = 24;
  float bottomOffset = 200.0f;

  // How the message box is drawn: a rounded card with a soft shadow under it.
  struct Style {
    Color background{0.0f, 0.0f, 0.0f, 0.78f};
    Color textColor = Color::White();
    Color shadow{0.0f, 0.0f, 0.0f, 0.0f};
    float cornerRadius = 18.0f;
    float shadowDrop = 4.0f;  // layout units the shadow sits below the card
  };
  void SetStyle(const Style& style);
  const Style& style() const { return style_; }

  // Moves the message box (its distance from the bottom, in layout units).
  void SetBottomOffset(float offset);

  // Queues `text` to show for `seconds`.
  void ShowMessage(const std::string& text, float seconds);

  const ToastQueueModel& queue() const { return model_; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Refresh();

  ToastQueueModel model_;
  Style style_;
  GameObject* box_ = nullptr;
  UIImage* card_ = nullptr;
  UIImage* shadow_ = nullptr;
  RectTransform* shadowRect_ = nullptr;
  CanvasGroup* group_ = nullptr;
  UIText* text_ = nullptr;
};

}  // namespace engine

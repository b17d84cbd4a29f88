/*
 * Awake looks up the renderer and the main camera once; Update then derives one uniform scale per
 * frame from the view, the screen and the sprite's extents, so a resize or a zoom needs no event.
 */
#include "game/ui/BackgroundFit.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/SpriteRenderer.h"
#include "game/ui/UiRules.h"

namespace decant {

void BackgroundFit::Awake() {
  _background = GetComponent<engine::SpriteRenderer>();
  _camera = engine::Camera::main();
}

void BackgroundFit::Update() {
  if (_background == nullptr || _camera == nullptr) return;
  const engine::Vec2 ext = _background->extents();
  if (ext.x <= 0.0f || ext.y <= 0.0f) return;
  // The orthographic size is half the view's height, hence the doubling.
  const float k =
      ui_rules::BackgroundFitScale(2.0f * _camera->orthographicSize, static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(engine::Screen::height()), ext.x, ext.y);
  const engine::Vec3 scale{k, k, k};
  if (!(gameObject()->localScale() == scale)) gameObject()->SetLocalScale(scale);
}

}  // namespace decant

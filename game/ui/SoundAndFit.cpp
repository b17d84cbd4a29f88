/*
 * Ties the sound button's picture to the sound setting and keeps a background sprite scaled to the
 * screen. A click only writes the setting; the picture is redrawn by the SoundChanged handler,
 * which is registered between OnEnable and OnDisable.
 */
#include "game/ui/SoundAndFit.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/data/SoundSetting.h"
#include "game/ui/UiRules.h"

namespace decant {

void SoundToggle::Awake() {
  _button = GetComponent<engine::UIButton>();
  // The handler only hears of later changes, so the present value is drawn once here.
  OnSoundChanged(SoundSetting::SoundOn());
}

void SoundToggle::OnEnable() {
  // A second subscription would overwrite the single token, and the first handler, which holds
  // this, could no longer be removed.
  if (_subscribed) return;
  _token = SoundSetting::SoundChanged.Subscribe([this](bool on) { OnSoundChanged(on); });
  _subscribed = true;
}

void SoundToggle::OnDisable() {
  if (!_subscribed) return;
  SoundSetting::SoundChanged.Unsubscribe(_token);
  _subscribed = false;
}

void SoundToggle::OnSoundChanged(bool on) {
  if (_button == nullptr) return;
  if (auto* image = _button->GetComponent<engine::UIImage>()) {
    image->sprite = _onOffSprites[on ? 0 : 1];
    engine::Engine::MarkChanged();
  }
}

void SoundToggle::OnClick() { SoundSetting::SetSoundOn(!SoundSetting::SoundOn()); }

void BackgroundFit::Awake() {
  _background = GetComponent<engine::SpriteRenderer>();
  _camera = engine::Camera::main();
}

void BackgroundFit::Update() {
  if (_background == nullptr || _camera == nullptr) return;
  const engine::Vec2 ext = _background->extents();
  if (ext.x <= 0.0f || ext.y <= 0.0f) return;
  const float k = ui_rules::BackgroundFitScale(2.0f * _camera->orthographicSize,
                                               static_cast<float>(engine::Screen::width()),
                                               static_cast<float>(engine::Screen::height()), ext.x, ext.y);
  const engine::Vec3 scale{k, k, k};
  // Writing only a differing scale leaves the transform alone while screen and camera stay the
  // same.
  if (!(gameObject()->localScale() == scale)) gameObject()->SetLocalScale(scale);
}

}  // namespace decant

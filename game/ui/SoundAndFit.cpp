#include "game/ui/SoundAndFit.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/ui/AudioScriptForGame.h"
#include "game/ui/UiRules.h"

namespace decant {

void SoundBtn::Awake() {
  _soundBtn = GetComponent<engine::UIButton>();
  DangChangedAudio(AudioScriptForGame::IsAudioMute());
}

void SoundBtn::OnEnable() {
  if (_subscribed) return;
  _token = AudioScriptForGame::ChangedAudioZhuangtai.Subscribe([this](bool on) { DangChangedAudio(on); });
  _subscribed = true;
}

void SoundBtn::OnDisable() {
  if (!_subscribed) return;
  AudioScriptForGame::ChangedAudioZhuangtai.Unsubscribe(_token);
  _subscribed = false;
}

void SoundBtn::DangChangedAudio(bool on) {
  if (_soundBtn == nullptr) return;
  if (auto* image = _soundBtn->GetComponent<engine::UIImage>()) {
    image->sprite = _spriteOnOff[on ? 0 : 1];
    engine::Engine::MarkChanged();
  }
}

void SoundBtn::OnClick() { AudioScriptForGame::SetIsAudioMute(!AudioScriptForGame::IsAudioMute()); }

void AutoFillPingmu::Awake() {
  _bgrender = GetComponent<engine::SpriteRenderer>();
  _maincamera = engine::Camera::main();
}

void AutoFillPingmu::Update() {
  if (_bgrender == nullptr || _maincamera == nullptr) return;
  const engine::Vec2 ext = _bgrender->extents();
  if (ext.x <= 0.0f || ext.y <= 0.0f) return;
  const float k = ui_rules::BackgroundFitScale(2.0f * _maincamera->orthographicSize,
                                               static_cast<float>(engine::Screen::width()),
                                               static_cast<float>(engine::Screen::height()), ext.x, ext.y);
  const engine::Vec3 scale{k, k, k};
  if (!(gameObject()->localScale() == scale)) gameObject()->SetLocalScale(scale);
}

}  // namespace decant

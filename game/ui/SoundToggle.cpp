#include "game/ui/SoundToggle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "game/data/SoundSetting.h"
#include "game/ui/SettingSwitch.h"

namespace decant {

void SoundToggle::Awake() {
  _button = GetComponent<engine::UIButton>();
}

// The setting is read when the control first comes on screen (not while a
// hidden panel is built at start-up) and each time it is shown again.
void SoundToggle::Start() {
  _shown = true;
  OnSoundChanged(SoundSetting::SoundOn());
}

void SoundToggle::OnEnable() {
  if (_shown) OnSoundChanged(SoundSetting::SoundOn());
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
  if (parts.view != nullptr) parts.view->Show(on);
  if (_button == nullptr || !parts.onOffSprites[0]) return;
  if (auto* image = _button->GetComponent<engine::UIImage>()) {
    image->sprite = parts.onOffSprites[on ? 0 : 1];
    engine::Engine::MarkChanged();
  }
}

void SoundToggle::OnClick() {
  SoundSetting::SetSoundOn(!SoundSetting::SoundOn());
}

}  // namespace decant

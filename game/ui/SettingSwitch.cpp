/*
 * Builds a setting row and animates its switch. Show only records the wanted state, and Update
 * moves the knob towards it frame by frame. Both place the knob through MoveKnob, which keeps its
 * position and the track's colour in step with _at.
 */
#include "game/ui/SettingSwitch.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"

namespace decant {

using ui_kit::Colour;
using ui_kit::Number;
using ui_kit::Place;

void SettingSwitch::Show(bool on) {
  _on = on;
  // Only the first call jumps; later ones leave _at alone, so a change in mid-slide turns back
  // from where the knob is.
  if (!_placed) {
    _placed = true;
    MoveKnob(on ? 1.0f : 0.0f);
  }
  engine::Engine::MarkChanged();
}

void SettingSwitch::Update() {
  const float target = _on ? 1.0f : 0.0f;
  if (_at == target) return;
  // A full slide takes slideSeconds: at 0.12 s, a 0.03 s frame moves _at by 0.25. Zero or less
  // finishes in one step. The clamp below lands exactly on the target, which the equality test
  // above needs to stop.
  const float step = parts.slideSeconds > 0.0f ? engine::Time::deltaTime() / parts.slideSeconds : 1.0f;
  MoveKnob(_at < target ? std::min(target, _at + step) : std::max(target, _at - step));
}

void SettingSwitch::MoveKnob(float at) {
  _at = at;
  // Maps 0..1 to -knobTravel..+knobTravel, so halfway is the track's centre.
  if (parts.knob != nullptr) parts.knob->anchoredPosition = {parts.knobTravel * (2.0f * at - 1.0f), 0.0f};
  if (parts.track != nullptr) parts.track->color = engine::Lerp(parts.offColour, parts.onColour, at);
  engine::Engine::MarkChanged();
}

engine::UIButton* MakeSettingSwitch(const std::string& name, engine::GameObject* parent, const ui_kit::Place& place,
                                    const std::string& label, std::function<void()> onClick) {
  engine::GameObject* row = ui_kit::MakeRect(name, parent, place);
  ui_kit::AddImage(row, Colour("settingRow", "#E9ECF5"), std::min(place.size.y * 0.5f, 20.0f));
  auto* button = row->AddComponent<engine::UIButton>();
  if (onClick) button->AddListener(std::move(onClick));
  const float inset = Number("settings/inset", 20.0f);
  const engine::Vec2 track = ui_kit::Pair("settings/trackSize", {64.0f, 36.0f});
  // The label gives up three insets and the track's width: 3 * 20 + 64 = 124 by default, leaving
  // one inset at each end and one before the track.
  engine::UIText* text = ui_kit::MakeText(
      name + "Label", row,
      Place{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {inset, 0.0f}, {-(3.0f * inset + track.x), 0.0f}}, label,
      ui_kit::FontSize("settings/fontSize", 24), Colour("panelText", "#2B2D42"), true);
  text->alignment = engine::UIText::Align::Left;
  text->wrap = false;
  text->raycastTarget = false;

  auto* view = row->AddComponent<SettingSwitch>();
  view->parts.onColour = Colour("switchOn", "#3BB273");
  view->parts.offColour = Colour("switchOff", "#9AA3BF");
  view->parts.slideSeconds = Number("settings/slideSeconds", 0.12f);
  engine::UIImage* trackImg =
      ui_kit::MakeImage(name + "Track", row, Place{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-inset, 0.0f}, track},
                        view->parts.offColour, track.y * 0.5f);
  trackImg->raycastTarget = false;
  const float knobSize = track.y - 8.0f;
  engine::UIImage* knob =
      ui_kit::MakeImage(name + "Knob", trackImg->gameObject(), Place::Centered({0.0f, 0.0f}, {knobSize, knobSize}),
                        Colour("switchKnob", "#FFFFFF"), knobSize * 0.5f);
  knob->raycastTarget = false;
  view->parts.track = trackImg;
  view->parts.knob = knob->gameObject()->GetComponent<engine::RectTransform>();
  // With a 64 by 36 track the knob is 28 wide and travels 14 each way, keeping a gap of 4 at the
  // ends.
  view->parts.knobTravel = (track.x - track.y) * 0.5f;
  return button;
}

}  // namespace decant

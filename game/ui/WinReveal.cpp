/*
 * Drives the level-complete card from one clock, _time, measured against the timeline. SetResult
 * and OnEnable set the clock and the landed count back to zero, Update advances the clock, and
 * Finish jumps it to the end. Each of them then calls Apply, which works out the whole look of the
 * card from the clock, so frames may be skipped without losing a step. The moves line is fitted
 * once per result and kept in _finalMoves.
 */
#include "game/ui/WinReveal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"
#include "game/ui/UiSound.h"

namespace decant {

namespace {

float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}

// Eases out with a small overshoot, so a landing thing settles with a bump.
float Settle(float t) {
  // u runs from -1 to 0, so the curve gives 0 at t = 0 and 1 at t = 1, with a peak of about 1.05
  // near t = 0.64. With popScale 1.6 a star shrinks from 1.6 to about 0.97, then settles at 1.
  const float u = Clamp01(t) - 1.0f;
  return 1.0f + 2.2f * u * u * u + 1.2f * u * u;
}

void SetScale(engine::GameObject* go, float k) {
  const engine::Vec3 s{k, k, 1.0f};
  if (!(go->localScale() == s)) go->SetLocalScale(s);
}

}  // namespace

float RevealTimeline::BestAt(int stars) const {
  // The mark waits for both the count and the last star. By default three stars give max(1.0, 0.99
  // + 0.22) = 1.21 s, and one star gives 1.0 s.
  return std::max(CountEnd(), stars > 0 ? StarAt(stars - 1) + starPop : 0.0f);
}

float RevealTimeline::End(int stars, bool newBest) const {
  const float starsEnd = stars > 0 ? StarAt(stars - 1) + starPop : 0.0f;
  const float end = std::max(starsEnd, CountEnd());
  return newBest ? std::max(end, BestAt(stars) + bestPop) : end;
}

std::string WinReveal::MovesText(std::int32_t moves, std::int32_t par, std::int32_t best) {
  std::string text = std::to_string(moves) + (moves == 1 ? " move" : " moves");
  if (par > 0) text += ", par " + std::to_string(par);
  if (best > 0 && best < moves) text += " (best " + std::to_string(best) + ")";
  return text;
}

void WinReveal::SetResult(const WinResult& result) {
  _result = result;
  // Clamped to the star images present, so the timeline does not wait for a star that has no
  // image.
  _result.stars = std::clamp(result.stars, 0, static_cast<std::int32_t>(parts.stars.size()));
  // Empty means not fitted yet; the next Apply that finds the card on screen fits the new line.
  _finalMoves.clear();
  _time = 0.0f;
  _landed = 0;
  Apply();
}

void WinReveal::Finish() {
  // max keeps a clock already past the end from moving back.
  _time = std::max(_time, timeline.End(_result.stars, _result.newBest));
  Apply();
}

void WinReveal::OnEnable() {
  _time = 0.0f;
  _landed = 0;
  Apply();
}

void WinReveal::Update() {
  // The frame that crosses the end still runs Apply, so the final look is in place before updates
  // stop.
  if (Finished()) return;
  _time += engine::Time::deltaTime();
  Apply();
  engine::Engine::MarkChanged();
}

// The longest line the count shows is its last: the size it fits the card at
// serves the whole count. Fitted once the card is laid out on screen.
void WinReveal::FitMoves() {
  engine::UIText& label = *parts.movesText;
  const auto* rect = label.GetComponent<engine::RectTransform>();
  // Leaves _finalMoves empty when there is no laid-out rect to fit to, so a later Apply tries
  // again.
  if (!label.gameObject()->activeInHierarchy() || rect == nullptr || rect->ScreenRect().width <= 0.0f) return;
  label.fontSize = parts.movesFontSize;
  engine::FitLabelToRect(label, MovesText(_result.moves, _result.par, _result.best), parts.movesFontSize,
                         parts.minMovesFontSize);
  _finalMoves = label.text;
}

void WinReveal::Apply() {
  const std::int32_t landedBefore = _landed;
  for (std::size_t i = 0; i < parts.stars.size(); ++i) {
    engine::UIImage* star = parts.stars[i];
    const int n = static_cast<int>(i);
    const bool earned = n < _result.stars;
    const float since = _time - timeline.StarAt(n);
    const bool landed = earned && since >= 0.0f;
    star->color = landed ? parts.starLit : parts.starDim;
    const float pop = landed ? parts.popScale + (1.0f - parts.popScale) * Settle(since / timeline.starPop) : 1.0f;
    SetScale(star->gameObject(), pop);
    if (landed && n >= _landed) _landed = n + 1;
  }
  // One chime per landing: stars that land together (the card skipped to its
  // end) sound as the last of them.
  const auto last = static_cast<std::size_t>(_landed - 1);
  // _landed is above zero whenever it has grown, so the wrapped index from _landed = 0 is not
  // used.
  if (_landed > landedBefore && last < parts.starSounds.size()) PlayUiSound(parts.starSounds[last], parts.starVolume);
  if (parts.movesText != nullptr && _finalMoves.empty()) FitMoves();
  if (parts.movesText != nullptr) {
    const float count = Clamp01((_time - timeline.countStart) / timeline.countTime);
    if (count < 1.0f) {
      // Eased, so the last few moves tick by slower.
      const float eased = 1.0f - (1.0f - count) * (1.0f - count);
      // Halfway through the count, eased is 0.75, so 12 moves show as 9.
      const auto shown = static_cast<std::int32_t>(std::floor(eased * static_cast<float>(_result.moves)));
      parts.movesText->text = MovesText(shown, _result.par, 0);
    } else {
      parts.movesText->text = _finalMoves.empty() ? MovesText(_result.moves, _result.par, _result.best) : _finalMoves;
    }
  }
  if (parts.bestMark != nullptr) {
    const float since = _time - timeline.BestAt(_result.stars);
    const bool shown = _result.newBest && since >= 0.0f;
    if (parts.bestMark->activeSelf() != shown) parts.bestMark->SetActive(shown);
    if (shown) SetScale(parts.bestMark, parts.popScale + (1.0f - parts.popScale) * Settle(since / timeline.bestPop));
  }
}

}  // namespace decant

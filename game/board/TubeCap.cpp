/*
 * Plays the finish of a tube: the cap is tinted, shown and sounded at once, then one routine drops
 * it and, after it lands, runs the sparkle. Putting on and taking off both stop the component's
 * routines first, so two animations never move the same objects.
 */
#include "game/board/TubeCap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/BoardSound.h"

namespace decant {

void TubeCap::PutOn(engine::Color colour) {
  StopAllRoutines();
  _on = true;
  if (parts.cap != nullptr) {
    parts.cap->color = colour;
    parts.cap->gameObject()->SetActive(true);
  }
  PlayBoardSound(parts.sound, parts.volume);
  StartRoutine(DropAndSparkle());
}

void TubeCap::TakeOff() {
  if (!_on) return;
  StopAllRoutines();
  _on = false;
  if (parts.cap != nullptr) parts.cap->gameObject()->SetActive(false);
  if (parts.sparkle != nullptr) parts.sparkle->gameObject()->SetActive(false);
}

engine::Routine TubeCap::DropAndSparkle() {
  engine::GameObject* cap = parts.cap != nullptr ? parts.cap->gameObject() : nullptr;
  const float restY = parts.restY, dropHeight = parts.dropHeight;
  // The rate is the inverse of the duration: 0.18 seconds gives about 5.56 per second. Without a
  // cap the tween still runs, so the sparkle keeps its delay.
  co_await engine::Tween(0.0f, 1.0f, 1.0f / parts.dropTime, [cap, restY, dropHeight](float n) {
    if (cap == nullptr) return;
    // Falls with gravity's ease-in and lands at its rest.
    cap->SetLocalPosition({0.0f, restY + dropHeight * (1.0f - n * n), 0.0f});
  });
  if (parts.sparkle == nullptr) co_return;
  engine::SpriteRenderer* sparkle = parts.sparkle;
  engine::GameObject* burst = sparkle->gameObject();
  const engine::Color tint = sparkle->color;
  const float size = parts.sparkleSize;
  burst->SetActive(true);
  co_await engine::Tween(0.0f, 1.0f, 1.0f / parts.sparkleTime, [sparkle, burst, tint, size](float n) {
    // Grows fast, then settles, from 0.35 of full size to all of it: halfway, 0.35 + 0.65 * 0.75 =
    // 0.84.
    const float grow = 0.35f + 0.65f * (1.0f - (1.0f - n) * (1.0f - n));
    sparkle->size = {size * grow, size * grow};
    engine::Color c = tint;
    c.a *= 1.0f - n * n;
    sparkle->color = c;
    burst->SetLocalRotation(engine::Quat::FromAngleZ(40.0f * n));
  });
  sparkle->color = tint;
  burst->SetActive(false);
}

}  // namespace decant

/*
 * Plays a board clip once from the main camera's position, or from the origin without a camera, if
 * sound is on.
 */
#include "game/board/BoardSound.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "game/data/SoundSetting.h"

namespace decant {

void PlayBoardSound(const engine::AudioClip& clip, float volume) {
  if (!clip || !SoundSetting::SoundOn()) return;
  const engine::Camera* cam = engine::Camera::main();
  engine::Audio::PlayClipAtPoint(clip, cam ? cam->gameObject()->position() : engine::Vec3{}, volume);
}

}  // namespace decant

/*
 * Finds each clip by name once, keeps it for the rest of the run, and sends it to the board's
 * sound player; the button hook takes the same path as direct calls.
 */
#include "game/ui/UiSound.h"

#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/media/Audio.h"
#include "engine/media/UI.h"
#include "game/board/BoardSound.h"
#include "game/ui/UiKit.h"

namespace decant {

namespace {

engine::AudioClip Clip(const std::string& name) {
  static std::map<std::string, engine::AudioClip> clips;
  const auto known = clips.find(name);
  if (known != clips.end()) return known->second;
  engine::AudioClip clip;
  try {
    clip = engine::AudioClips::Get(name);
  } catch (const std::exception& e) {
    engine::Log::Error("ui: sound '" + name + "' is missing: " + e.what());
  }
  // A failed lookup is stored as well, as an empty clip, so the next play finds it and the error
  // is logged once per name.
  clips.emplace(name, clip);
  return clip;
}

}  // namespace

void PlayUiSound(const std::string& clip, float volume) {
  if (clip.empty()) return;
  PlayBoardSound(Clip(clip), volume);
}

void PlayTapOnEveryButton() {
  const std::string clip = ui_kit::Text("sounds/tap", "tap");
  const float volume = ui_kit::Number("sounds/tapVolume", 0.6f);
  engine::UIButton::onAnyClick = [clip, volume] { PlayUiSound(clip, volume); };
}

}  // namespace decant

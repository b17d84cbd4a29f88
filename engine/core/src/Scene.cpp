/*
 * Registers scene builders by name and requests scene changes. LoadScene leaves a pending request
 * in the shared state, while LoadSceneNow switches at once and throws inside a frame.
 */
#include "engine/core/Scene.h"

#include <stdexcept>

#include "engine/core/Errors.h"
#include "engine/core/src/State.h"

namespace engine {

using detail::S;

void SceneManager::Register(std::string name, std::function<void()> build) {
  S().scenes[std::move(name)] = std::move(build);
}

bool SceneManager::IsRegistered(const std::string& name) {
  return S().scenes.count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name) {
  auto& s = S();
  // Checked before anything is stored, so an unknown name leaves an earlier request intact. A
  // later valid request overwrites the pending one.
  if (!s.scenes.count(name)) throw std::invalid_argument("unknown scene: " + name);
  s.pendingScene = name;
  s.scenePending = true;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  if (S().inFrame) throw InvalidOperationError("LoadSceneNow called from inside a frame; use LoadScene");
  detail::EngineAccess::LoadSceneImmediately(name);
}

const std::string& SceneManager::activeSceneName() {
  return S().activeScene;
}
bool SceneManager::isLoadPending() {
  return S().scenePending;
}

}  // namespace engine

// Scenes by name. A scene is a build function that creates its objects.
#pragma once

#include <functional>
#include <string>

namespace engine {

class SceneManager {
 public:
  /// Adds or replaces the scene `name`.
  static void Register(std::string name, std::function<void()> build);
  static bool IsRegistered(const std::string& name);
  /// Requests the scene: in the next frame's scene step every object not marked
  /// DontDestroyOnLoad is destroyed (OnDisable, OnDestroy, routines stopped), then the scene's
  /// build function runs. The request does not load at once; a later request in the same
  /// frame replaces an earlier one. Throws std::invalid_argument for an unknown name.
  static void LoadScene(const std::string& name);
  /// Replaces the current scene right now (app start-up and tests; not from a callback).
  static void LoadSceneNow(const std::string& name);
  /// Name of the scene last loaded ("" before the first).
  static const std::string& activeSceneName();
  /// A request waits for the next frame.
  static bool isLoadPending();
};

}  // namespace engine

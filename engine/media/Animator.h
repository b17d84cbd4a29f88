#pragma once
// Keyframed animation of UI panels: named states, each playing one clip that
// animates the object's uniform scale, the alpha of its CanvasGroup and an
// offset added to its RectTransform's anchored position.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
};

/// Piecewise curve through keyframes sorted by time; holds the first value
/// before the first key and the last one after the last.
struct AnimationCurve {
  std::vector<Keyframe> keys;
  /// Smooth (ease-in-out) instead of straight segments.
  bool smooth = false;
  bool empty() const { return keys.empty(); }
  float Evaluate(float t) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  ///< seconds of one play-through
  bool loop = false;
  AnimationCurve scale;    ///< uniform local scale
  AnimationCurve alpha;    ///< CanvasGroup alpha (a group is added when missing)
  AnimationCurve offsetX;  ///< RectTransform::animatedOffset
  AnimationCurve offsetY;

  /// Parses a clip: {"length": 0.3, "loop": false, "ease": "smooth"|"linear",
  /// "scale": [[t, v], ...], "alpha": [[t, v], ...], "offset": [[t, x, y], ...]}.
  /// Throws std::invalid_argument on malformed text.
  static AnimationClip FromJson(std::string_view text, std::string name = {});
};

namespace AnimationClips {
/// The clip animations/<name>.json from the assets, parsed once. Throws
/// std::runtime_error when missing, std::invalid_argument when malformed.
AnimationClip Get(const std::string& name);
}  // namespace AnimationClips

struct AnimatorStateInfo {
  int shortNameHash = 0;
  /// Play-throughs of the current state so far: 0 at its start, 1 at its end.
  /// It keeps growing after the end (the pose holds the clip's last frame
  /// unless the clip loops), so "has it ended" is normalizedTime >= 1.
  float normalizedTime = 0.0f;
  float length = 0.0f;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  /// Stable 32-bit identifier of a state name (same name, same number, every run).
  static int StringToHash(std::string_view name);

  /// Playback speed multiplier (1 normal, 0 paused).
  float speed = 1.0f;
  /// State played whenever the object becomes active (none when empty).
  std::string defaultState;

  /// Adds or replaces a state.
  void AddState(const std::string& name, AnimationClip clip);
  bool HasState(int hash) const;
  /// Starts the state from its beginning (also when it is the current one) and
  /// applies its first frame at once. Throws std::invalid_argument for a state
  /// this animator does not have.
  void Play(int stateHash);
  void Play(const std::string& stateName) { Play(StringToHash(stateName)); }
  /// Only layer 0 exists; other layers throw std::out_of_range. Before any
  /// Play the hash is 0 and the time 0.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  /// A state runs and has not reached its end (looping states always).
  bool isPlaying() const;

  void OnEnable() override;
  void Update() override;

  /// Some active animator is still moving (the app loop keeps drawing).
  static bool AnyPlaying();

 private:
  struct State {
    int hash;
    std::string name;
    AnimationClip clip;
  };
  const State* Find(int hash) const;
  void Apply();

  std::vector<State> states_;
  int current_ = -1;
  float elapsed_ = 0.0f;
};

}  // namespace engine

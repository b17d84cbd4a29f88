/*
 * Plays keyframed clips on UI objects. FromJson turns text into curves, AnimationClips::Get caches
 * parsed clips, and AddState files a clip under its name's hash. Play selects a state and rewinds
 * it, Update advances its time, and both use Apply to write the pose to the object. AnyPlaying
 * scans a shared list that animators join on construction and leave on destruction.
 */
#include "engine/media/Animator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/UI.h"

namespace engine {

namespace {

// Never destroyed, so animators that die during exit can still remove themselves.
std::vector<Animator*>& Registry() {
  static auto* all = new std::vector<Animator*>();
  return *all;
}

// valueIndex picks the column to read: an offset key [t, x, y] is parsed once with 1 for x and
// once with 2 for y.
AnimationCurve ParseCurve(const nlohmann::json& j, int valueIndex, bool smooth) {
  AnimationCurve c;
  c.smooth = smooth;
  if (!j.is_array()) throw std::invalid_argument("a curve is a list of [time, value] keys");
  for (const auto& k : j) {
    if (!k.is_array() || k.size() <= static_cast<std::size_t>(valueIndex)) {
      throw std::invalid_argument("a key is [time, value]");
    }
    c.keys.push_back(Keyframe{k.at(0).get<float>(), k.at(static_cast<std::size_t>(valueIndex)).get<float>()});
  }
  // Evaluate needs ascending times. Keys with equal times keep their order in the text, which
  // makes a jump in the curve.
  std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return c;
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The early returns above leave t strictly between the end keys, so hi and the key before it
  // both exist. With keys (0, 0) and (2, 10), t = 0.5 gives u = 0.25 and the value 2.5; smoothing
  // turns u into 0.15625 and the value into 1.5625.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  float u = span > 0.0f ? (t - lo->time) / span : 1.0f;
  if (smooth) u = u * u * (3.0f - 2.0f * u);
  return lo->value + (hi->value - lo->value) * u;
}

AnimationClip AnimationClip::FromJson(std::string_view text, std::string name) {
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    AnimationClip c;
    c.name = std::move(name);
    c.length = j.value("length", 1.0f);
    if (!(c.length >= 0.0f)) throw std::invalid_argument("clip length must not be negative");
    c.loop = j.value("loop", false);
    const bool smooth = j.value("ease", std::string("linear")) == "smooth";
    if (j.contains("scale")) c.scale = ParseCurve(j["scale"], 1, smooth);
    if (j.contains("alpha")) c.alpha = ParseCurve(j["alpha"], 1, smooth);
    if (j.contains("offset")) {
      c.offsetX = ParseCurve(j["offset"], 1, smooth);
      c.offsetY = ParseCurve(j["offset"], 2, smooth);
    }
    return c;
  } catch (const nlohmann::json::exception& e) {
    // JSON errors become the same exception type as the checks above, so callers handle one kind
    // for malformed clips.
    throw std::invalid_argument(std::string("bad animation clip: ") + e.what());
  }
}

namespace AnimationClips {
AnimationClip Get(const std::string& name) {
  static std::unordered_map<std::string, AnimationClip> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto path = MediaAssets::Find("animations/" + name + ".json");
  if (!path) throw std::runtime_error("no animation clip named \"" + name + "\"");
  std::ifstream in(*path);
  std::stringstream ss;
  ss << in.rdbuf();
  AnimationClip c = AnimationClip::FromJson(ss.str(), name);
  // Reached only after a successful parse, so a failed name is tried again on the next call.
  // Callers get copies and cannot alter the cached clip.
  cache.emplace(name, c);
  return c;
}
}  // namespace AnimationClips

bool AnimatorStateInfo::IsName(std::string_view name) const {
  return Animator::StringToHash(name) == shortNameHash;
}

Animator::Animator() {
  Registry().push_back(this);
}

Animator::~Animator() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

int Animator::StringToHash(std::string_view name) {
  // 32-bit FNV-1a: fixed, so the same name gives the same number every run.
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::AddState(const std::string& name, AnimationClip clip) {
  const int hash = StringToHash(name);
  // Replacing in place keeps the state's index, so current_ stays valid and a playing state
  // carries on with the new clip at its present time.
  for (auto& s : states_) {
    if (s.hash == hash) {
      s.clip = std::move(clip);
      return;
    }
  }
  states_.push_back(State{hash, name, std::move(clip)});
}

const Animator::State* Animator::Find(int hash) const {
  for (const auto& s : states_) {
    if (s.hash == hash) return &s;
  }
  return nullptr;
}

bool Animator::HasState(int hash) const {
  return Find(hash) != nullptr;
}

void Animator::Play(int stateHash) {
  const State* s = Find(stateHash);
  if (!s) throw std::invalid_argument("animator has no state with hash " + std::to_string(stateHash));
  // Stored as an index because a pointer would dangle once AddState makes the vector reallocate.
  current_ = static_cast<int>(s - states_.data());
  elapsed_ = 0.0f;
  Apply();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  if (layerIndex != 0) throw std::out_of_range("animator has only layer 0");
  AnimatorStateInfo info;
  if (current_ < 0) return info;
  const State& s = states_[static_cast<std::size_t>(current_)];
  info.shortNameHash = s.hash;
  info.length = s.clip.length;
  info.loop = s.clip.loop;
  // Not wrapped for loops: length 0.5 with 1.25 seconds elapsed gives 2.5. A clip of zero length
  // counts as ended at once.
  info.normalizedTime = s.clip.length > 0.0f ? elapsed_ / s.clip.length : 1.0f;
  return info;
}

bool Animator::isPlaying() const {
  if (current_ < 0 || speed == 0.0f) return false;
  const State& s = states_[static_cast<std::size_t>(current_)];
  return s.clip.loop || elapsed_ < s.clip.length;
}

void Animator::OnEnable() {
  // A default name without a matching state is skipped, whereas Play would throw.
  if (!defaultState.empty() && HasState(StringToHash(defaultState))) Play(defaultState);
}

void Animator::Update() {
  if (current_ < 0) return;
  // Taken before time advances, so the update that crosses the end still applies the final pose.
  // With length 0.3, a step from 0.29 to 0.31 is drawn at 0.3; later updates only count time.
  const bool wasPlaying = isPlaying();
  elapsed_ += Time::deltaTime() * speed;
  // A negative speed runs the clip backwards and stops at its start.
  if (elapsed_ < 0.0f) elapsed_ = 0.0f;
  if (wasPlaying) Apply();
}

void Animator::Apply() {
  const AnimationClip& c = states_[static_cast<std::size_t>(current_)].clip;
  float t = elapsed_;
  // A loop of length 2 at 5 seconds shows time 1. Zero length takes the other branch, because fmod
  // by zero yields NaN.
  if (c.loop && c.length > 0.0f) t = std::fmod(t, c.length);
  else t = std::min(t, c.length);
  GameObject* go = gameObject();
  if (!c.scale.empty()) {
    const float s = c.scale.Evaluate(t);
    go->SetLocalScale(Vec3{s, s, s});
  }
  if (!c.alpha.empty()) {
    auto* g = go->GetComponent<CanvasGroup>();
    if (!g) g = go->AddComponent<CanvasGroup>();
    g->alpha = c.alpha.Evaluate(t);
  }
  // Checking the x curve is enough for parsed clips, since FromJson fills both from the same keys.
  // Without a RectTransform the offset is skipped.
  if (!c.offsetX.empty()) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
      rt->animatedOffset = Vec2{c.offsetX.Evaluate(t), c.offsetY.Evaluate(t)};
    }
  }
  Engine::MarkChanged();
}

bool Animator::AnyPlaying() {
  for (const Animator* a : Registry()) {
    if (a->isActiveAndEnabled() && a->isPlaying()) return true;
  }
  return false;
}

}  // namespace engine

#pragma once
// The loading panel's look: columns in the board's background colours fill the
// screen from the bottom up as the panel shows, the name of where the player
// is going stands on them, and they drain away over the new scene as the
// panel hides. The columns follow the panel's own show and hide animations,
// so they run at the panel's speed and are full exactly when the show ends.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class RectTransform;
class UIText;
}  // namespace engine

namespace decant {

class LoadingPanel;

struct LoadingWipeParts {
  engine::Animator* animator = nullptr;
  std::vector<engine::RectTransform*> columns;
  std::vector<engine::GameObject*> surfaces;  // the bright edge on top of each column
  engine::UIText* caption = nullptr;
  engine::CanvasGroup* captionGroup = nullptr;
  float stagger = 0.12f;  // each column starts this fraction of the show after the one before
};

class LoadingWipe : public engine::Component {
 public:
  LoadingWipeParts parts;

  // What the columns fill to at `time` (fraction of the show or hide, 0..1)
  // for column `index` of `count`: 0 empty, 1 full. Every column is full by
  // 0.99 of the show, when the next scene is asked for.
  static float Fill(float time, int index, int count, float stagger);

  void SetCaption(const std::string& text);
  // How much of the screen is covered now (the least-filled column).
  float Coverage() const { return _coverage; }

  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  float _coverage = 0.0f;
};

// Builds the (hidden) loading panel with its columns on `parent`.
LoadingPanel* BuildLoadingPanel(engine::GameObject* parent);

}  // namespace decant

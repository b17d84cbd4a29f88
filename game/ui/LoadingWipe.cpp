/*
 * Draws a full-screen wipe by setting the height of column rectangles from the loading panel's
 * animator. BuildLoadingPanel makes the hidden panel, its animator and its columns; from then on
 * Apply runs on enable and late in each frame, turns the animation time into a level per column
 * through Fill, and takes the coverage and the caption's opacity from the lowest column. The wipe
 * has no clock of its own, so the animator's speed sets its pace.
 */
#include "game/ui/LoadingWipe.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/UiKit.h"

namespace decant {

using engine::Color;
using engine::GameObject;
using ui_kit::Colour;
using ui_kit::MakeImage;
using ui_kit::MakeRect;
using ui_kit::Number;
using ui_kit::Place;

float LoadingWipe::Fill(float time, int index, int count, float stagger) {
  // With 5 columns and a stagger of 0.12 the starts spread over 0.48 and each column fills in
  // 0.52, so the middle one starts at 0.24. The cap of 0.9 leaves each column at least a tenth of
  // the time and keeps the division below away from zero.
  const float spread = std::clamp(stagger * static_cast<float>(std::max(0, count - 1)), 0.0f, 0.9f);
  const float each = 1.0f - spread;
  const float start = count > 1 ? spread * static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
  // The last column ends at 1 on this scale, which the division by 0.99 places at the moment Panel
  // counts the animation as over.
  const float t = std::clamp((time / 0.99f - start) / each, 0.0f, 1.0f);
  // Smooth start and stop: a quarter of the way in time gives a level of about 0.16.
  return t * t * (3.0f - 2.0f * t);
}

void LoadingWipe::SetCaption(const std::string& text) {
  if (parts.caption == nullptr) return;
  // The caption is centred: a blank at either end would only push it aside.
  const std::size_t first = text.find_first_not_of(' ');
  // A text of blanks alone gives an empty caption; blanks between words stay.
  parts.caption->text =
      first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

void LoadingWipe::Apply() {
  if (parts.animator == nullptr) return;
  const engine::AnimatorStateInfo state = parts.animator->GetCurrentAnimatorStateInfo(0);
  // Any state other than "Hide" is treated as filling.
  const bool hiding = state.IsName("Hide");
  const float time = std::clamp(state.normalizedTime, 0.0f, 1.0f);
  const int count = static_cast<int>(parts.columns.size());
  float least = 1.0f;
  for (int i = 0; i < count; ++i) {
    const float fill = Fill(time, i, count, parts.stagger);
    // Filling from the bottom as it shows, draining back down as it hides.
    const float level = hiding ? 1.0f - fill : fill;
    least = std::min(least, level);
    engine::RectTransform* column = parts.columns[static_cast<std::size_t>(i)];
    const float x0 = static_cast<float>(i) / static_cast<float>(count);
    const float x1 = static_cast<float>(i + 1) / static_cast<float>(count);
    column->anchorMin = {x0, 0.0f};
    // Anchors are fractions of the panel, so the columns need no screen size.
    column->anchorMax = {x1, level};
    if (static_cast<std::size_t>(i) < parts.surfaces.size()) {
      GameObject* surface = parts.surfaces[static_cast<std::size_t>(i)];
      // The bright edge is shown only while its column is partly filled, not at rest.
      const bool moving = level > 0.0f && level < 1.0f;
      if (surface->activeSelf() != moving) surface->SetActive(moving);
    }
  }
  _coverage = count > 0 ? least : 0.0f;
  // The caption starts to appear at a coverage of 0.6 and is half visible at 0.8.
  if (parts.captionGroup != nullptr) parts.captionGroup->alpha = std::clamp((_coverage - 0.6f) / 0.4f, 0.0f, 1.0f);
  engine::Engine::MarkChanged();
}

LoadingPanel* BuildLoadingPanel(GameObject* parent) {
  GameObject* root = MakeRect("LoadingPanel", parent, Place::Fill());
  ui_kit::AddImage(root, Color::Clear());  // swallows taps while the panel is up
  auto* loading = root->AddComponent<LoadingPanel>();
  loading->animator = ui_kit::AddPanelAnimator(root, "loading");
  auto* wipe = root->AddComponent<LoadingWipe>();
  wipe->parts.animator = loading->animator;
  wipe->parts.stagger = Number("loading/stagger", 0.12f);
  // At least one column, so that the wipe always has something to cover the screen with.
  const int count = std::clamp(static_cast<int>(Number("loading/columns", 5.0f)), 1, 12);
  const Color top = Colour("backgroundTop", "#1B2A4A");
  const Color bottom = Colour("backgroundBottom", "#3A1F5C");
  const Color edge = Colour("loadingEdge", "#FFFFFF40");
  const float edgeHeight = Number("loading/edgeHeight", 10.0f);
  for (int i = 0; i < count; ++i) {
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    // A hair wider than its share, so neighbours never show a seam.
    engine::UIImage* column = MakeImage("LoadingColumn" + std::to_string(i), root,
                                        Place{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}},
                                        engine::Lerp(top, bottom, t));
    column->raycastTarget = false;
    wipe->parts.columns.push_back(column->GetComponent<engine::RectTransform>());
    engine::UIImage* surface =
        MakeImage("Surface", column->gameObject(),
                  Place{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, edgeHeight}}, edge);
    surface->raycastTarget = false;
    wipe->parts.surfaces.push_back(surface->gameObject());
  }
  wipe->parts.caption = ui_kit::MakeText("LoadingCaption", root, Place::Centered({0.0f, 0.0f}, {480.0f, 80.0f}), "",
                                         ui_kit::FontSize("loading/captionFontSize", 48), Color::White(), true);
  wipe->parts.caption->wrap = false;
  wipe->parts.captionGroup = wipe->parts.caption->gameObject()->AddComponent<engine::CanvasGroup>();
  // Left inactive because Panel::Show refuses a panel whose object is already active.
  root->SetActive(false);
  return loading;
}

}  // namespace decant

/*
 * Reads the live UI tree and reports it in screen pixels, storing nothing between calls. Both
 * functions walk the canvases, keep those GameCanvas accepts and skip inactive elements; the
 * button report also assigns each graphic to the button that would receive its tap.
 */
#include "game/ui/ControlReport.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "sdk/host/SdkHost.h"

namespace decant {
namespace {

// The button a press on `go` reaches: its own or its nearest parent's.
const engine::UIButton* OwningButton(const engine::GameObject* go) {
  // The walk starts at the object itself. A disabled button is passed over, so an enabled one
  // further up can still own the press.
  for (const engine::GameObject* g = go; g != nullptr; g = g->parent()) {
    if (const auto* b = g->GetComponent<engine::UIButton>(); b != nullptr && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// The game's own canvases: the ads stand-in's shows the ad networks' content.
bool GameCanvas(const engine::Canvas* canvas) {
  return canvas->isActiveAndEnabled() && canvas->gameObject()->name != sdk::host::kHostObjectName;
}

// The smallest rectangle around both, including any gap: 10 by 10 squares at (0, 0) and (20, 5)
// give a 30 by 15 area at (0, 0).
engine::UIRect Union(const engine::UIRect& a, const engine::UIRect& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::vector<ControlArea> ActiveControls() {
  std::vector<ControlArea> out;
  for (const engine::Canvas* canvas : engine::Canvas::All()) {
    if (!GameCanvas(canvas)) continue;
    for (const engine::UIButton* button : canvas->GetComponentsInChildren<engine::UIButton>(false)) {
      if (!button->isActiveAndEnabled()) continue;
      ControlArea area{button->gameObject()->name, {}};
      // Marks whether a rectangle has been taken yet: the first is copied as it is, because
      // joining it with the empty starting one could stretch the area.
      bool any = false;
      for (const engine::UIGraphic* g : button->GetComponentsInChildren<engine::UIGraphic>(false)) {
        // A button nested inside another keeps its own graphics; without the owner test they would
        // also enlarge the outer button's area.
        if (!g->raycastTarget || !g->isActiveAndEnabled() || OwningButton(g->gameObject()) != button) continue;
        const auto* rect = g->GetComponent<engine::RectTransform>();
        if (rect == nullptr) continue;
        area.rect = any ? Union(area.rect, rect->ScreenRect()) : rect->ScreenRect();
        any = true;
      }
      // A button with no graphic that takes taps is left out, since it offers nothing to press.
      if (any) out.push_back(area);
    }
  }
  return out;
}

std::vector<TextSize> ShownTexts() {
  std::vector<TextSize> out;
  for (const engine::Canvas* canvas : engine::Canvas::All()) {
    if (!GameCanvas(canvas)) continue;
    // Font sizes are in layout units: size 24 on a canvas scaled by 1.5 is reported as 36 pixels.
    const float scale = canvas->scaleFactor();
    for (const engine::UIText* text : canvas->GetComponentsInChildren<engine::UIText>(false)) {
      if (!text->isActiveAndEnabled() || text->text.empty()) continue;
      out.push_back({text->gameObject()->name, static_cast<float>(text->fontSize) * scale});
    }
  }
  return out;
}

}  // namespace decant

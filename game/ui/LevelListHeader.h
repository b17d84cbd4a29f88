#pragma once
// The level list's summary under its title: the levels finished of all, the
// stars won, and the way to the next milestone level. It reads them afresh
// each time the list shows.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class UIText;
}  // namespace engine

namespace decant {

// The header's labels and the milestone bar, filled by the scene builder.
struct LevelListHeaderParts {
  engine::UIText* levels = nullptr;     // "11 / 1490"
  engine::UIText* stars = nullptr;      // "29"
  engine::UIText* milestone = nullptr;  // "39 levels to level 50"
  // Stretched from the bar's left edge: its right anchor is the way made.
  engine::RectTransform* milestoneFill = nullptr;
  int totalLevels = 1490;
  int milestoneEvery = 50;
};

class LevelListHeader : public engine::Component {
 public:
  LevelListHeaderParts parts;

  // The milestone line for F finished levels.
  static std::string MilestoneText(int finished, int every, int total);

  void OnEnable() override { Refresh(); }
  void Refresh();
};

}  // namespace decant

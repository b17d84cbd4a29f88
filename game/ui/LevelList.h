#pragma once
// The menu's play control, the level list and its cells.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/ui/Panel.h"

namespace engine {
class UIImage;
class UIText;
}

namespace decant {

// The menu panel that the play control shows.
class LevelListPanel : public Panel {};

// The level list panel, set by the scene builder.
struct LevelListParts {
  LevelListPanel* listPanel = nullptr;
};

class LevelListController : public engine::Component {
 public:
  static inline LevelListController* Instance = nullptr;
  LevelListParts parts;

  LevelListPanel* ListPanel() const { return parts.listPanel; }
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

// The menu's panel with the play control.
class MenuPanel : public engine::Component {
 public:
  void OnPressPlay();

 private:
  bool _reopenQueued = false;
};

// The pictures and texts of one level cell, filled by the scene builder.
struct LevelCellParts {
  engine::UIText* text = nullptr;
  engine::GameObject* finishedImg = nullptr;
  engine::GameObject* lockedImg = nullptr;
  engine::GameObject* currentImg = nullptr;
  engine::GameObject* levelNumText = nullptr;
  // The best result's stars on a finished level: earned ones lit, the rest dim.
  std::vector<engine::UIImage*> stars;
  engine::Color starLit{1.0f, 0.85f, 0.2f, 1.0f};
  engine::Color starDim{1.0f, 1.0f, 1.0f, 0.3f};
  // Shown on every milestone level (a multiple of milestoneEvery; none at 0).
  engine::GameObject* milestoneMark = nullptr;
  int milestoneEvery = 0;
};

// One cell of the level list; the list tells it which index it stands for.
class LevelCell : public engine::Component, public engine::ScrollCell {
 public:
  LevelCellParts parts;

  // The index the list last gave the cell (level number - 1).
  std::int32_t LevelIndex() const { return _levelIndex; }
  void ScrollCellIndex(int idx) override;
  void OnClick();

 private:
  std::int32_t _levelIndex = 0;
};

// Opens the level list at the current level's cell (with up to 8 before it).
class LevelListStart : public engine::Component {
 public:
  engine::RecyclingScrollList* list = nullptr;
  int totalCount = 1490;
  void Start() override;
};

}  // namespace decant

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

class LevelListController : public engine::Component {
 public:
  static inline LevelListController* Instance = nullptr;
  LevelListPanel* _listPanel = nullptr;

  LevelListPanel* ListPanel() const { return _listPanel; }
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

// One cell of the level list; the list tells it which index it stands for.
class LevelCell : public engine::Component, public engine::ScrollCell {
 public:
  std::int32_t levelNumber = 0;
  engine::UIText* _text = nullptr;
  engine::GameObject* _finishedImg = nullptr;
  engine::GameObject* _lockedImg = nullptr;
  engine::GameObject* _currentImg = nullptr;
  engine::GameObject* _levelNumText = nullptr;
  // The best result's stars on a finished level: earned ones lit, the rest dim.
  std::vector<engine::UIImage*> _stars;
  engine::Color _starLit{1.0f, 0.85f, 0.2f, 1.0f};
  engine::Color _starDim{1.0f, 1.0f, 1.0f, 0.3f};

  void ScrollCellIndex(int idx) override;
  void OnClick();
};

// Opens the level list at the current level's cell (with up to 8 before it).
class LevelListStart : public engine::Component {
 public:
  engine::RecyclingScrollList* list = nullptr;
  int totalCount = 1490;
  void Start() override;
};

}  // namespace decant

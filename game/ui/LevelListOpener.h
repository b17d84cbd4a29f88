#pragma once
// How the level list is reached and how it opens: the list buttons of the game
// scene land on the list itself, the list opens at the player's current level
// every time it shows, scrolling there (and a control brings it back), and a tap on a
// locked level says which level to finish first.

#include <string>

#include "engine/core/Component.h"
#include "game/common/StaticEvent.h"
#include "game/ui/Panel.h"

namespace engine {
class GameObject;
class RecyclingScrollList;
}  // namespace engine

namespace decant {

class LevelListAccess {
 public:
  // The next menu scene opens with its level list up instead of the title panel.
  static void OpenListOnArrival() { s_openList = true; }
  static bool TakeOpenListOnArrival() {
    const bool open = s_openList;
    s_openList = false;
    return open;
  }
  // "Finish level 8 first": the text for a tap on a locked cell.
  static std::string LockedText(int levelToFinish);
  static constexpr float kLockedToastSeconds = 1.5f;
  // The answer to a tap on a locked cell: the cell shakes and a toast names
  // the level to finish first.
  static void RefuseLockedCell(engine::GameObject* cell);

 private:
  static inline bool s_openList = false;
};

// On the level list panel: scrolls the list to the current level each time the
// panel shows, and opens the panel at once when the scene was asked to.
class LevelListOpener : public engine::Component {
 public:
  Panel* panel = nullptr;
  engine::RecyclingScrollList* list = nullptr;

  // Room kept below the last row, above the banner.
  float bottomPadding = 24.0f;
  // The way to the current level is scrolled, not cut: a glide of this many
  // seconds over at most this many viewport heights (from further away the
  // list first jumps that close).
  float glideSeconds = 0.45f;
  float glideScreens = 1.5f;
  // Viewport heights the list scrolls on arriving from a level.
  float arrivalScreens = 0.5f;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Scrolls the current level's row into view (the jump control). `lead`:
  // viewport heights the glide covers at least, so a list already in place
  // still moves to it (arriving on the list from a level).
  void ScrollToCurrent(float lead = 0.0f);

 private:
  PanelShownEvent::Token _token = 0;
  bool _subscribed = false;
  bool _arrived = false;  // opened on arrival: its first scroll, from a little way off, is to come
};

}  // namespace decant

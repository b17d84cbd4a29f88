#pragma once
// Watches the board in play and asks the session's hint service about every
// position it comes to rest in: a hint shows the first pour of a shortest
// solution (the source tube glows, an arrow bobs over the target), and a
// position with no pour left, or one the solver proves lost, brings up the
// stuck notice. An answer shows only on the board it answers, at rest.

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/media/Sprite.h"
#include "game/hint/HintService.h"
#include "game/ui/Panel.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace decant {

class Board;
class TopBar;

// The controls of the stuck notice, filled by the scene builder.
struct StuckNoticeParts {
  engine::UIText* message = nullptr;
  engine::GameObject* extraTubeButton = nullptr;
};

// The calm card that says the board cannot be won any more and offers the way
// out: undo, restart and, while unused, the extra tube. It covers only itself.
class StuckNotice : public Panel {
 public:
  StuckNoticeParts parts;

  static constexpr const char* kNoMovesText = "No moves left.";
  static constexpr const char* kLostText = "This board can no longer be sorted.";

  void Present(bool noPourLeft, bool extraTubeOffered);
  void OnPressUndo();
  void OnPressRestart();
  void OnPressExtraTube();
};

// What the hint controller draws with and talks to, filled by the scene builder.
struct HintParts {
  StuckNotice* stuckNotice = nullptr;
  TopBar* topBar = nullptr;
  engine::Sprite glowSprite;
  engine::Sprite arrowSprite;
  engine::Color glowColor{1.0f, 0.9f, 0.45f, 0.85f};
  engine::Color arrowColor{1.0f, 0.85f, 0.3f, 1.0f};
  // How many states each search for a hint may store before it gives up.
  std::uint64_t searchStates = kHintSearchStates;
};

class HintController : public engine::Component {
 public:
  static constexpr const char* kNoHintText = "No hint found for this position.";

  HintParts parts;

  static HintController* Current() { return s_current; }
  void Awake() override { s_current = this; }
  void OnDestroy() override;
  void Update() override;

  // The player asked for a hint: shown as soon as the answer for the current
  // position is in (at once when it already is) and the board rests in that
  // position. A pour before then lets the request lapse.
  void RequestHint();
  bool HintShown() const { return _marks.source != nullptr; }
  bool KnownLost() const { return _answer && _answer->verdict == HintVerdict::Lost; }
  // The answer for the position the board rests in, once the solver gave it.
  const std::optional<HintAnswer>& Answer() const { return _answer; }

 private:
  struct Marks {
    engine::GameObject* source = nullptr;
    engine::GameObject* target = nullptr;
  };
  void OnAnswer();
  // The board rests in the position the answer in hand is about.
  bool ShowsAnsweredPosition(const Board& board) const;
  void ShowHint(const HintAnswer& answer);
  void ClearHint();
  void HideNotice();
  engine::Routine WaitForAnswer();

  static inline HintController* s_current = nullptr;
  std::optional<BoardState> _position;  // the resting position last asked about
  std::uint64_t _question = 0;          // its number with the hint service, 0 for none
  std::optional<HintAnswer> _answer;
  bool _hintWanted = false;
  Marks _marks;
  float _bob = 0.0f;
  float _arrowBase = 0.0f;
  static constexpr float kBobHeight = 0.18f;
  static constexpr float kBobSpeed = 4.0f;
};

}  // namespace decant

#pragma once
// The level-complete card's reveal: the earned stars land one by one, each with
// its own sound, the moves count up, and a better result than any earlier win
// gets its "new best" mark. The card's show lasts until the reveal has ended,
// so nothing that waits for the show (the effect, the interstitial, the rate
// prompt) can come before the stars.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace decant {

// When each part of the reveal happens, in seconds from the card starting in.
struct RevealTimeline {
  float firstStar = 0.35f;
  float starStep = 0.32f;
  float starPop = 0.22f;  // a landing star shrinks from its pop size to its place
  float countStart = 0.2f;
  float countTime = 0.8f;
  float bestPop = 0.25f;
  float hold = 0.15f;  // the finished card rests a moment before the show ends

  // Star `i` (from 0) lands.
  float StarAt(int i) const { return firstStar + starStep * static_cast<float>(i); }
  // The moves have counted up, and the "new best" mark comes.
  float CountEnd() const { return countStart + countTime; }
  float BestAt(int stars) const;
  // Everything of a reveal with `stars` stars (and a new best or not) is in place.
  float End(int stars, bool newBest) const;
  // The longest reveal: how long the card's show lasts.
  float Longest() const { return End(3, true) + hold; }
};

// What the card reveals.
struct WinResult {
  std::int32_t moves = 0;
  std::int32_t par = 0;
  std::int32_t stars = 0;
  std::int32_t best = 0;  // the stored best after this win
  bool newBest = false;   // fewer moves than an earlier win of the level
};

struct WinRevealParts {
  std::vector<engine::UIImage*> stars;
  engine::UIText* movesText = nullptr;
  // The moves line is fitted to the card's width between these sizes.
  int movesFontSize = 26;
  int minMovesFontSize = 16;
  engine::GameObject* bestMark = nullptr;
  std::vector<std::string> starSounds;  // one clip per star, in landing order
  float starVolume = 0.8f;
  float popScale = 1.6f;
  engine::Color starLit{1.0f, 0.71f, 0.15f, 1.0f};
  engine::Color starDim{0.6f, 0.64f, 0.75f, 0.35f};
};

class WinReveal : public engine::Component {
 public:
  RevealTimeline timeline;
  WinRevealParts parts;

  // "12 moves, par 12" (or "12 moves" with no par), with " (best 11)" when an
  // earlier win did better.
  static std::string MovesText(std::int32_t moves, std::int32_t par, std::int32_t best);

  // The result to reveal the next time the card starts in; the card shows its
  // starting look (dim stars, no moves yet) until then.
  void SetResult(const WinResult& result);
  // Puts every part in its final place at once (the card's show has ended).
  void Finish();

  std::int32_t LandedStars() const { return _landed; }
  bool Finished() const { return _time >= timeline.End(_result.stars, _result.newBest); }

  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  void FitMoves();

  WinResult _result;
  std::string _finalMoves;  // the result's moves line, fitted to the card
  float _time = 0.0f;
  std::int32_t _landed = 0;
};

}  // namespace decant

#pragma once
// The small rules behind the screens, kept free of the engine so they can be
// checked on their own: ad and rate-prompt schedules, where the game opens,
// how the level list opens and how a level cell looks, and the background fit.

#include <algorithm>
#include <cstdint>

namespace decant::ui_rules {

// Free undos at the start of a level and undos added by one watched video.
inline constexpr int kFreeUndos = 5;
inline constexpr int kUndosPerVideo = 5;
// Free hints at the start of a level and hints added by one watched video.
inline constexpr int kFreeHints = 1;
inline constexpr int kHintsPerVideo = 3;
// Play count above which restarts and completions may show an interstitial.
inline constexpr int kInterstitialAbove = 30;
inline constexpr int kInterstitialEvery = 5;
inline constexpr int kRateEvery = 26;
inline constexpr int kRefusalsThatEndPrompting = 2;

// Restarting a level asks for an interstitial once the play count is above 30.
constexpr bool RestartShowsInterstitial(std::int32_t playTimes) {
  return playTimes > kInterstitialAbove;
}

// After a completion (play count already raised): 35, 40, 45, ...
constexpr bool CompletionShowsInterstitial(std::int32_t playTimes) {
  return playTimes > kInterstitialAbove && playTimes % kInterstitialEvery == 0;
}

// After a completion: 26, 52, 78, ... while the player has not rated.
constexpr bool CompletionShowsRatePrompt(std::int32_t playTimes, std::int32_t hasRated) {
  return hasRated == 0 && playTimes % kRateEvery == 0;
}

// Where the game opens at launch, given F = highest finished level.
enum class StartupTarget { Menu, Game };
struct StartupChoice {
  StartupTarget target;
  std::int32_t level;  // level to open when target is Game
};
constexpr StartupChoice ChooseStartup(std::int32_t finished, std::int32_t totalLevels) {
  if (finished >= 1 && finished < totalLevels) return {StartupTarget::Game, finished + 1};
  return {StartupTarget::Menu, 0};
}

// First cell the level list shows: the current level's cell with up to 8 before it.
constexpr std::int32_t LevelListOpeningIndex(std::int32_t finished) {
  return finished < 16 ? 0 : finished - 8;
}

// Looks of the cell with index i (level i + 1) for F finished levels. Every
// cell shows its number, locked ones too.
struct CellLooks {
  bool finished;
  bool current;
  bool number;
  bool locked;
  friend constexpr bool operator==(const CellLooks&, const CellLooks&) = default;
};
constexpr CellLooks LooksForCell(std::int32_t index, std::int32_t finished) {
  return {index<finished, index == finished, true, index> finished};
}
constexpr bool CellCanStartLevel(std::int32_t index, std::int32_t finished) {
  return index <= finished;
}

// Milestones: every `every`-th level (50, 100, ...), none when `every` is 0.
constexpr bool IsMilestone(std::int32_t level, std::int32_t every) {
  return every > 0 && level > 0 && level % every == 0;
}
// The first milestone level above F finished levels, or 0 when none is left
// among the `total` levels.
constexpr std::int32_t NextMilestone(std::int32_t finished, std::int32_t every, std::int32_t total) {
  if (every <= 0 || finished < 0) return 0;
  const std::int32_t next = (finished / every + 1) * every;
  return next <= total ? next : 0;
}

// Stars for a win in `moves` pours on a level whose shortest solution takes
// `par` (0: unknown): three at par or better, two within a quarter of par
// more (rounded up, at least two moves), one for any other win; a level with
// no known par gives one star.
constexpr std::int32_t TwoStarSlack(std::int32_t par) {
  return par <= 0 ? 0 : std::max(2, (par + 3) / 4);
}
constexpr std::int32_t StarsFor(std::int32_t moves, std::int32_t par) {
  if (par <= 0) return 1;
  if (moves <= par) return 3;
  if (moves <= par + TwoStarSlack(par)) return 2;
  return 1;
}

// Uniform scale that makes a sprite of half-extents (ex, ey) cover a view of
// height viewHeight on a screen of w x h pixels, keeping its proportions.
constexpr float BackgroundFitScale(float viewHeight, float screenW, float screenH, float ex, float ey) {
  const float screenAspect = screenW / screenH;
  const float spriteAspect = ex / ey;
  if (screenAspect >= spriteAspect) return (viewHeight * screenW / screenH) / (2.0f * ex);
  return viewHeight / (2.0f * ey);
}

}  // namespace decant::ui_rules

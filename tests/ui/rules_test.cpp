// Schedules, start-up choice, level-list opening and cell looks, background fit.
#include <gtest/gtest.h>

#include "game/ui/UiRules.h"

namespace r = decant::ui_rules;

TEST(UiRules, CompletionSchedulesByPlayCount) {
  struct Case {
    int playTimesAfter;
    int hasRated;
    bool interstitial;
    bool rate;
  };
  const Case cases[] = {
      {31, 0, false, false},                        // 30 -> 31
      {35, 0, true, false},                         // 34 -> 35
      {30, 0, false, false},                        // a multiple of 5 that is not above 30
      {26, 0, false, true},                         // 25 -> 26
      {26, 1, false, false},                        // already rated
      {52, 0, false, true},  {130, 0, true, true},  // 129 -> 130: both
      {130, 1, true, false}, {0, 0, false, true},   // never reached in play: the count is raised before the test
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playTimesAfter);
    EXPECT_EQ(r::CompletionShowsInterstitial(c.playTimesAfter), c.interstitial);
    EXPECT_EQ(r::CompletionShowsRatePrompt(c.playTimesAfter, c.hasRated), c.rate);
  }
}

TEST(UiRules, RestartInterstitialFromThirtyOne) {
  EXPECT_FALSE(r::RestartShowsInterstitial(30));
  EXPECT_TRUE(r::RestartShowsInterstitial(31));
  EXPECT_TRUE(r::RestartShowsInterstitial(33));  // every restart, not on a schedule
}

TEST(UiRules, StartupChoice) {
  constexpr int total = 1490;
  EXPECT_EQ(r::ChooseStartup(0, total).target, r::StartupTarget::Menu);
  const auto seven = r::ChooseStartup(7, total);
  EXPECT_EQ(seven.target, r::StartupTarget::Game);
  EXPECT_EQ(seven.level, 8);
  EXPECT_EQ(r::ChooseStartup(1489, total).level, 1490);
  EXPECT_EQ(r::ChooseStartup(1490, total).target, r::StartupTarget::Menu);
}

TEST(UiRules, LevelListOpeningIndex) {
  EXPECT_EQ(r::LevelListOpeningIndex(0), 0);
  EXPECT_EQ(r::LevelListOpeningIndex(15), 0);
  EXPECT_EQ(r::LevelListOpeningIndex(16), 8);
  EXPECT_EQ(r::LevelListOpeningIndex(20), 12);
}

TEST(UiRules, CellLooksAroundTheCurrentLevel) {
  // F = 7: cells 0..6 finished, 7 current, 8 on locked.
  EXPECT_EQ(r::LooksForCell(6, 7), (r::CellLooks{true, false, true, false}));
  EXPECT_EQ(r::LooksForCell(7, 7), (r::CellLooks{false, true, true, false}));
  EXPECT_EQ(r::LooksForCell(8, 7), (r::CellLooks{false, false, true, true}));
  EXPECT_TRUE(r::CellCanStartLevel(7, 7));
  EXPECT_FALSE(r::CellCanStartLevel(8, 7));
}

TEST(UiRules, BackgroundFitCoversTheView) {
  // 540 x 960, camera size 5 (view height 10).
  EXPECT_FLOAT_EQ(r::BackgroundFitScale(10.0f, 540.0f, 960.0f, 5.0f, 10.0f), 0.5625f);  // wider screen than sprite
  EXPECT_FLOAT_EQ(r::BackgroundFitScale(10.0f, 540.0f, 960.0f, 5.0f, 5.0f), 1.0f);      // square sprite: fit height
  // Landscape window: width decides.
  EXPECT_FLOAT_EQ(r::BackgroundFitScale(10.0f, 960.0f, 540.0f, 5.0f, 5.0f), 10.0f * 960.0f / 540.0f / 10.0f);
}

// Three stars at par or better, two within a quarter of par more (at least two
// moves), one for any other win; no known par gives one.
TEST(StarRule, EdgesOfEachBand) {
  namespace r = decant::ui_rules;
  const struct {
    int moves, par, stars;
  } cases[] = {
      {11, 12, 3}, {12, 12, 3}, {13, 12, 2}, {15, 12, 2}, {16, 12, 1},  // slack 3 at par 12
      {4, 4, 3},   {6, 4, 2},   {7, 4, 1},                              // slack never below 2
      {40, 40, 3}, {50, 40, 2}, {51, 40, 1},                            // the largest shipped par
      {5, 0, 1},   {1, -1, 1},                                          // par unknown
  };
  for (const auto& c : cases) EXPECT_EQ(r::StarsFor(c.moves, c.par), c.stars) << c.moves << " moves, par " << c.par;
}

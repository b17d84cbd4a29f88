#include <gtest/gtest.h>

#include <vector>

#include "game/model/TapRules.h"

namespace decant {
namespace {

constexpr ColorId R = 0;
constexpr ColorId B = 1;

struct Tap {
  int lifted;  // -1: none lifted
  int tapped;
  TapAnswer answer;
};

// Plays taps on one board with its marks, as the board does while every
// accepted pour is still on its way (none of them has flowed yet).
void Play(const BoardState& state, std::vector<PourMarks>& marks, const std::vector<Tap>& taps) {
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    EXPECT_EQ(AnswerTap(state, marks, t.lifted, t.tapped), t.answer) << "tap " << i + 1;
    if (t.answer == TapAnswer::Pour) marks[static_cast<std::size_t>(t.lifted)].pouring = true;
  }
}

TEST(TapRules, LiftPutBackAndSwitch) {
  const BoardState state{{{R}, {}, {B}, {R, R, R, R}}};
  struct Case {
    const char* what;
    Tap tap;
  };
  const Case cases[] = {
      {"nothing lifted, an empty tube", {-1, 1, TapAnswer::Nothing}},
      {"nothing lifted, a tube with liquid", {-1, 0, TapAnswer::Lift}},
      {"the lifted tube again", {0, 0, TapAnswer::PutBack}},
      {"red lifted, blue on top", {0, 2, TapAnswer::RefuseAndLift}},
      {"red lifted, a full red tube", {0, 3, TapAnswer::RefuseAndLift}},
      {"red lifted, an empty tube", {0, 1, TapAnswer::Pour}},
      {"an empty tube is lifted", {1, 0, TapAnswer::PutBackLifted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PourMarks> marks(state.tubes.size());
    Play(state, marks, {c.tap});
  }
}

TEST(TapRules, APouringSourceTakesNoTap) {
  const BoardState state{{{R, R}, {R}, {B}}};
  std::vector<PourMarks> marks(3);
  marks[0].pouring = true;
  Play(state, marks, {{2, 0, TapAnswer::Nothing}, {-1, 0, TapAnswer::Nothing}});
}

// While a red pour into an empty tube has not flowed, only the last proposed
// colour is let in; a refusal still writes its colour.
TEST(TapRules, AnEmptyTargetLetsInOnlyTheLastProposedColour) {
  const BoardState state{{{}, {R}, {B}, {R}, {B}}};
  std::vector<PourMarks> marks(5);
  Play(state, marks,
       {{1, 0, TapAnswer::Pour}, {2, 0, TapAnswer::Refuse}, {4, 0, TapAnswer::Pour}, {3, 0, TapAnswer::Refuse}});
  EXPECT_EQ(marks[0].pendingColorId, R);
  ClearTargetMarks(marks[0]);
  EXPECT_EQ(marks[0], PourMarks{});
}

// A target with liquid: refused once the last expectation is 4 or more; every
// proposal, refused or not, writes its own expectation.
TEST(TapRules, ATargetWithLiquidFollowsTheLastExpectation) {
  const BoardState state{{{R}, {R, R, R}, {R}, {R}}};
  std::vector<PourMarks> marks(4);
  Play(state, marks, {{1, 0, TapAnswer::Pour}});
  EXPECT_EQ(marks[0].expectedAmount, 4);
  Play(state, marks, {{2, 0, TapAnswer::Refuse}});
  EXPECT_EQ(marks[0].expectedAmount, 2);
  Play(state, marks, {{3, 0, TapAnswer::Pour}});
  // The bound is the fixed 4, not the capacity.
  BoardState big{{{R}, {R, R, R}}, 6};
  std::vector<PourMarks> bigMarks(2);
  Play(big, bigMarks, {{1, 0, TapAnswer::Pour}, {1, 0, TapAnswer::Refuse}});
}

}  // namespace
}  // namespace decant

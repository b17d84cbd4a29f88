/*
 * Decides what a tap does from the board, the lifted tube and the marks of the tapped one. The
 * board is only read; the caller carries out the answer.
 */
#include "game/model/TapRules.h"

#include <cstddef>

namespace decant {

TapAnswer AnswerTap(const BoardState& state, std::vector<PourMarks>& marks, int lifted, int tapped) {
  const auto t = static_cast<std::size_t>(tapped);
  if (marks.at(t).pouring) return TapAnswer::Nothing;
  const TubeUnits& target = state.tubes.at(t);

  if (lifted >= 0 && lifted != tapped) {
    const TubeUnits& source = state.tubes.at(static_cast<std::size_t>(lifted));
    if (source.empty()) return TapAnswer::PutBackLifted;  // a lifted tube always holds liquid
    const ColorId c = TopColor(source);
    PourMarks& mark = marks[t];
    if (target.empty()) {
      const bool letIn = mark.pendingColorId == kNoColor || mark.pendingColorId == c;
      // Written after the test: the other way round, the mark would match every colour.
      mark.pendingColorId = c;
      return letIn ? TapAnswer::Pour : TapAnswer::Refuse;
    }
    if (TopColor(target) == c && !IsFull(state, tapped)) {
      const bool letIn = mark.expectedAmount < kFullExpectation;
      // A run of 2 onto 2 units records 4, so the next proposal finds 4 < 4 false and is refused.
      mark.expectedAmount = TopRun(source) + static_cast<int>(target.size());
      return letIn ? TapAnswer::Pour : TapAnswer::Refuse;
    }
    return TapAnswer::RefuseAndLift;
  }

  if (target.empty()) return TapAnswer::Nothing;
  return lifted == tapped ? TapAnswer::PutBack : TapAnswer::Lift;
}

void ClearTargetMarks(PourMarks& target) {
  target.pendingColorId = kNoColor;
  target.expectedAmount = 0;
}

}  // namespace decant

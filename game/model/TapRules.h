#pragma once
// The answer to a tap on a tube: lift it, put it back, pour into it from the
// lifted tube, or refuse. Several pours may be under way at once; a pour
// changes the board only when its liquid starts to flow, so an accepted pour
// that has not flowed yet is kept apart from later ones by two marks on its
// target, and a tube that pours takes no taps.

#include <vector>

#include "game/model/BoardState.h"

namespace decant {

// A pour into a target that holds liquid is let in only while the last
// recorded expectation for that target stays below this many units. A fixed
// number, not the tube's capacity.
inline constexpr int kFullExpectation = 4;

// The marks of one tube, kept by the board while pours run.
struct PourMarks {
  // While the tube is empty: the colour of the last pour proposed into it,
  // the only colour let in until its liquid has arrived.
  ColorId pendingColorId = kNoColor;
  // While the tube holds liquid: what the last proposal expected it to hold.
  int expectedAmount = 0;
  // The tube is the source of a running pour.
  bool pouring = false;
  friend bool operator==(const PourMarks&, const PourMarks&) = default;
};

enum class TapAnswer {
  Nothing,        // the tap changes nothing
  Lift,           // the tapped tube is lifted
  PutBack,        // the tapped tube, lifted, is put back
  Pour,           // the lifted tube pours into the tapped one
  PutBackLifted,  // the lifted tube is put back
  Refuse,         // the lifted tube is put back and the tapped one refuses
  RefuseAndLift,  // the lifted tube is put back, the tapped one is lifted and refuses
};

// The answer to a tap on tube `tapped` while tube `lifted` (or -1) is lifted,
// on the board `state` with every flowing pour applied. Writes the tapped
// tube's marks as a proposal does, accepted or not.
TapAnswer AnswerTap(const BoardState& state, std::vector<PourMarks>& marks, int lifted, int tapped);

// A pour into `target` has ended: its marks return to "none".
void ClearTargetMarks(PourMarks& target);

}  // namespace decant

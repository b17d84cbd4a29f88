// The kept level in progress as text and as play: what reads back, and which
// kept boards a level can have reached by legal pours.
#include <gtest/gtest.h>

#include <string>

#include "game/board/SavedBoard.h"

namespace decant {
namespace {

BoardState Start() {
  return BoardState{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}, 4, false};
}

BoardState After(BoardState state, std::initializer_list<Move> moves) {
  for (const Move& m : moves) ApplyMove(state, m);
  return state;
}

SavedBoard Played() {
  const BoardState start = WithExtraTube(Start());
  return SavedBoard{2, After(start, {{0, 3}, {1, 2}}), {start, After(start, {{0, 3}})}, 4, 1};
}

TEST(SavedBoard, ReadsBackWhatWasWrittenAndNothingFromDamagedText) {
  const SavedBoard played = Played();
  EXPECT_EQ(ParseSavedBoard(SavedBoardText(played)), played);
  const std::string text = SavedBoardText(played);
  for (const std::string& bad : {std::string(), text.substr(0, text.size() - 1), std::string("[]"),
                                 std::string(R"({"level":2})"), std::string("\xff\xfe")}) {
    EXPECT_FALSE(ParseSavedBoard(bad)) << bad;
  }
}

TEST(SavedBoard, FitsOnlyABoardItsLevelReachesByLegalPours) {
  const SavedBoard played = Played();
  EXPECT_TRUE(SavedBoardFits(played, Start()));
  EXPECT_TRUE(SavedBoardFits(SavedBoard{2, Start(), {}, 5, 1}, Start())) << "a level not yet touched";

  struct Case {
    const char* what;
    SavedBoard saved;
  };
  SavedBoard jump = played;  // two pours between the first board and the next
  jump.history.erase(jump.history.begin() + 1);
  SavedBoard otherStart = played;
  otherStart.history.front().tubes[0] = {1, 1, 0, 0};
  SavedBoard noExtra = played;  // the extra tube in play but not in the first board
  noExtra.history.front().tubes.pop_back();
  SavedBoard capacity = played;
  for (BoardState* b : {&capacity.board, &capacity.history[0], &capacity.history[1]}) b->capacity = 5;
  SavedBoard negative = played;
  negative.undosLeft = -1;
  SavedBoard won{2, Start(), {}, 5, 1};
  for (const Move& m : {Move{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 2}, {1, 0}, {1, 2}}) {
    won.history.push_back(won.board);
    ApplyMove(won.board, m);
  }
  ASSERT_TRUE(IsSolved(won.board));
  for (const Case& c : {Case{"a jump", jump}, Case{"another start", otherStart}, Case{"no extra tube", noExtra},
                        Case{"another capacity", capacity}, Case{"negative undos", negative}, Case{"won", won}}) {
    EXPECT_FALSE(SavedBoardFits(c.saved, Start())) << c.what;
  }
}

}  // namespace
}  // namespace decant

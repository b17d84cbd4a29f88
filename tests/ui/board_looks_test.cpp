// The board's looks cost nothing at rest: once the tubes have settled, with or
// without colour symbols, frames draw nothing until something moves.

#include <gtest/gtest.h>

#include "engine/media/HeadlessDriver.h"
#include "game/board/Board.h"
#include "game/data/SymbolSetting.h"
#include "tests/ui/UiTestSupport.h"

namespace decant {
namespace {

class BoardLooksTest : public test::UiTest {};

TEST_F(BoardLooksTest, ASettledBoardDrawsNothing) {
  for (bool symbols : {false, true}) {
    SCOPED_TRACE(symbols ? "symbols on" : "symbols off");
    SymbolSetting::SetOn(symbols);
    OpenLevel(2);
    ASSERT_TRUE(StepUntil([] { return Board::Instance != nullptr && Board::Instance->IsAtRest(); }));
    driver->Step(120);  // the loading panel and the top bar settle too
    const int drawn = driver->drawCount();
    driver->Step(60);
    EXPECT_EQ(driver->drawCount(), drawn);

    driver->PressAtWorld(Board::Instance->TapPoint(0));  // a lift draws again
    driver->Step(3);
    EXPECT_GT(driver->drawCount(), drawn);
  }
}

}  // namespace
}  // namespace decant

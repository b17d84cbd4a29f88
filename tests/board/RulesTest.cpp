#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/board/BoardTuning.h"
#include "game/board/InflowLedger.h"

namespace decant {
namespace {

TEST(InflowLedger, OverlappingFlowsAddUpAndEndExactly) {
  InflowLedger ledger;
  EXPECT_FALSE(ledger.Active());
  // A layer of 1 receives 2 from one pour and, half-way, 1 from another.
  const auto a = ledger.Begin(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(ledger.Advance(a, 0.5f), 2.0f);
  const auto b = ledger.Begin(123.0f, 1.0f);  // the running ledger owns the amount
  EXPECT_FLOAT_EQ(ledger.Projected(), 4.0f);
  EXPECT_FLOAT_EQ(ledger.Advance(b, 0.25f), 2.25f);
  for (int i = 0; i <= 37; ++i) ledger.Advance(a, 0.5f + i / 74.0f);
  EXPECT_FLOAT_EQ(ledger.End(a), 3.25f);
  EXPECT_FLOAT_EQ(ledger.Advance(b, 2.0f), 4.0f);  // progress is clamped
  EXPECT_EQ(ledger.End(b), 4.0f);                  // exact, not merely close
  EXPECT_FALSE(ledger.Active());
  EXPECT_EQ(ledger.Current(), 4.0f);
}

TEST(InflowLedger, AbandonedFlowKeepsOnlyWhatItDelivered) {
  InflowLedger ledger;
  const auto a = ledger.Begin(0.0f, 3.0f);
  ledger.Advance(a, 0.5f);
  EXPECT_FLOAT_EQ(ledger.Abandon(a), 1.5f);
  EXPECT_FALSE(ledger.Active());
  // A new flow starts again from the layer's amount.
  const auto b = ledger.Begin(2.0f, 1.0f);
  EXPECT_FLOAT_EQ(ledger.End(b), 3.0f);
}

TEST(BoardTuning, ShippedFileReadsAndOverridesDefaults) {
  std::ifstream in(std::string(DECANT_TEST_ASSET_DIR) + "/tuning/board.json");
  ASSERT_TRUE(in) << "assets/tuning/board.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  const BoardTuning t = ParseBoardTuning(text.str());
  EXPECT_GT(t.minTubeSpacing, 0.0f);
  EXPECT_EQ(t.tube.capacity, 4);
  const CameraSizeTable table(t.cameraSizes);
  EXPECT_FLOAT_EQ(table.SizeFor(4), 7.9f);
  EXPECT_FLOAT_EQ(table.SizeFor(15), 11.5f);
  EXPECT_FLOAT_EQ(table.SizeFor(100), 11.5f);

  const BoardTuning partial = ParseBoardTuning(R"({"minTubeSpacing": 2, "tube": {"pourOffset": [1, 3]}})");
  EXPECT_FLOAT_EQ(partial.minTubeSpacing, 2.0f);
  EXPECT_FLOAT_EQ(partial.tube.pourOffset.y, 3.0f);
  EXPECT_EQ(partial.tube.capacity, BoardTuning{}.tube.capacity);
  // The built-in values are the shipped ones: a damaged file gives the same board.
  EXPECT_TRUE(t == BoardTuning{}) << "the board tuning's defaults differ from assets/tuning/board.json";
}

TEST(BoardTuning, BadDataIsRefusedWithAReason) {
  const char* bad[] = {
      "not json",
      "[1, 2]",
      R"({"minTubeSpacing": "wide"})",
      R"({"minTubeSpacing": 0})",
      R"({"tube": {"capacity": 0}})",
      R"({"tube": {"leftLip": [1]}})",
      R"({"cameraSizes": [{"maxTubes": 8, "size": 1}, {"maxTubes": 4, "size": 2}]})",
  };
  for (const char* text : bad) EXPECT_THROW(ParseBoardTuning(text), std::invalid_argument) << text;

  EXPECT_EQ(ParseLiquidColors(R"({"liquidColors": ["#FF0000", "#00FF00"], "x": 1})"),
            (std::vector<std::string>{"#FF0000", "#00FF00"}));
  EXPECT_THROW(ParseLiquidColors(R"({"colors": []})"), std::invalid_argument);
  EXPECT_THROW(ParseLiquidColors(R"({"liquidColors": [1]})"), std::invalid_argument);
}

}  // namespace
}  // namespace decant

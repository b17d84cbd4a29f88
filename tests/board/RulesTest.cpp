#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/BoardTuning.h"
#include "game/board/InflowLedger.h"
#include "game/board/WideLayout.h"

namespace decant {
namespace {

TEST(InflowLedger, OverlappingFlowsAddUpAndEndExactly) {
  InflowLedger ledger;
  EXPECT_FALSE(ledger.Active());
  // A layer of 1 receives 2 from one pour and, half-way, 1 from another.
  const auto a = ledger.Begin(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(ledger.Advance(a, 0.5f), 2.0f);
  const auto b = ledger.Begin(123.0f, 1.0f);  // the running ledger owns the amount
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
  // Half of 3 had arrived, and the other half is dropped.
  EXPECT_FLOAT_EQ(ledger.Abandon(a), 1.5f);
  EXPECT_FALSE(ledger.Active());
  // A new flow starts again from the layer's amount.
  const auto b = ledger.Begin(2.0f, 1.0f);
  // With no flow running, Begin takes the amount it is given: 2 + 1 = 3, with nothing left over
  // from the 1.5.
  EXPECT_FLOAT_EQ(ledger.End(b), 3.0f);
}

TEST(BoardTuning, ShippedFileReadsAndOverridesDefaults) {
  std::ifstream in(std::string(DECANT_TEST_ASSET_DIR) + "/tuning/board.json");
  ASSERT_TRUE(in) << "assets/tuning/board.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  const BoardTuning t = ParseBoardTuning(text.str());
  EXPECT_GT(t.phoneLayout.spacing, 0.0f);
  EXPECT_EQ(t.tube.capacity, 4);

  const BoardTuning partial = ParseBoardTuning(R"({"phoneLayout": {"spacing": 2}, "tube": {"pourOffset": [1, 3]}})");
  EXPECT_FLOAT_EQ(partial.phoneLayout.spacing, 2.0f);
  EXPECT_EQ(partial.phoneLayout.maxPerRow, BoardTuning{}.phoneLayout.maxPerRow);
  EXPECT_FLOAT_EQ(partial.tube.pourOffset.y, 3.0f);
  EXPECT_EQ(partial.tube.capacity, BoardTuning{}.tube.capacity);
  // The built-in values are the shipped ones: a damaged file gives the same board.
  EXPECT_TRUE(t == BoardTuning{}) << "the board tuning's defaults differ from assets/tuning/board.json";
}

TEST(BoardTuning, TextThatIsNoObjectIsRefused) {
  for (const char* text : {"not json", "[1, 2]"}) EXPECT_THROW(ParseBoardTuning(text), std::invalid_argument) << text;
}

// A value of the wrong type or outside its range keeps the built-in value, and
// one warning names it; the values beside it are still read.
TEST(BoardTuning, BadValuesFallBackOneByOneWithAWarning) {
  const struct {
    const char* text;
    const char* warns;
  } cases[] = {
      {R"({"phoneLayout": {"spacing": "wide"}})",
       "phoneLayout/spacing is \"wide\", not a number from 0.1 to 20; using 1.9"},
      {R"({"phoneLayout": {"spacing": 0}})", "phoneLayout/spacing is 0, not a number from 0.1 to 20"},
      {R"({"phoneLayout": {"spacing": 1e30}})", "phoneLayout/spacing is 1e+30, not a number"},
      {R"({"tube": {"capacity": 0}})", "tube/capacity is 0, not a whole number from 1 to 64; using 4"},
      {R"({"tube": {"capacity": 2.5}})", "tube/capacity is 2.5, not a whole number"},
      {R"({"tube": {"scale": 1e8}})", "tube/scale is 100000000.0, not a number from 0.05 to 10; using 0.8"},
      {R"({"tube": {"leftLip": [1]}})", "tube/leftLip is [1], not 2 numbers from -20 to 20; using [-0.6, 4.22]"},
      {R"({"tube": {"glossRect": [0, 0, 0, "x"]}})", "tube/glossRect is [0,0,0,\"x\"], not 4 numbers"},
      {R"({"tube": {"glassColor": 7}})", "tube/glassColor is 7, not a text"},
      {R"({"tube": 3})", "tube is 3, not an object"},
      {R"({"wideLayout": {"maxRows": 100000}})", "wideLayout/maxRows is 100000, not a whole number from 1 to 8"},
      {R"({"wideLayout": {"topReserve": 0.85}})", "wideLayout/topReserve is 0.85, not a number from 0 to 0.79"},
      {R"({"fallbackLiquidColors": []})", "fallbackLiquidColors is [], not a list of texts"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    BoardTuning t;
    ASSERT_NO_THROW(t = ParseBoardTuning(c.text, &warnings)) << c.text;
    EXPECT_TRUE(t == BoardTuning{}) << c.text;
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    EXPECT_EQ(warnings[0].rfind(c.warns, 0), 0u) << warnings[0];
  }
  std::vector<std::string> warnings;
  const BoardTuning mixed =
      ParseBoardTuning(R"({"phoneLayout": {"spacing": 2}, "tube": {"scale": -1, "capacity": 5}})", &warnings);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FLOAT_EQ(mixed.phoneLayout.spacing, 2.0f);
  EXPECT_FLOAT_EQ(mixed.tube.scale, BoardTuning{}.tube.scale);
  EXPECT_EQ(mixed.tube.capacity, 5);
}

TEST(BoardTuning, ColoursThatDoNotReadFallBack) {
  BoardTuning t;
  t.cameraBackground = "zzz";
  t.tube.glossColor = "#12345";
  t.fallbackLiquidColors = {"#FF0000", "red"};
  std::vector<std::string> warnings;
  CheckColours(
      t, [](const std::string& c) { return (c.size() == 7 || c.size() == 9) && c[0] == '#'; }, warnings);
  EXPECT_TRUE(t == BoardTuning{});
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "cameraBackground is \"zzz\", not a colour; using #1C2438");
  EXPECT_EQ(warnings[1].rfind("tube/glossColor is \"#12345\"", 0), 0u) << warnings[1];
}

TEST(BoardTuning, ColourTableReads) {
  EXPECT_EQ(ParseLiquidColors(R"({"liquidColors": ["#FF0000", "#00FF00"], "x": 1})"),
            (std::vector<std::string>{"#FF0000", "#00FF00"}));
  EXPECT_THROW(ParseLiquidColors(R"({"colors": []})"), std::invalid_argument);
  EXPECT_THROW(ParseLiquidColors(R"({"liquidColors": [1]})"), std::invalid_argument);
  EXPECT_THROW(ParseLiquidColors(R"({"liquidColors": "#FF0000"})"), std::invalid_argument);  // one colour, no list
}

// The colour symbols' table: a sound one reads; any damage is refused whole,
// so the board keeps the symbols it has.
TEST(BoardTuning, SymbolTableReadsAndRefusesDamage) {
  const std::string triangle = R"({"parts": [[[0, 1], [1, -1], [-1, -1]]]})";
  const SymbolTable t = ParseSymbolTable(R"({"size": 0.3, "darkInk": "#000000", "symbols": [)" + triangle + "]}");
  EXPECT_FLOAT_EQ(t.size, 0.3f);
  EXPECT_EQ(t.darkInk, "#000000");
  ASSERT_EQ(t.symbols.size(), 1u);
  ASSERT_EQ(t.symbols[0].size(), 1u);
  EXPECT_EQ(t.symbols[0][0].size(), 3u);
  // Sound symbols after `fields`: the damage is in the fields.
  const auto withSymbols = [&triangle](const std::string& fields) {
    return "{" + fields + R"("symbols": [)" + triangle + "]}";
  };
  const std::string damaged[] = {
      withSymbols(R"("size": 0, )"),
      withSymbols(R"("size": -0.3, )"),
      withSymbols(R"("size": "0.3", )"),
      withSymbols(R"("lightInk": 1, )"),
      R"({"symbols": []})",
      R"({"size": 0.3})",
      R"({"symbols": [{"parts": []}]})",
      R"({"symbols": [{"parts": [[[0, 1], [1, -1]]]}]})",
      R"({"symbols": [{"parts": [[[0, 1, 2], [1, -1], [-1, -1]]]}]})",
      R"({"symbols": [{"parts": [[["0", 1], [1, -1], [-1, -1]]]}]})",
  };
  for (const std::string& text : damaged) EXPECT_THROW(ParseSymbolTable(text), std::invalid_argument) << text;
}

// Rows of a board: the upper rows take the odd tubes; more rows than tubes
// give one tube a row, fewer than one row gives one.
TEST(WideLayout, RowSizesShareTheTubesTopRowsFirst) {
  struct Case {
    int count, rows;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {0, 2, {}}, {5, 1, {5}}, {5, 2, {3, 2}}, {7, 3, {3, 2, 2}}, {3, 5, {1, 1, 1}}, {4, 0, {4}},
  };
  for (const Case& c : cases) EXPECT_EQ(WideRowSizes(c.count, c.rows), c.sizes) << c.count << " in " << c.rows;
}

}  // namespace
}  // namespace decant

/*
 * Checks ParseLevelJson, LevelToJson and the level types they fill, with JSON text held in the
 * tests, so no asset root or preference store has to be set up. Accepted text is mostly judged by
 * writing the parsed level back with LevelToJson and comparing strings, which covers the number
 * and the tubes at once. Rejected text must surface as std::invalid_argument, and the message is
 * examined as well as the type. For members a level does not use, nlohmann::json is the reference
 * for what counts as JSON.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/Level.h"

namespace decant {
namespace {

// Wraps plain numbers in a column and returns its runs as a vector, so that whole lists can be
// compared. An empty argument gives a column that owns an empty list, which is a different case
// from a column whose pointer is null.
std::vector<LiquidRun> Runs(std::vector<std::int32_t> entries) {
  LevelColumn column{std::make_shared<const std::vector<std::int32_t>>(std::move(entries))};
  return Level::RunsOf(column).ToVector();
}

TEST(Level, RunsMergeOnlyNeighbours) {
  using W = LiquidRun;
  // A new run starts wherever the id changes. In 3, 3, 1, 3 the leading pair becomes a run of
  // length 2, the 1 a run of its own, and the last 3 a third run, because the 1 keeps it from
  // joining the first.
  EXPECT_EQ(Runs({3, 3, 1, 3}), (std::vector<W>{{3, 2.0f}, {1, 1.0f}, {3, 1.0f}}));
  EXPECT_EQ(Runs({5, 5, 5, 5}), (std::vector<W>{{5, 4.0f}}));
  EXPECT_EQ(Runs({1, 2, 1}), (std::vector<W>{{1, 1.0f}, {2, 1.0f}, {1, 1.0f}}));
  EXPECT_EQ(Runs({0}), (std::vector<W>{{0, 1.0f}}));
  EXPECT_TRUE(Runs({}).empty());
  EXPECT_TRUE(Level::RunsOf(LevelColumn{}).ToVector().empty());  // absent values
}

TEST(Level, RunSequencesAndTheMapViewCanBeReadAgain) {
  const Level level = ParseLevelJson(R"({"no":7,"map":[{"values":[0,0,1,2]},{"values":[2,1,1,0]},{"values":[]}]})");
  const LiquidRuns runs = Level::RunsOf((*level.map)[0]);
  // Both conversions use the same object, so a sequence that was used up by its first reading
  // would fail here.
  EXPECT_EQ(runs.ToVector(), runs.ToVector());
  EXPECT_EQ(runs.ToVector(), (std::vector<LiquidRun>{{0, 2.0f}, {1, 1.0f}, {2, 1.0f}}));

  const std::vector<LiquidRuns> first = level.TubeContents();
  const std::vector<LiquidRuns> second = level.TubeContents();
  // The size is asserted before the loop indexes both vectors. The third tube is empty but still
  // takes a place, so a tube's index equals its index in the map.
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(first[i].ToVector(), second[i].ToVector());
  EXPECT_EQ(first[1].ToVector(), (std::vector<LiquidRun>{{2, 1.0f}, {1, 2.0f}, {0, 1.0f}}));
  EXPECT_TRUE(first[2].ToVector().empty());
}

TEST(Level, ParsesByExactMemberNameAndIgnoresOthers) {
  const Level plain = ParseLevelJson(R"({"no":7,"map":[{"values":[0,0,1,2]},{"values":[2,1,1,0]},{"values":[]}]})");
  // The extra members resemble the real ones: "Map" and "VALUES" differ only in case, while
  // "colour" and "deep" hold a "values" and a "map" at a deeper level. A reader that ignored case
  // or matched names at any depth would build another level from this text.
  const Level extra = ParseLevelJson(R"({"name":"x","no":7,"Map":5,"map":[
      {"values":[0,0,1,2],"colour":{"values":[9]},"VALUES":[8]},
      {"deep":[[{"map":1}],{}],"values":[2,1,1,0]},
      {}],"tail":[true,null,1.5]})");
  EXPECT_EQ(extra.no, 7);
  // The third tube has no list in one level and an empty list in the other. The texts still match
  // because LevelToJson writes both as an empty "values" array.
  EXPECT_EQ(LevelToJson(extra), LevelToJson(plain));
  EXPECT_EQ(LevelToJson(plain), R"({"no":7,"map":[{"values":[0,0,1,2]},{"values":[2,1,1,0]},{"values":[]}]})");
  ASSERT_EQ(extra.map->size(), 3u);
  EXPECT_TRUE((*extra.map)[2].empty());
  EXPECT_EQ((*extra.map)[2].values, nullptr);  // missing values: an empty tube
  EXPECT_EQ(ParseLevelJson(LevelToJson(plain)).map->size(), 3u);
  // Spaces and line breaks anywhere between tokens, empty lists and tubes included.
  for (const char* empty : {"{ \"values\" : [ ] }", "{ }", "{\n}"}) {
    const std::string spaced = std::string(" {\n  \"no\" : 7 ,\n  \"map\" : [ { \"values\" : [ 0 , 0 , 1 , 2 ] } ,\n") +
                               "    {\t\"values\":[2,1,1,0]\t} , " + empty + " ]\r\n} \n";
    EXPECT_EQ(LevelToJson(ParseLevelJson(spaced)), LevelToJson(plain)) << spaced;
  }
  // "no" takes the whole 32-bit range, ends included.
  EXPECT_EQ(ParseLevelJson(R"({"no":2147483647,"map":[]})").no, 2147483647);
  // The lowest int is spelled as a subtraction because 2147483648 does not fit an int, so the
  // plain literal would have a wider type.
  EXPECT_EQ(ParseLevelJson(R"({"no":-2147483648,"map":[]})").no, -2147483647 - 1);
  // A null "values" is accepted as an empty tube, unlike a null "map", which is refused.
  EXPECT_TRUE(ParseLevelJson(R"({"no":3,"map":[{"values":null}]})").map->at(0).empty());
}

TEST(Level, BadFilesAreErrorsNamingTheLevelAndTheFault) {
  // Each text is paired with a fragment its message must contain. Among the numbers, 4294967303 is
  // 2^32 + 7 and would turn into level 7 if cut to 32 bits, and 18446744073709551616 is 2^64, one
  // more than an unsigned 64-bit integer can hold.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not valid JSON"},
      {"{\"no\":1,\"map\":[", "not valid JSON"},
      {"{\"no\":1,\"map\":[]} x", "not valid JSON"},
      {R"({"no":1,"map":[{]})", "not valid JSON"},  // an entry cut off where its list closes
      {R"({"no":1,"map":[{"values"]})", "not valid JSON"},
      {R"({"no":1,"map":[],"x":{"a":1,})", "not valid JSON (expected a member name"},
      {R"({"no":1,"map":[],"x":"\u0041)", "not valid JSON (unterminated string"},
      {R"({"no":1,"map":[] )", "not valid JSON (unterminated object"},
      {R"({"no":1,"map":[{} )", "not valid JSON (unterminated array"},
      {"[1,2]", "not a JSON object"},
      {"42", "not a JSON object"},
      {R"({"no":1})", "has no \"map\""},
      {R"({"no":1,"map":{"values":[1]}})", "\"map\" is not an array"},
      {R"({"no":1,"map":7})", "\"map\" is not an array"},
      {R"({"no":1,"map":null})", "\"map\" is not an array"},
      {R"({"no":1,"map":[[1]]})", "map entry 0 is not an object"},
      {R"({"no":1,"map":[{},3]})", "map entry 1 is not an object"},
      {R"({"no":1,"map":[{"values":"12"}]})", "\"values\" of map entry 0 is not an array"},
      {R"({"no":1,"map":[{"values":7]})", "\"values\" of map entry 0 is not an array"},  // the rest would close
      {R"({"no":1,"map":[{"values":[1,-1]}]})", "entry 1 of the \"values\" of map entry 0"},
      {R"({"no":1,"map":[{"values":[1.5]}]})", "entry 0 of the \"values\" of map entry 0"},
      {R"({"no":1,"map":[{"values":[true]}]})", "is not a non-negative 32-bit integer"},
      {R"({"no":1,"map":[{"values":[[1]]}]})", "is not a non-negative 32-bit integer"},
      {R"({"no":1,"map":[{"values":[2147483648]}]})", "is not a non-negative 32-bit integer"},
      {R"({"no":1,"map":[{"values":[18446744073709551616]}]})", "is not a non-negative 32-bit integer"},
      {R"({"no":"1","map":[]})", "\"no\" is not a 32-bit integer"},
      {R"({"no":[1],"map":[]})", "\"no\" is not a 32-bit integer"},
      {R"({"no":)", "not valid JSON (expected a value"},
      {R"({"no":1.0,"map":[]})", "\"no\" is not a 32-bit integer"},
      // beyond 32 bits either way, and one that would wrap to a plausible level
      {R"({"no":4294967303,"map":[]})", "\"no\" is not a 32-bit integer"},
      {R"({"no":2147483648,"map":[]})", "\"no\" is not a 32-bit integer"},
      {R"({"no":-2147483649,"map":[]})", "\"no\" is not a 32-bit integer"},
      {R"({"map":[]})", "has no \"no\""},
  };
  for (auto [json, fault] : cases) {
    try {
      ParseLevelJson(json, "levels/level_12");
      // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << json;
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the very start, so the name passed
      // to the parser must open the message.
      EXPECT_EQ(what.rfind("levels/level_12: ", 0), 0u) << what;
      EXPECT_NE(what.find(fault), std::string::npos) << json << " -> " << what;
    }
  }
}

// Members the record does not use must still be well-formed JSON: the level
// reader accepts exactly what a general JSON reader accepts there.
TEST(Level, SkippedMembersFollowTheJsonGrammar) {
  const char* values[] = {
      "0",
      "-0",
      "12",
      "-3.5e+2",
      "1E9",
      "1.0",
      "123456789012345678901234567890",
      "true",
      "false",
      "null",
      R"("")",
      R"("a\"b\\c\/\b\f\n\r\t")",
      R"("\u00e9\uD83D\uDE00")",
      "\"\xC3\xA9\xF0\x9F\x98\x80\"",
      "[]",
      "{}",
      "[1,[2,[3,{}]],{\"a\":[]}]",
      R"({"a":{"b":{"c":[null]}},"d":"}"})",
      " [ 1 , 2 ] ",
      // and what no JSON reader takes
      "01",
      "1.",
      ".5",
      "1e",
      "+1",
      "-",
      "tru",
      "nul",
      "NaN",
      "'a'",
      R"("\x")",
      R"("\u12")",
      R"("\uD83D")",
      R"("\uDE00")",
      R"("\uD83Dx")",
      "\"a\tb\"",
      "\"\xC3\"",
      "\"\xED\xA0\x80\"",
      "\"\xC0\xAF\"",
      "[1,]",
      "[1 2]",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{1:2}",
      "[",
      "{",
      "]",
      "\"open",
      "[1}",
      "{\"a\":1]",
  };
  for (const char* value : values) {
    // The value is placed twice, once beside "map" and once beside "values", since unknown members
    // are skipped in both kinds of object. For 12 the text is
    // {"no":1,"x":12,"map":[{"values":[2],"y":12}]}.
    const std::string json = std::string(R"({"no":1,"x":)") + value + R"(,"map":[{"values":[2],"y":)" + value + "}]}";
    bool parsed = true;
    try {
      const Level level = ParseLevelJson(json);
      // Whatever was skipped must leave no trace in the level, so one expected text serves for
      // each value that parses.
      EXPECT_EQ(LevelToJson(level), R"({"no":1,"map":[{"values":[2]}]})") << json;
    } catch (const std::invalid_argument& e) {
      parsed = false;
      EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
    // The verdict comes from the general reader applied to the same complete text, so a value can
    // be added to the list without marking it as valid or not.
    EXPECT_EQ(parsed, nlohmann::json::accept(json)) << json;
  }
  // Names are compared once unescaped; a byte-order mark and white space around
  // the object are allowed.
  const Level escaped = ParseLevelJson("\xEF\xBB\xBF {\"n\\u006f\":5,\"\\u006dap\":[{\"valu\\u0065s\":[3,-0]}]}\r\n\t");
  EXPECT_EQ(LevelToJson(escaped), R"({"no":5,"map":[{"values":[3,0]}]})");
  // Nesting as deep as the text likes costs no stack.
  const std::string deep = R"({"no":1,"map":[],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // A reader that called itself for each bracket would need 100000 nested calls here and could
  // exhaust the stack.
  EXPECT_EQ(ParseLevelJson(deep).no, 1);
  // The last of repeated members wins.
  EXPECT_EQ(LevelToJson(ParseLevelJson(R"({"no":1,"map":[{}],"no":2,"map":[{"values":[1]}]})")),
            R"({"no":2,"map":[{"values":[1]}]})");
}

TEST(Level, CopiesShareTheirLists) {
  const Level level = ParseLevelJson(R"({"no":2,"map":[{"values":[1]}]})");
  LevelToPlay handOver;
  handOver.difficulty = GameDifficulty::Easy;
  handOver.level = level;
  const LevelToPlay next = handOver;
  // Equal pointers show that neither the assignment into the hand-over nor the copy of the
  // hand-over duplicated the map. Code holding a level therefore shares its lists with the other
  // copies.
  EXPECT_EQ(next.level.map.get(), level.map.get());
  EXPECT_EQ(next.level.no, 2);
  EXPECT_TRUE(LevelToPlay{}.level.TubeContents().empty());  // a hand-over with no level yet
}

TEST(Level, GroupsAndDifficultyNames) {
  LevelGroup none;
  // A group without a list must still give matching iterators, so that a range-for over it runs
  // zero times.
  EXPECT_EQ(none.begin(), none.end());
  LevelGroup two{std::make_shared<const std::vector<Level>>(std::vector<Level>{Level{1, {}}, Level{2, {}}})};
  std::vector<int> numbers;
  for (const Level& l : two) numbers.push_back(l.no);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(GameDifficultyName(GameDifficulty::Easy), "Easy");
  EXPECT_EQ(GameDifficultyName(GameDifficulty::Normal), "Normal");
  EXPECT_EQ(GameDifficultyName(GameDifficulty::Hard), "Hard");
  // The cast makes a value that matches no enumerator, and it must throw instead of yielding a
  // name.
  EXPECT_THROW(GameDifficultyName(static_cast<GameDifficulty>(7)), std::out_of_range);
}

}  // namespace
}  // namespace decant

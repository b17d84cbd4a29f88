// Random picks and collection conveniences.

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "game/helpers/CollectionHelpers.h"

namespace {

namespace LE = decant::CollectionHelpers;

// A second AddOrUpdate with the same key replaces the value, so "a" ends at 5. A missing key reads
// as the value type's default: 0 for int and nullptr for a pointer.
TEST(CollectionHelpers, AddOrUpdateAndGetOrDefault) {
  std::map<std::string, int> dict;
  LE::AddOrUpdate(dict, "a", 1);
  LE::AddOrUpdate(dict, "a", 5);
  LE::AddOrUpdate(dict, "b", 2);
  EXPECT_EQ(dict, (std::map<std::string, int>{{"a", 5}, {"b", 2}}));
  EXPECT_EQ(LE::GetOrDefault(dict, "a"), 5);
  EXPECT_EQ(LE::GetOrDefault(dict, "zz"), 0);
  EXPECT_EQ(dict.size(), 2u);  // reading a missing key adds nothing

  int target = 3;
  std::unordered_map<int, int*> refs{{1, &target}};
  EXPECT_EQ(LE::GetOrDefault(refs, 1), &target);
  EXPECT_EQ(LE::GetOrDefault(refs, 2), nullptr);
}

// An empty collection has no element to return, so the plain and weighted picks throw, while
// GetRandomOrDefault gives back a default value instead. The list case covers a source without
// random access.
TEST(CollectionHelpers, EverySingleElementPickFailsOutOfRangeWhenEmpty) {
  const std::vector<int> empty;
  int index = -1;
  EXPECT_THROW(LE::GetRandom(empty), std::out_of_range);
  EXPECT_THROW(LE::GetRandom(empty, &index), std::out_of_range);
  EXPECT_THROW(LE::GetRandom(std::list<int>{}), std::out_of_range);
  EXPECT_THROW(LE::GetRandomWithReduceFactor(empty, 0.5f), std::out_of_range);
  EXPECT_EQ(LE::GetRandomOrDefault(empty), 0);
  EXPECT_EQ(LE::GetRandomOrDefault(std::vector<std::shared_ptr<int>>{}), nullptr);
}

// The fixed seed makes the run repeatable. With 400 picks over four names about 100 each are
// expected, so the floor of 50 tolerates normal spread but catches a name that is rarely or never
// picked.
TEST(CollectionHelpers, GetRandomReportsThePositionItPicked) {
  engine::Random::Seed(11);
  const std::list<std::string> names{"a", "b", "c", "d"};  // not random access: copied first
  const std::vector<std::string> byIndex(names.begin(), names.end());
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 400; ++i) {
    int index = -1;
    const std::string picked = LE::GetRandom(names, &index);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 4);
    // A list cannot be indexed, so the reported position is checked against a vector copy in the
    // same order.
    EXPECT_EQ(picked, byIndex[index]);
    ++seen[index];
  }
  for (int count : seen) EXPECT_GT(count, 50);
  EXPECT_EQ(LE::GetRandomOrDefault(std::vector<int>{8}), 8);
}

// Shares of each element over many weighted picks with a fixed seed.
std::vector<double> PickShares(const std::vector<int>& values, float factor, int draws) {
  std::vector<double> shares(values.size(), 0.0);
  for (int i = 0; i < draws; ++i) {
    const int v = LE::GetRandomWithReduceFactor(values, factor);
    // The picked value itself serves as the index into shares, so callers must pass the values 0,
    // 1, 2 and so on, in order.
    ++shares[static_cast<std::size_t>(v)];
  }
  for (double& s : shares) s /= draws;
  return shares;
}

// Element i has weight factor to the power i, divided by the sum of the weights. For 0.5 the
// weights are 1, 0.5 and 0.25 with sum 1.75, giving 4/7, 2/7 and 1/7. Factor 1 is an even pick, a
// factor above 1 favours later elements, and 0 leaves all the weight on the first.
TEST(CollectionHelpers, WeightedPickFollowsTheReduceFactor) {
  engine::Random::Seed(12345);
  constexpr int kDraws = 70000;  // standard error about 0.002 per share
  struct {
    float factor;
    std::vector<double> expected;
  } const cases[] = {
      {0.5f, {4.0 / 7, 2.0 / 7, 1.0 / 7}},
      {1.0f, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {2.0f, {1.0 / 7, 2.0 / 7, 4.0 / 7}},
      {0.0f, {1.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    const auto shares = PickShares({0, 1, 2}, c.factor, kDraws);
    for (std::size_t i = 0; i < shares.size(); ++i) {
      // The tolerance is about five standard errors, wide enough for chance but far narrower than
      // the gaps between the tabled shares of different factors.
      EXPECT_NEAR(shares[i], c.expected[i], 0.01) << "factor " << c.factor << " element " << i;
    }
  }
  // With a single element the factor has no effect.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(LE::GetRandomWithReduceFactor(std::vector<int>{42}, 0.1f), 42);
}

// The same selection object is iterated 20 times, and each pass draws afresh. Sorting a pass must
// give back the whole source, which shows that no position is repeated or left out.
TEST(CollectionHelpers, RandomSelectionYieldsDistinctPositionsAndStartsOverEachTime) {
  engine::Random::Seed(99);
  const std::vector<std::string> abc{"a", "b", "c"};
  auto selection = LE::GetRandom(abc, 3);
  bool sawOtherOrder = false;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> got;
    for (const auto& s : selection) got.push_back(s);
    ASSERT_EQ(got.size(), 3u);
    // The order has to be compared before the sort below, which would make every round look like
    // abc.
    sawOtherOrder = sawOtherOrder || got != abc;
    std::ranges::sort(got);
    EXPECT_EQ(got, abc);
  }
  EXPECT_TRUE(sawOtherOrder);

  // Duplicates in the source are separate positions.
  std::vector<int> twos;
  for (int v : LE::GetRandom(std::vector<int>{2, 2, 5}, 2)) twos.push_back(v);
  // Only the count is checked, since either 2, 2 or 2, 5 is a valid draw.
  EXPECT_EQ(twos.size(), 2u);

  // Asking for nothing is valid and gives an empty range, not an error.
  auto none = LE::GetRandom(abc, 0);
  EXPECT_EQ(none.begin(), none.end());
}

// The size check runs in begin(), not when GetRandom is called. A failed begin() does not spoil
// the selection: once the source has grown to three elements, the same object yields them all.
TEST(CollectionHelpers, RandomSelectionIsLazyAndFailsWhenIterationBegins) {
  std::vector<int> source{1, 2};
  auto selection = LE::GetRandom(source, 3);  // too few, but nothing has run yet
  EXPECT_THROW(selection.begin(), engine::InvalidOperationError);
  source.push_back(3);  // the sequence reads the collection when iterated
  // The vector is sized in advance because the copy writes over existing elements and does not
  // append.
  std::vector<int> got(3);
  std::ranges::copy(selection, got.begin());
  std::ranges::sort(got);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));

  // Works over a lazily filtered, unsized source too.
  auto evens = std::views::iota(0, 10) | std::views::filter([](int v) { return v % 2 == 0; });
  // The filter leaves 0, 2, 4, 6 and 8, so five picks succeed and a request for six must throw.
  int count = 0;
  for (int v : LE::GetRandom(evens, 5)) {
    EXPECT_EQ(v % 2, 0);
    ++count;
  }
  EXPECT_EQ(count, 5);
  EXPECT_THROW(LE::GetRandom(evens, 6).begin(), engine::InvalidOperationError);
}

// The argument type chooses the overload: an int is a position, a value of the element type is an
// item to find. A position out of range, such as -1 or 3 in a list of three, and an item that is
// not found both return a default value and leave the list as it was.
TEST(CollectionHelpers, GetAndRemoveByPositionAndByItem) {
  std::vector<std::string> list{"a", "b", "a", "c"};
  EXPECT_EQ(LE::GetAndRemove(list, 1), "b");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "a", "c"}));
  EXPECT_EQ(LE::GetAndRemove(list, -1), "");
  EXPECT_EQ(LE::GetAndRemove(list, 3), "");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(LE::GetAndRemove(list, std::string("a")), "a");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "c"}));  // only the first match goes
  EXPECT_EQ(LE::GetAndRemove(list, std::string("zz")), "");
  EXPECT_EQ(list.size(), 2u);

  // In a list of ints an int argument is a position.
  std::vector<int> numbers{5, 6, 7};
  EXPECT_EQ(LE::GetAndRemove(numbers, 0), 5);
  EXPECT_EQ(numbers, (std::vector<int>{6, 7}));
  std::vector<long> longs{5, 6, 7};
  // The L suffix makes this a search by item: 6 is found in the middle and removed. Taken as a
  // position, 6 would be out of range.
  EXPECT_EQ(LE::GetAndRemove(longs, 6L), 6L);
  EXPECT_EQ(longs, (std::vector<long>{5, 7}));
}

TEST(CollectionHelpers, ForEachRunsInOrderAndLetsErrorsThrough) {
  std::vector<int> seen;
  LE::ForEach(std::list<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

  std::vector<int> values{1, 2, 3};
  // The action receives a reference to the stored element, so it can change the collection in
  // place.
  LE::ForEach(values, [](int& v) { v *= 10; });
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));

  LE::ForEach(values, nullptr);  // no action: nothing happens
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
  // ...but the collection is still walked, so a failing sequence still fails.
  EXPECT_THROW(LE::ForEach(LE::GetRandom(values, 4), nullptr), engine::InvalidOperationError);

  int calls = 0;
  // The values are 10, 20, 30 by now, so the action throws on its second call. The exception
  // reaches the caller and 30 is never visited, hence two calls.
  EXPECT_THROW(LE::ForEach(values,
                           [&](int v) {
                             ++calls;
                             if (v == 20) throw std::runtime_error("stop");
                           }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);
}

}  // namespace

/*
 * Tests the random helpers by replacing the engine's random source with a scripted one, so that a
 * chosen uniform value must give an exact pick, range value or list order. RandomTest installs the
 * script and reseeds the shared generator after each test. The distribution test uses a fixed seed
 * instead, and the last test checks that drawing from a second thread is refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "framework/util/RandomUtil.h"

namespace {

using framework::RandomBody;
using framework::RandomUtil;

// Hands out the given uniform values in turn (then repeats the last one).
class ScriptedSource : public engine::RandomSource {
 public:
  explicit ScriptedSource(std::vector<double> values) : values_(std::move(values)) {}
  double NextDouble() override {
    // Once the script has run out the last value is repeated, so {0.9} serves a method that draws
    // any number of times. The script needs at least one value.
    double v = values_[next_ < values_.size() ? next_ : values_.size() - 1];
    ++next_;
    return v;
  }
  size_t draws() const { return next_; }

 private:
  std::vector<double> values_;
  size_t next_ = 0;
};

class RandomTest : public ::testing::Test {
 protected:
  // The generator is shared by the whole process, so it is reseeded here to keep one test's setup
  // from reaching the next.
  void TearDown() override { engine::Random::InitState(0); }
  ScriptedSource& Script(std::vector<double> values) {
    auto source = std::make_shared<ScriptedSource>(std::move(values));
    engine::Random::SetSource(source);
    // Shares ownership with the engine, so the returned reference stays valid until the next
    // Script call or the end of the test.
    source_ = source;
    return *source;
  }
  std::shared_ptr<ScriptedSource> source_;
};

TEST_F(RandomTest, WeightedPickFollowsTheRunningSum) {
  const std::vector<RandomBody> bodies{{1, 2}, {2, 3}, {3, 5}};  // (index, weight): shares 0-1, 2-4, 5-9
  const std::pair<double, int32_t> draws[] = {{0.0, 1}, {0.19, 1}, {0.2, 2}, {0.49, 2}, {0.5, 3}, {0.999, 3}};
  for (auto [u, index] : draws) {
    // A new script per row starts the pick at exactly this value. The weights add up to 10, so
    // 0.19 stands for 1.9 and falls in the first share, while 0.2 stands for 2 and opens the
    // second.
    Script({u});
    EXPECT_EQ(RandomUtil::GetRandomIndexByWeight(bodies), index) << u;
  }
}

TEST_F(RandomTest, WeightedPickEdges) {
  struct Case {
    const char* name;
    std::vector<RandomBody> bodies;
    int32_t index;
  };
  const Case cases[] = {
      {"empty list", {}, 0},
      {"zero weight never drawn", {{3, 0}, {7, 5}}, 7},
      {"all weights zero", {{3, 0}, {7, 0}}, 0},
      {"a negative weight holds no share", {{1, -2}, {2, 5}}, 2},
  };
  for (const Case& c : cases)
    for (double u : {0.0, 0.5, 0.999}) {
      // The three values probe the start, middle and end of the range. With weights -2 and 5 the
      // total is 3 and the running sum goes -2, 3, so every draw from 0 to 2 lands on the second
      // entry.
      Script({u});
      EXPECT_EQ(RandomUtil::GetRandomIndexByWeight(c.bodies), c.index) << c.name << " u=" << u;
    }
  // Here the total is 2 - 3 = -1. A negative total is an error, while a total of zero gives index
  // 0.
  EXPECT_THROW(RandomUtil::GetRandomIndexByWeight({{1, 2}, {2, -3}}), std::invalid_argument);
}

TEST_F(RandomTest, WeightedPickDistribution) {
  engine::Random::InitState(12345);
  const std::vector<RandomBody> bodies{{10, 1}, {20, 0}, {30, 3}, {40, 6}};
  std::map<int32_t, int> counts;
  const int n = 20000;
  for (int i = 0; i < n; ++i) ++counts[RandomUtil::GetRandomIndexByWeight(bodies)];
  // Uses count because operator[] would insert the missing key.
  EXPECT_EQ(counts.count(20), 0u);
  // With 20000 picks the standard deviation of a share is about 0.002 to 0.0035, so the tolerances
  // are over four deviations wide, and the fixed seed makes the outcome repeatable.
  EXPECT_NEAR(counts[10] / double(n), 0.1, 0.01);
  EXPECT_NEAR(counts[30] / double(n), 0.3, 0.015);
  EXPECT_NEAR(counts[40] / double(n), 0.6, 0.015);
}

TEST_F(RandomTest, Ranges) {
  Script({0.999});
  // The upper bound is excluded: 0.999 of 10 is 9.99, which is cut to 9. A bound of 0 gives 0 and
  // is no error.
  EXPECT_EQ(RandomUtil::GetRandom(10), 9);
  EXPECT_EQ(RandomUtil::GetRandom(0), 0);
  Script({0.0});
  EXPECT_EQ(RandomUtil::RandomRange(-3, 3), -3);
  // Equal bounds are allowed and give that value; only a minimum above the maximum throws, as the
  // last line shows.
  EXPECT_EQ(RandomUtil::RandomRange(5, 5), 5);
  Script({0.25});
  EXPECT_DOUBLE_EQ(RandomUtil::NextDouble(2.0, 4.0), 2.5);
  EXPECT_THROW(RandomUtil::GetRandom(-1), std::invalid_argument);
  EXPECT_THROW(RandomUtil::RandomRange(6, 5), std::invalid_argument);
}

TEST_F(RandomTest, PickOne) {
  const std::vector<std::string> list{"a", "b", "c"};
  const std::pair<double, const char*> draws[] = {{0.0, "a"}, {0.34, "b"}, {0.99, "c"}};
  for (auto [u, item] : draws) {
    // Scaled by the three items, 0.34 becomes 1.02 and picks index 1, and 0.99 becomes 2.97 and
    // picks index 2.
    Script({u});
    EXPECT_EQ(RandomUtil::GetRandomT(list), item);
  }
  EXPECT_THROW(RandomUtil::GetRandomT(std::vector<int>{}), std::out_of_range);
}

TEST_F(RandomTest, RandomSortInsertsBeforeTheEnd) {
  // a goes to 0; b to a draw in 0..0; c to a draw in 0..1.
  const std::vector<char> input{'a', 'b', 'c'};
  Script({0.9});
  // b goes in at 0, giving b a; then 0.9 of 2 is 1.8, so c goes in at 1. An insert position is
  // always below the current size, so the first input element ends up last whatever is drawn.
  EXPECT_EQ(RandomUtil::RandomSort(input), (std::vector<char>{'b', 'c', 'a'}));
  Script({0.0});
  EXPECT_EQ(RandomUtil::RandomSort(input), (std::vector<char>{'c', 'b', 'a'}));
  // The sort returns a new list and leaves its argument alone, unlike ShuffList, which works in
  // place.
  EXPECT_EQ(input, (std::vector<char>{'a', 'b', 'c'}));
  EXPECT_TRUE(RandomUtil::RandomSort(std::vector<int>{}).empty());
}

TEST_F(RandomTest, ShuffList) {
  engine::Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    std::vector<int> two{1, 2};
    RandomUtil::ShuffList(two);
    // With two elements the draw excludes the last index: i=0 stays put and i=1 swaps with 0, so
    // the result is the reverse for any seed.
    EXPECT_EQ(two, (std::vector<int>{2, 1}));  // both draws give 0
  }
  std::vector<int> one{5};
  RandomUtil::ShuffList(one);
  EXPECT_EQ(one, std::vector<int>{5});
  std::vector<int> none;
  RandomUtil::ShuffList(none);
  EXPECT_TRUE(none.empty());
  // Three elements, draws 0..1: i=0 with a=1 swaps, i=1 with a=0 swaps, i=2 with a=1 swaps.
  Script({0.9, 0.0, 0.9});
  std::vector<int> three{1, 2, 3};
  RandomUtil::ShuffList(three);
  // The steps give 2 1 3, then 1 2 3, then 1 3 2.
  EXPECT_EQ(three, (std::vector<int>{1, 3, 2}));
}

}  // namespace

namespace {

TEST(RandomThreads, ADrawOffTheMainThreadIsACheckedError) {
  engine::Engine engine;  // its scheduler knows the main thread
  // Shows that the same call works on the main thread, so the error below comes from the thread
  // and not from the argument.
  EXPECT_NO_THROW(framework::RandomUtil::GetRandom(10));
  bool threw = false;
  std::thread worker([&] {
    // The exception has to be caught inside the worker, because one that leaves a thread function
    // ends the process.
    try {
      framework::RandomUtil::GetRandom(10);
    } catch (const std::logic_error&) {
      threw = true;
    }
  });
  // Joining also makes the worker's write to the plain bool visible here.
  worker.join();
  EXPECT_TRUE(threw);
}

}  // namespace
